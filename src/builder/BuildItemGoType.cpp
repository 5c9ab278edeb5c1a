#include "builder/BuildItemGoType.h"

#include "core/Utils.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Graphics.h"
#include "platform/SpriteRenderer.h"

#include <nlohmann/json.hpp>

// RootId must be set before the first call. An empty _id is filled from it once, and a later
// change of RootId no longer alters the Id.
void BuildItemGoType::Init() {
    if (_initialized) return;
    if (_id.empty()) _id = RootId + Utils::GetUniqueID(Object());
    _initialized = true;
}

// Until Init has run, an unconfigured id is worked out anew on each call from the current RootId,
// so it can differ from the one Init fixes later.
std::string BuildItemGoType::Id() const {
    if (!_id.empty()) return _id;
    return RootId + Utils::GetUniqueID(Object());
}

void BuildItemGoType::SetLocked(bool) {
    throw platform::Error("The method or operation is not implemented: the lock of '" + Name() +
                          "' is set through its builder's view");
}

std::string BuildItemGoType::Name() const { return _name.empty() ? Object().Name() : _name; }

std::shared_ptr<platform::Texture> BuildItemGoType::Icon() const {
    if (!_icon.empty()) return Engine().Graphics().GetTexture(_icon);
    if (auto* sprite = GetComponent<platform::SpriteRenderer>(); sprite && sprite->Sprite())
        return sprite->Sprite();
    platform::SceneObject& part = Object();
    return _drawnIcon.Get(part.Root().Name(), Name(), [&part](const platform::Camera& camera) {
        return PartIcon::DrawObject(part, camera);
    });
}

bool BuildItemGoType::Active() const { return Object().ActiveSelf(); }
void BuildItemGoType::SetActive(bool active) { Object().SetActive(active); }

// Writes the values in effect: a derived Id and a name taken from the object appear even when
// neither field is configured.
void BuildItemGoType::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Id"] = Id();
    state["Name"] = Name();
}

void BuildItemGoType::Register(platform::ComponentRegistry& registry) {
    registry.Register<BuildItemGoType>("BuildItemGoType", [](BuildItemGoType& item,
                                                             platform::FieldReader& fields) {
        fields.Read("_name", item._name);
        fields.Read("_icon", item._icon);
        if (!item._icon.empty() && !platform::Engine::Current().Graphics().GetTexture(item._icon))
            fields.Fail("_icon", "no texture \"" + item._icon + "\"");
        fields.Read("_id", item._id);
        fields.ReadRecord("_lockDetails",
                          [&](platform::FieldReader& terms) { ReadLockDetails(terms, item._lockDetails); });
        fields.Read("_extras", item.extras._extras);
        fields.RequireEveryEntry("_extras");
    });
}
