#pragma once

#include "builder/ISaveable.h"
#include "core/IInitializable.h"
#include "core/IRefreshable.h"
#include "persistence/SaveNode.h"
#include "persistence/SavePartFactory.h"
#include "platform/Component.h"
#include "platform/Event.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// Sits on the root object of every gun template and keeps the gun's build: at Init it puts the stored
// build back onto the fresh copy (or, on a first visit, remembers the template as it is, writing nothing),
// and when the gun's builder reports a change it takes a new snapshot and stores it, replacing the old.
//
// Objects named in `ignoreNames` are left out of the snapshot (ignoring letter case) and are not restored
// (exact names only, so a node stored before its name was listed in another case is still restored).
// Content: {"type": "SaveAndRestore", "ignoreNames": ["Scope", "Bullets"]}
class SaveAndRestore : public platform::Component,
                       public IInitializable<>,
                       public IRefreshable,
                       public ISaveable {
public:
    std::vector<std::string> ignoreNames;

    bool Initialized() const override { return _initialized; }
    // Once: restores the stored build, or snapshots the gun in memory when none can be read.
    void Init() override;
    // Reads the stored build again and restores it.
    void Refresh() override;
    // With `onlyMemory`, restores the tree held in memory instead.
    void Refresh(bool onlyMemory);
    // Takes a full snapshot and stores it.
    void Save() override;

    // Updates the nodes of the given objects (by their scene path) with new parts from `factories` (none:
    // every configured factory) and stores the tree; with no objects, takes and stores a full snapshot.
    void OnStateChanged(const std::vector<platform::SceneObject*>* objects,
                        const SavePartFactoryList* factories);
    // Stores the current tree under this object's name; true when it is on the disk.
    bool SaveToDisc();

    // Adopts a tree: links every node to its parent and indexes the nodes by their full path (the first
    // of two nodes with the same path wins).
    void SetSaveNode(std::unique_ptr<SaveNode> tree);
    const SaveNode* CurrentSaveNode() const { return _saveNode.get(); }
    // The node saved for a path of names from the gun's root ("Gun_ak47/Body/Stock"); null when none.
    SaveNode* FindSaveNode(const std::string& fullPath) const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Reads, adopts and restores the stored build; false (keeping the tree in memory) when there is none.
    bool LoadFromDataManager();
    void Restore(const SaveNode* node, platform::SceneObject* parentObject);
    void TakeSnapshot();
    void AddSaveToDictionary(SaveNode& node);
    bool IsIgnored(const std::string& name) const;

    std::unique_ptr<SaveNode> _saveNode;
    std::unordered_map<std::string, SaveNode*> _pathVSaveDictionary;
    bool _initialized = false;
    platform::Subscription _stateChanged;
};
