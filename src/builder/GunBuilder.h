#pragma once

#include "builder/ButtonAndPartBuild.h"
#include "builder/IBuilder.h"
#include "core/IInitializable.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <string>
#include <vector>

namespace platform {
class ComponentRegistry;
}

class Gun;
class PartBuild;

// The builder of one gun: every slot of the gun template, initialised deepest first (a builder before the
// builders that hang under its items), saved as one build and reverted as a whole. The gun hands itself to
// its builder when it initialises; the gun's initialisation lists restore the saved build first and
// initialise the builder after the gun:
//   {"type": "Ak47", "earlierInitializables": ["@:SaveAndRestore"], "laterInitializables": ["@:GunBuilder"],
//    "builder": "@:GunBuilder", ...}
//
// Content names the builders by their `buildName` (several builders of one kind may sit on one object):
//   {"type": "GunBuilder", "allPartBuilds": ["Stock", "Muzzle", "Body paint"], "_initialBuilders": ["Stock"],
//    "_buttonAndPartBuilders": [{"_partBuilder": "Stock", "_targetTransform": "@Body/Stock"}]}
// Without "allPartBuilds" every part builder of the gun's tree is the gun's, in tree order; without
// "_initialBuilders" every one of them that no item carries is offered first.
class GunBuilder : public platform::Component, public IInitializable<>, public IBuilder {
public:
    static constexpr const char* NoGunMessage = "Assign the gun before Initialized";

    ::Gun* Gun() const { return _gun.Get(); }
    void SetGun(::Gun* gun);

    bool Initialized() const override { return _initialized; }
    // Once; hands every builder the gun and initialises those that initialise, deepest first. Without a
    // gun it fails with a platform::Error ("Assign the gun before Initialized").
    void Init() override;

    std::vector<IPartBuild*> PartBuilders() const override;
    std::vector<IPartBuild*> InitialBuilders() const override;
    ButtonAndPartBuild GetUIDetailsForPartBuilder(ItemablePartBuilder* partBuilder) const override;
    // The builders in the order Init handles them.
    std::vector<PartBuild*> InitOrder() const;

    bool Active() const override { return _active; }
    void SetActive(bool active) override { _active = active; }

    // Writes the gun's build (a new snapshot of the whole gun) and marks every builder saved; nothing when
    // nothing changed.
    void Save() override;
    // Every changed builder back to its saved choice.
    void Revert() override;
    bool Dirty() const override;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    // A slot's part as the template shows it.
    struct TemplateDefault {
        platform::Ref<PartBuild> builder;
        platform::Ref<platform::SceneObject> part;
    };

    std::vector<PartBuild*> TreeBuilders();
    // Resolves the builders the content names; without names, takes them from the gun's tree.
    void CollectBuilders();
    // What the content names that the gun does not have; "" when all is there.
    std::string UnknownNames();
    // A slot the saved build left without a part (its part is gone) gets the template's; one left with
    // several keeps the first. Either is logged.
    void RestoreMissingDefaults();
    std::string MissingSavedPart(const platform::SceneObject& defaultPart) const;

    std::vector<platform::Ref<PartBuild>> allPartBuilds;
    std::vector<platform::Ref<PartBuild>> _initialBuilders;
    std::vector<ButtonAndPartBuild> _buttonAndPartBuilders;
    // What the content said, resolved once the gun's tree stands.
    std::vector<std::string> _allPartBuildNames;
    std::vector<std::string> _initialBuilderNames;
    std::vector<std::pair<std::string, platform::Ref<platform::SceneObject>>> _buttonEntries;
    bool _listed = false;
    bool _initialListed = false;
    std::vector<TemplateDefault> _templateDefaults;

    platform::Ref<::Gun> _gun;
    bool _initialized = false;
    bool _active = false;
};
