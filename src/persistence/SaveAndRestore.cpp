/*
 * Moves a gun's build between the scene, a SaveNode tree in memory and the preferences store. Init
 * either loads the stored tree and applies it to the scene, or captures the scene as the tree. A
 * new tree is adopted through SetSaveNode, which rebuilds the path index that OnStateChanged uses
 * to find the nodes of changed objects. The index holds raw pointers into the tree, so the two are
 * replaced together. While the component is enabled, StateSaveManager's event drives
 * OnStateChanged, which ends by storing the tree.
 */
#include "persistence/SaveAndRestore.h"

#include "app/StateSaveManager.h"
#include "core/ExtensionsUtils.h"
#include "persistence/ResourceManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace {

// Parsed trees arrive without parent links, and FullPath needs them. The nodes sit behind
// unique_ptr, so a link stays good when ownership of the tree moves.
void LinkParents(SaveNode& node) {
    for (auto& child : node.children) {
        child->SetParent(&node);
        LinkParents(*child);
    }
}

platform::SceneObject* FirstChildNamed(platform::SceneObject& parent, const std::string& name) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i).Name() == name) return &parent.Child(i);
    return nullptr;
}

} // namespace

void SaveAndRestore::Init() {
    if (_initialized) return;
    // A stored text that exists but cannot be read also ends in a snapshot, so later partial
    // updates have a tree to work on.
    if (!(SaveNode::HasSaveObject(Object().Name()) && LoadFromDataManager())) TakeSnapshot();
    _initialized = true;
}

void SaveAndRestore::Refresh() { LoadFromDataManager(); }

void SaveAndRestore::Refresh(bool onlyMemory) {
    if (onlyMemory)
        Restore(_saveNode.get(), nullptr);
    else
        Refresh();
}

void SaveAndRestore::Save() { OnStateChanged(nullptr, nullptr); }

bool SaveAndRestore::LoadFromDataManager() {
    std::unique_ptr<SaveNode> tree = SaveNode::GetSaveNode(Object().Name());
    if (!tree) return false;
    SetSaveNode(std::move(tree));
    Restore(_saveNode.get(), nullptr);
    return true;
}

void SaveAndRestore::TakeSnapshot() { SetSaveNode(ExtensionsUtils::ToSave(Object(), nullptr, ignoreNames)); }

void SaveAndRestore::SetSaveNode(std::unique_ptr<SaveNode> tree) {
    // Linking comes before indexing because FullPath keeps its first answer: indexed without its
    // parent, a node would be filed as "Body" for good instead of "Gun_ak47/Body".
    if (tree) LinkParents(*tree);
    _saveNode = std::move(tree);
    _pathVSaveDictionary.clear();
    if (_saveNode) AddSaveToDictionary(*_saveNode);
}

void SaveAndRestore::AddSaveToDictionary(SaveNode& node) {
    _pathVSaveDictionary.emplace(node.FullPath(), &node); // an existing entry stays: the first one wins
    for (auto& child : node.children) AddSaveToDictionary(*child);
}

SaveNode* SaveAndRestore::FindSaveNode(const std::string& fullPath) const {
    const auto found = _pathVSaveDictionary.find(fullPath);
    return found == _pathVSaveDictionary.end() ? nullptr : found->second;
}

bool SaveAndRestore::IsIgnored(const std::string& name) const {
    return std::find(ignoreNames.begin(), ignoreNames.end(), name) != ignoreNames.end();
}

// The root node is applied to this component's own object whatever the node is called; below it,
// each node is looked up by name among the children of the object its parent matched. A node that
// is ignored or finds no object is skipped with its whole branch.
void SaveAndRestore::Restore(const SaveNode* node, platform::SceneObject* parentObject) {
    if (!node || IsIgnored(node->name)) return;
    platform::SceneObject* target = parentObject ? FirstChildNamed(*parentObject, node->name) : &Object();
    if (!target) return;
    target->SetActive(node->isEnabled);
    for (const auto& part : node->saveParts) part->Restore(*target);
    for (const auto& child : node->children) Restore(child.get(), target);
}

void SaveAndRestore::OnStateChanged(const std::vector<platform::SceneObject*>* objects,
                                    const SavePartFactoryList* factories) {
    if (!objects || objects->empty()) {
        TakeSnapshot();
        SaveToDisc();
        return;
    }
    const SavePartFactoryList& useFactories =
        factories ? *factories : ResourceManager::ConfiguredSavePartFactories();
    for (platform::SceneObject* object : *objects) {
        if (!object) continue;
        // An object outside this tree, or one left out through ignoreNames, has no node and is
        // passed over. Nodes are not added here; only a full snapshot does that.
        SaveNode* node = FindSaveNode(ExtensionsUtils::GetFullPath(object->Transform()));
        if (!node) continue;
        node->isEnabled = object->ActiveSelf();
        for (const auto& factory : useFactories) {
            std::unique_ptr<ISavePart> part = factory->Create(*object);
            const auto existing =
                std::find_if(node->saveParts.begin(), node->saveParts.end(), [&](const auto& saved) {
                    // typeid gives the dynamic type when applied to a reference to a polymorphic
                    // object, which is what SaveType is compared with.
                    const ISavePart& savedPart = *saved;
                    return std::type_index(typeid(savedPart)) == factory->SaveType();
                });
            if (existing != node->saveParts.end()) {
                // A null part means the factory found nothing to save, so the old part must go or
                // the next restore would bring it back. Parts whose type none of the used
                // factories makes stay as they were.
                if (part)
                    *existing = std::move(part);
                else
                    node->saveParts.erase(existing);
            } else if (part) {
                node->saveParts.push_back(std::move(part));
            }
        }
    }
    SaveToDisc();
}

bool SaveAndRestore::SaveToDisc() {
    // There is no tree before Init, nor after a snapshot in which the root object's own name was
    // ignored.
    if (!_saveNode) return false;
    return SaveNode::SaveTheObject(Object().Name(), *_saveNode);
}

void SaveAndRestore::OnEnable() {
    // The handler captures this, so OnDisable has to drop the subscription.
    _stateChanged = platform::Subscription(
        StateSaveManager::StateChanged(),
        [this](const StateSaveManager::Objects* objects, const SavePartFactoryList* factories) {
            OnStateChanged(objects, factories);
        });
}

void SaveAndRestore::OnDisable() { _stateChanged.Reset(); }

void SaveAndRestore::WriteState(nlohmann::json& state) const {
    state["Initialized"] = _initialized;
    state["ignoreNames"] = ignoreNames;
    // Counts distinct paths: siblings that share a name count once.
    state["savedNodes"] = _pathVSaveDictionary.size();
}

void SaveAndRestore::Register(platform::ComponentRegistry& registry) {
    registry.Register<SaveAndRestore>("SaveAndRestore",
                                      [](SaveAndRestore& component, platform::FieldReader& fields) {
                                          fields.Read("ignoreNames", component.ignoreNames);
                                      });
}
