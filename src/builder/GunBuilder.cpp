#include "builder/GunBuilder.h"

#include "app/StateSaveManager.h"
#include "builder/ItemablePartBuilder.h"
#include "builder/PartBuild.h"
#include "builder/PartBuilderExtensions.h"
#include "gun/Gun.h"
#include "persistence/ResourceManager.h"
#include "persistence/SaveAndRestore.h"
#include "persistence/SaveNode.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

PartBuild* FindByName(const std::vector<PartBuild*>& builders, const std::string& name) {
    for (PartBuild* builder : builders)
        if (builder->buildName == name) return builder;
    return nullptr;
}

bool CarriedByAnItem(const std::vector<PartBuild*>& builders, const PartBuild* builder) {
    for (const PartBuild* owner : builders) {
        const auto* itemable = dynamic_cast<const IItemablePartBuild*>(owner);
        if (!itemable) continue;
        for (const IBuildItem* item : itemable->GetBuildItemWithoutProgress())
            for (IExtraPart* extra : item ? item->Extras() : std::vector<IExtraPart*>{})
                if (dynamic_cast<const PartBuild*>(extra) == builder) return true;
    }
    return false;
}

} // namespace

void GunBuilder::SetGun(::Gun* gun) { _gun = gun; }

void GunBuilder::Awake() {
    CollectBuilders();
    // What the template shows in each slot is the fallback for a saved build whose part is gone.
    _templateDefaults.clear();
    for (const auto& builder : allPartBuilds) {
        const auto* itemable = dynamic_cast<const IItemablePartBuild*>(builder.Get());
        if (!itemable) continue;
        for (IBuildItem* item : itemable->GetBuildItemWithoutProgress()) {
            auto* part = dynamic_cast<IBuildItemGoType*>(item);
            if (!part || !part->Active()) continue;
            _templateDefaults.push_back({builder, platform::Ref<platform::SceneObject>(part->PartGO())});
            break;
        }
    }
}

std::vector<PartBuild*> GunBuilder::TreeBuilders() {
    return Object().GetComponentsInChildren<PartBuild>(true);
}

void GunBuilder::CollectBuilders() {
    const std::vector<PartBuild*> tree = TreeBuilders();
    if (!_listed) {
        allPartBuilds.clear();
        if (_allPartBuildNames.empty())
            for (PartBuild* builder : tree) allPartBuilds.emplace_back(builder);
        for (const std::string& name : _allPartBuildNames)
            if (PartBuild* builder = FindByName(tree, name)) allPartBuilds.emplace_back(builder);
        _listed = true;
    }
    std::vector<PartBuild*> all;
    for (const auto& builder : allPartBuilds)
        if (builder) all.push_back(builder.Get());
    if (!_initialListed) {
        _initialBuilders.clear();
        if (_initialBuilderNames.empty()) {
            for (PartBuild* builder : all)
                if (!CarriedByAnItem(all, builder)) _initialBuilders.emplace_back(builder);
        }
        for (const std::string& name : _initialBuilderNames)
            if (PartBuild* builder = FindByName(all, name)) _initialBuilders.emplace_back(builder);
        _initialListed = true;
    }
    _buttonAndPartBuilders.clear();
    for (const auto& [name, anchor] : _buttonEntries) {
        ButtonAndPartBuild entry;
        entry._partBuilder = dynamic_cast<ItemablePartBuilder*>(FindByName(all, name));
        entry._targetTransform = anchor;
        _buttonAndPartBuilders.push_back(std::move(entry));
    }
}

std::string GunBuilder::UnknownNames() {
    const std::vector<PartBuild*> tree = TreeBuilders();
    std::vector<std::string> unknown;
    for (const std::string& name : _allPartBuildNames)
        if (!FindByName(tree, name)) unknown.push_back("allPartBuilds: '" + name + "'");
    for (const std::string& name : _initialBuilderNames)
        if (!FindByName(tree, name)) unknown.push_back("_initialBuilders: '" + name + "'");
    for (const auto& entry : _buttonEntries)
        if (!dynamic_cast<ItemablePartBuilder*>(FindByName(tree, entry.first)))
            unknown.push_back("_buttonAndPartBuilders: '" + entry.first + "'");
    if (unknown.empty()) return "";
    std::string problem = "no slot builder with the buildName of ";
    for (std::size_t i = 0; i < unknown.size(); ++i) problem += (i ? ", " : "") + unknown[i];
    return problem;
}

void GunBuilder::Init() {
    if (!_gun) throw platform::Error(NoGunMessage);
    if (_initialized) return;
    CollectBuilders();
    RestoreMissingDefaults();
    for (PartBuild* builder : InitOrder()) {
        builder->SetExtra(_gun.Get());
        if (auto* initializable = dynamic_cast<IInitializable<>*>(builder)) initializable->Init();
    }
    _initialized = true;
}

