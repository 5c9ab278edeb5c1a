#include "builder/BuildDecorators.h"

#include "platform/Material.h"
#include "platform/Renderer.h"

ColorBuildDecorator::ColorBuildDecorator(std::shared_ptr<IColorBuild> wrapped)
    : _wrapped(std::move(wrapped)),
      _committed(_wrapped->selected()) {}

TextureBuildDecorator::TextureBuildDecorator(std::shared_ptr<ITextureBuild> wrapped)
    : _wrapped(std::move(wrapped)),
      _committed(_wrapped->Selected()),
      _committedTexture(CurrentTexture()) {}

std::shared_ptr<platform::Texture> TextureBuildDecorator::CurrentTexture() const {
    platform::Renderer* renderer = _wrapped->MeshRenderer();
    const std::shared_ptr<platform::Material> material = renderer ? renderer->Material() : nullptr;
    return material ? material->GetTexture(_wrapped->PropertyName()) : nullptr;
}

void TextureBuildDecorator::Save() {
    _committed = _wrapped->Selected();
    _committedTexture = CurrentTexture();
}

void TextureBuildDecorator::Revert() {
    if (_committed >= 0) {
        _wrapped->SetSelected(_committed);
        return;
    }
    platform::Renderer* renderer = _wrapped->MeshRenderer();
    if (const std::shared_ptr<platform::Material> material = renderer ? renderer->Material() : nullptr)
        material->SetTexture(_wrapped->PropertyName(), _committedTexture);
}
