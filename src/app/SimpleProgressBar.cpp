#include "app/SimpleProgressBar.h"

#include "app/LoadingPanel.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextRenderer.h"

float SimpleProgressBar::Progress() const { return _handle->Transform().LocalScale().x; }

void SimpleProgressBar::SetProgress(float value) {
    glm::vec3 scale = _handle->Transform().LocalScale();
    scale.x = value;
    _handle->Transform().SetLocalScale(scale);
    _txt->SetText("Downloading " + LoadingPanel::Percentage(value));
}

void SimpleProgressBar::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleProgressBar>("SimpleProgressBar",
                                         [](SimpleProgressBar& bar, platform::FieldReader& fields) {
                                             fields.Require("_handle", bar._handle);
                                             fields.Require("_txt", bar._txt);
                                         });
}