void GunBuilder::RestoreMissingDefaults() {
    const std::string gunName = Object().Name();
    for (const TemplateDefault& fallback : _templateDefaults) {
        const auto* itemable = dynamic_cast<const IItemablePartBuild*>(fallback.builder.Get());
        if (!itemable || !fallback.part) continue;
        std::vector<IBuildItem*> shown;
        for (IBuildItem* item : itemable->GetBuildItemWithoutProgress())
            if (item && item->Active()) shown.push_back(item);
        const std::string slot = fallback.builder->buildName;
        if (shown.empty()) {
            // The saved part's object is gone (renamed or removed): the slot gets the template's part.
            fallback.part->SetActive(true);
            Engine().Log().Warning(gunName + ": the saved build's " + slot + " '" +
                                   MissingSavedPart(*fallback.part) + "' is no longer there; the " + slot +
                                   " is back to '" + fallback.part->Name() + "'");
        } else if (shown.size() > 1) {
            // Only one alternative can be on the gun: the first shown stays.
            for (std::size_t i = 1; i < shown.size(); ++i) shown[i]->SetActive(false);
            Engine().Log().Warning(gunName + ": the saved build shows " + std::to_string(shown.size()) +
                                   " parts in the " + slot + " slot; only '" + shown.front()->Name() +
                                   "' is kept");
        }
    }
}

std::string GunBuilder::MissingSavedPart(const platform::SceneObject& defaultPart) const {
    // The saved alternative that was on: a node beside the default's whose object is not there.
    const auto* save = Object().GetComponent<SaveAndRestore>();
    const platform::SceneObject* parent = defaultPart.Parent();
    const SaveNode* node = save && parent ? save->FindSaveNode(parent->Path()) : nullptr;
    if (!node) return "?";
    for (const auto& child : node->children) {
        if (!child->isEnabled) continue;
        bool exists = false;
        for (const platform::SceneObject* object : parent->Children())
            exists |= object->Name() == child->name;
        if (!exists) return child->name;
    }
    return "?";
}

std::vector<IPartBuild*> GunBuilder::PartBuilders() const {
    std::vector<IPartBuild*> builders;
    for (const auto& builder : allPartBuilds)
        if (builder) builders.push_back(builder.Get());
    return builders;
}

std::vector<IPartBuild*> GunBuilder::InitialBuilders() const {
    std::vector<IPartBuild*> builders;
    for (const auto& builder : _initialBuilders)
        if (builder) builders.push_back(builder.Get());
    return builders;
}

std::vector<PartBuild*> GunBuilder::InitOrder() const {
    std::vector<std::pair<int, PartBuild*>> ordered;
    for (const auto& builder : allPartBuilds)
        if (builder) ordered.emplace_back(PartBuilderExtensions::GetDepth(builder.Get()), builder.Get());
    // Deepest first; equal depths keep their order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<PartBuild*> builders;
    for (const auto& entry : ordered) builders.push_back(entry.second);
    return builders;
}

ButtonAndPartBuild GunBuilder::GetUIDetailsForPartBuilder(ItemablePartBuilder* partBuilder) const {
    ButtonAndPartBuild details;
    for (const ButtonAndPartBuild& entry : _buttonAndPartBuilders)
        if (partBuilder && entry._partBuilder.Get() == partBuilder) {
            details = entry;
            break;
        }
    // Every slot's button is the game's own part button.
    details._buttonPrefab = ResourceManager::DefaultPartBuildButton();
    return details;
}

bool GunBuilder::Dirty() const {
    for (const auto& builder : allPartBuilds)
        if (builder && builder->Dirty()) return true;
    return false;
}

void GunBuilder::Save() {
    if (!Dirty()) return;
    // A part still only previewed is not part of the build: it goes before the snapshot is taken.
    for (const auto& builder : allPartBuilds)
        if (auto* itemable = dynamic_cast<ItemablePartBuilder*>(builder.Get());
            itemable && itemable->CurrentState() == ItemablePartBuilder::State::WaitingForCommit)
            itemable->RevertItem();
    const SavePartFactoryList noFactories;
    StateSaveManager::Instance().NotifyStateChanged(nullptr, &noFactories);
    for (const auto& builder : allPartBuilds)
        if (builder) builder->Save();
}

void GunBuilder::Revert() {
    for (const auto& builder : allPartBuilds)
        if (builder && builder->Dirty()) builder->Revert();
}

void GunBuilder::WriteState(nlohmann::json& state) const {
    state["initialized"] = _initialized;
    state["active"] = _active;
    state["dirty"] = Dirty();
    nlohmann::json slots = nlohmann::json::array();
    for (const PartBuild* builder : InitOrder()) slots.push_back(builder->buildName);
    state["initOrder"] = std::move(slots);
}

void GunBuilder::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunBuilder>("GunBuilder", [](GunBuilder& builder, platform::FieldReader& fields) {
        fields.Read("allPartBuilds", builder._allPartBuildNames);
        fields.Read("_initialBuilders", builder._initialBuilderNames);
        fields.ReadRecords("_buttonAndPartBuilders", builder._buttonEntries,
                           [](platform::FieldReader& record, auto& entry) {
                               record.Require(ButtonAndPartBuild::PART_BUILD_FIELD, entry.first);
                               record.Read(ButtonAndPartBuild::TARGET_FIELD, entry.second);
                           });
        fields.CheckWhenResolved("allPartBuilds", [&builder] { return builder.UnknownNames(); });
    });
}
