#pragma once

#include "gun/BulletProvider.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class ComponentRegistry;
class SceneObject;
} // namespace platform

class Bullet;
class M249BulletBeltContent;

// A belt of linked cartridges. Each time the belt becomes active it is built new from its template, under
// the belt's own object, with its first round held at the feed tray; beside it a chain of spent links,
// all hidden. Every round fed hides the lowest round still shown and shows one spent link, which leaves
// the gun at the link chute and falls away as a body. A belt is only ever changed whole.
class BulletBelt : public BulletProvider {
public:
    BulletBelt();
    ~BulletBelt() override;

    // The rounds of the current belt not yet fed: a new belt is full again.
    int MaxReloadableBullet() const override;
    // Only a negative count, which builds a whole new belt; a count of 0 or more is an error.
    void Reload(int bulletsCount) override;
    bool TakeBullet() override;

    M249BulletBeltContent* Content() const { return _content.Get(); }
    M249BulletBeltContent* LinkContent() const { return _linkContent.Get(); }
    // The rounds of the current belt, highest first; the links of its chain, lowest first.
    const std::vector<platform::Ref<::Bullet>>& Bullets() const { return _bullets; }
    const std::vector<platform::Ref<::Bullet>>& Links() const { return _links; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;

private:
    void Rebuild();
    M249BulletBeltContent& Build(const platform::ObjectTemplate& chain, platform::SceneObject& parent,
                                 platform::SceneObject* target);
    // Shows the link of a fed round and lets it fall from the chute.
    void DropLink(::Bullet& link);

    platform::ObjectTemplate _contentPrefab;
    platform::ObjectTemplate _linkPrefab;
    platform::Ref<platform::SceneObject> _firstBulletTarget;
    platform::Ref<platform::SceneObject> _firtsLinkTarget;
    platform::Ref<platform::SceneObject> _linkHolder;
    // How a spent link leaves the chute: its velocity (each part varied by up to a fifth), its spin range
    // in degrees per second, and how long it falls before it is gone.
    glm::vec2 _linkThrowVelocity{0.5f, -1.f};
    glm::vec2 _linkAngSpeedRange{-360.f, 360.f};
    float _linkLifetime = 2.f;

    platform::Ref<M249BulletBeltContent> _content;
    platform::Ref<M249BulletBeltContent> _linkContent;
    std::vector<platform::Ref<::Bullet>> _bullets;
    std::vector<platform::Ref<::Bullet>> _links;
    int _spentLinks = 0;
};
