#pragma once

#include "builder/ISaveable.h"
#include "persistence/IItem.h"
#include "platform/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Material;
class Object;
class SceneObject;
class Texture;
} // namespace platform

// The builder's vocabulary: what can be saved and reverted, the part builders of a gun's slots and the
// alternatives (build items) they offer.

class IDirty {
public:
    virtual ~IDirty() = default;
    // Differs from the last saved state.
    virtual bool Dirty() const = 0;
};

class ISaveAndRevertable : public ISaveable, public IDirty {
public:
    // Back to the last saved state.
    virtual void Revert() = 0;
};

// One customisable slot of a gun (or a paint job on one of its parts).
class IPartBuild : public ISaveAndRevertable {
public:
    // What the builder works for: the Gun, for builders on a gun.
    virtual platform::Object* Extra() const = 0;
    // The slot's name as the player reads it.
    virtual std::string Name() const = 0;
};

// A builder that only makes sense while a certain item is chosen (a paint job of a material variant).
class IExtraPart {
public:
    virtual ~IExtraPart() = default;
};

class IItemWithExtra : public virtual IItem {
public:
    virtual std::vector<IExtraPart*> Extras() const = 0;
    virtual bool HasExtra() const = 0;
};

// One alternative of a slot.
class IBuildItem : public IItemWithExtra {
public:
    // This alternative is the one shown on the gun.
    virtual bool Active() const = 0;
    virtual void SetActive(bool active) = 0;
    // The picture on the alternative's tile in the part browser, or null.
    virtual std::shared_ptr<platform::Texture> Icon() const { return nullptr; }
};

// An alternative that is a scene object of the gun. (The item kinds share one IBuildItem, so that a view
// may be several of them.)
class IBuildItemGoType : public virtual IBuildItem {
public:
    virtual platform::SceneObject* PartGO() const = 0;
};

// An alternative that is a material of one renderer.
class IBuildItemMaterialType : public virtual IBuildItem {
public:
    virtual std::shared_ptr<platform::Material> Material() const = 0;
};

// A build item whose lock can be cleared (the views a builder hands out of its items).
class IUnLockableBuildItem : public virtual IBuildItem {};

// A slot that offers a list of alternatives: one is shown (the preview), one is committed (equipped).
class IItemablePartBuild : public virtual IPartBuild {
public:
    virtual platform::Event<IBuildItem*>& OnItemUpdated() = 0;
    virtual platform::Event<IBuildItem*>& PartCommitted() = 0;
    virtual std::vector<IBuildItem*> BuildItems() const = 0;
    virtual std::optional<int> Selected() const = 0;
    virtual std::optional<int> CurrentlyActive() const = 0;
    virtual bool SelectItem(const std::string& itemId) = 0;
    virtual void CommitSelection() = 0;
    virtual IBuildItem* GetItem(const std::string& id) const = 0;
    virtual IBuildItem* GetItem(int index) const = 0;
    virtual void RevertItem() = 0;
    // Buys a locked item; `onFinished(true)` once it is unlocked (a declined or failed purchase may never
    // call it).
    virtual void UnlockItem(const std::string& itemId, std::function<void(bool)> onFinished) = 0;
    // The alternatives as configured, before they are seen with the player's progress.
    virtual std::vector<IBuildItem*> GetBuildItemWithoutProgress() const = 0;
};
