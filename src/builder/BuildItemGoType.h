#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/BuildItems.h"
#include "builder/PartIcons.h"
#include "core/IInitializable.h"
#include "persistence/LockDetails.h"
#include "platform/Component.h"

#include <memory>
#include <string>

namespace platform {
class ComponentRegistry;
class Texture;
} // namespace platform

// An alternative part that is an object of the gun (a stock, a muzzle device): it is shown exactly while its
// object is active. Its Id, the key of its stored lock, is the gun's id followed by the object's path below
// the gun's root ("ak47Body/Stock/Skeleton") unless configured. Content, on the alternative's object:
//   {"type": "BuildItemGoType", "_name": "Skeleton stock", "_icon": "", "_id": "",
//    "_lockDetails": {"preLocked": true, "coins": 800}, "_extras": ["@Body/Stock/Skeleton:MaterialBuilder"]}
class BuildItemGoType : public platform::Component, public IBuildItemGoType, public IInitializable<> {
public:
    std::string _name;
    std::string _icon;
    ItemExtras extras;
    ::LockDetails _lockDetails;
    std::string _id;
    std::string RootId;

    bool Initialized() const override { return _initialized; }
    // Once: works out the Id.
    void Init() override;

    std::string Id() const override;
    bool Locked() const override { return _lockDetails.preLocked; }
    // The item's own terms are fixed: its builder's view is what takes a lock.
    [[noreturn]] void SetLocked(bool locked) override;
    std::string Name() const override;
    const ::LockDetails& LockDetails() const override { return _lockDetails; }
    // The configured icon, else the sprite drawn on the same object, else none.
    std::shared_ptr<platform::Texture> Icon() const override;
    std::vector<IExtraPart*> Extras() const override { return extras.Extras(); }
    bool HasExtra() const override { return extras.HasExtra(); }
    bool Active() const override;
    void SetActive(bool active) override;
    platform::SceneObject* PartGO() const override { return &Object(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    bool _initialized = false;
    // Without a configured icon or a sprite: a picture of the part itself.
    PartIcon _drawnIcon;
};
