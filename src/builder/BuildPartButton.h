#pragma once

#include "builder/BuildInterfaces.h"
#include "core/InterfaceRef.h"
#include "platform/Object.h"
#include "platform/ui/Controls.h"

namespace platform {
class Camera;
class ComponentRegistry;
class RectTransform;
class Transform;
} // namespace platform

// A slot's button over the gun: it opens that slot (BuilderItem) and keeps to its anchor point on the gun
// (TargetPoint) as the main camera sees it, every frame after the gun has moved. Content:
//   {"type": "BuildPartButton"}
class BuildPartButton : public platform::Button {
public:
    // The slot this button opens.
    virtual IPartBuild* BuilderItem() const { return _builderItem.Get(); }
    virtual void SetBuilderItem(IPartBuild* builder) { _builderItem = builder; }

    // The point on the gun the button sits over (none: it stays where it is).
    platform::Transform* TargetPoint() const;
    void SetTargetPoint(platform::Transform* target);

    platform::RectTransform& RectTransform() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Ref<platform::Camera> _mainCamera;
    platform::Ref<platform::SceneObject> _targetPoint; // the object whose transform it follows
    InterfaceRef<IPartBuild> _builderItem;
};

// A slot button that writes the slot's name into its label (the first text among its children). Content:
//   {"type": "SimpleTextBuildPartButton"}
class SimpleTextBuildPartButton : public BuildPartButton {
public:
    IPartBuild* BuilderItem() const override { return _buildItem.Get(); }
    void SetBuilderItem(IPartBuild* builder) override;

    static void Register(platform::ComponentRegistry& registry);

private:
    InterfaceRef<IPartBuild> _buildItem;
};
