/*
 * Checks the game's content without playing it and gathers the faults in one list. Run first finds
 * the JSON files under the content root, loads each and, for scenes and object templates, builds
 * the objects in a scene kept aside. Three passes then follow the links between files: guns to
 * bundles and templates, mission levels to templates, and the bundle list to the packed bundles.
 * Content errors are caught per file or per pass and recorded through Add, so the remaining checks
 * still run.
 */
#include "app/ContentCheck.h"

#include "app/BenchHint.h"
#include "gun/Gun.h"
#include "menu/GunsManager.h"
#include "menu/GunsScriptable.h"
#include "missions/LevelManagerScriptable.h"
#include "platform/BundleSource.h"
#include "platform/ContentBundleSource.h"
#include "platform/DataFolder.h"
#include "platform/DownloadableContent.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/MaterialLibrary.h"
#include "platform/Scene.h"
#include "platform/TemplateBuild.h"
#include "platform/services/ServiceSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
constexpr const char* BundleList = "bundles.json";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }
} // namespace

std::vector<ContentCheck::Problem> ContentCheck::Run() {
    // Cleared so that a second run does not carry over the faults of the first.
    _problems.clear();
    std::vector<std::string> files;
    // File names are kept relative to this root with forward slashes on every platform, the form
    // that CheckFile's prefixes such as 'scenes/' expect.
    const std::filesystem::path root = _engine.Content().Root();
    std::error_code error;
    // The error_code forms report a failure through `error` instead of throwing. The loop then
    // stops, and the files found so far are still checked.
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(root).generic_string());
    if (error) Add(root.string(), "", "the content folder cannot be read: " + error.message());
    // Directory order is unspecified; sorting gives the same report order each time.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) CheckFile(file);
    CheckCatalogue();
    CheckMissions();
    CheckBundles();
    return _problems;
}

void ContentCheck::CheckFile(const std::string& file) {
    try {
        // Every file is at least loaded here, even one that no branch below looks into.
        const nlohmann::json& json = *_engine.Content().Load(file);
        if (StartsWith(file, "scenes/")) {
            // One pointer for each top-level object: '/objects/0', '/objects/1' and so on. They go
            // to CheckObjects together, so that references between them can be resolved.
            std::vector<std::string> objects;
            if (json.is_object() && json.contains("objects") && json["objects"].is_array())
                for (std::size_t i = 0; i < json["objects"].size(); ++i)
                    objects.push_back("/objects/" + std::to_string(i));
            else
                throw platform::ContentError(file, "/objects", "expected an array of objects");
            CheckObjects(file, objects);
        } else if (StartsWith(file, "materials/")) {
            // The lookup is by bare name: 'materials/metal/Steel.json' is asked for as 'Steel', so
            // folders play no part.
            const std::string name = std::filesystem::path(file).stem().string();
            if (!_engine.Graphics().Library().FindMaterial(name))
                throw platform::ContentError(file, "",
                                             "the material '" + name + "' cannot be found by its name");
        } else if (file == platform::ServiceSettings::File) {
            platform::ServiceSettings::Parse(json, file);
        } else if (((StartsWith(file, "guns/") || StartsWith(file, "Prefabs/")) &&
                    file != GunsScriptable::File) ||
                   StartsWith(file, "missions/targets/") || StartsWith(file, "missions/rigs/") ||
                   StartsWith(file, "missions/scenery/")) {
            // The empty pointer names the whole document, as a template file is one object.
            CheckObjects(file, {""});
        }
        // Panels and managers refer to the scene around them: they are checked in the scenes that hold
        // them. The catalogue, the bundle list and the assets are read through what uses them.
    } catch (const platform::ContentError& problem) {
        // A ContentError names its own file and place, which need not be the file being checked; a
        // plain Error has only its message and is put down to this file.
        Add(problem.File(), problem.Pointer(), problem.Problem());
    } catch (const platform::Error& problem) {
        Add(file, "", problem.what());
    }
}

// Builds objects aside, never awake: every component's fields, every reference and nested template.
void ContentCheck::CheckObjects(const std::string& file, const std::vector<std::string>& pointers) {
    platform::Scene aside("ContentCheck");
    platform::TemplateBuild build(_engine, aside);
    const auto json = _engine.Content().Load(file);
    try {
        for (const std::string& pointer : pointers) {
            // Shares ownership of the whole document while pointing at one node in it, so the JSON
            // lives as long as the node is held.
            const auto node =
                std::shared_ptr<const nlohmann::json>(json, &json->at(nlohmann::json::json_pointer(pointer)));
            build.Build(platform::ObjectTemplate{node, file, pointer}, nullptr);
        }
        // Only after the last object is built, since an earlier object may refer to a later one.
        build.ResolveReferences();
    } catch (...) {
        // The half-built objects are discarded on failure too, and the error goes on to CheckFile,
        // which records it.
        build.Discard();
        throw;
    }
    build.Discard();
}

void ContentCheck::CheckCatalogue() {
    const std::string file = GunsScriptable::File;
    try {
        const GunsScriptable guns = GunsScriptable::Load(_engine.Content());
        const nlohmann::json& list = *_engine.Content().Load(BundleList);
        // Three things must hold for each gun, each resting on the one before: its label is in the
        // bundle list, that bundle lists its template file, and the template's root has a
        // BenchHint. The first failure ends the checks for that gun.
        for (std::size_t i = 0; i < guns.Count(); ++i) {
            const GunDetails& gun = *guns.Guns()[i];
            const std::string at = "/_gunDetailsList/" + std::to_string(i) + "/_gunPrefab";
            // contains is false on anything but an object, so a malformed list leads to the 'no
            // bundle' message and not to an exception.
            const nlohmann::json* files =
                list.contains("bundles") && list["bundles"].contains(gun.GunPrefab())
                    ? &list["bundles"][gun.GunPrefab()]
                    : nullptr;
            const std::string templateFile = GunsManager::TemplateFile(gun);
            if (!files) {
                Add(file, at, "no bundle '" + gun.GunPrefab() + "' in " + BundleList);
                continue;
            }
            if (std::find(files->begin(), files->end(), templateFile) == files->end()) {
                Add(file, at,
                    "the bundle '" + gun.GunPrefab() + "' does not hold the gun template " + templateFile);
                continue;
            }
            // The template itself is checked as a template; here, what the bench needs of its root.
            try {
                const nlohmann::json& root = *_engine.Content().Load(templateFile);
                // Looks at the raw JSON and at the root's own components only; one BenchHint
                // anywhere in the array is enough.
                bool hasHint = false;
                if (root.contains("components") && root["components"].is_array())
                    for (const nlohmann::json& component : root["components"])
                        hasHint = hasHint || (component.is_object() && component.contains("type") &&
                                              component["type"] == "BenchHint");
                if (!hasHint) Add(templateFile, "/components", "the gun template's root has no BenchHint");
            } catch (const platform::ContentError&) {
                // Named when the file itself was checked.
            }
        }
    } catch (const platform::ContentError& problem) {
        Add(problem.File(), problem.Pointer(), problem.Problem());
    }
}

// The mission catalogue reads, and every level's scenery, rig and rifles are there.
void ContentCheck::CheckMissions() {
    try {
        const LevelManagerScriptable missions = LevelManagerScriptable::Load(_engine.Content());
        for (const auto& group : missions._levelgroups) {
            // Empty places in the group, level and rifle lists are passed over without a report.
            if (!group) continue;
            for (std::size_t i = 0; i < group->_levels.size(); ++i) {
                if (!group->_levels[i]) continue;
                const Level& level = *group->_levels[i];
                // Meant for reading and not a JSON pointer: the group goes by its id and the level
                // by its index, as in 'group 3 /_levels/0'.
                const std::string at =
                    "group " + std::to_string(group->id()) + " /_levels/" + std::to_string(i);
                // Only the file's presence is asked here. An empty name counts as no template and
                // is passed over.
                for (const std::string& file :
                     {level.environmentSetup._cityBackgroundPref, level.environmentSetup._tragetManagerPref})
                    if (!file.empty() && !_engine.Content().Exists(file))
                        Add(LevelManagerScriptable::File, at, "no template " + file);
                for (const auto& rifle : level.gunManagerSettings._gunArray)
                    if (rifle && !rifle->_gunPref.empty() && !_engine.Content().Exists(rifle->_gunPref))
                        Add(LevelManagerScriptable::File, at, "no rifle template " + rifle->_gunPref);
            }
        }
    } catch (const platform::ContentError& problem) {
        Add(problem.File(), problem.Pointer(), problem.Problem());
    }
}

// The bundle list packs, and the packed bundles the game downloads match it and pass their checks.
void ContentCheck::CheckBundles() {
    const nlohmann::json* list = nullptr;
    try {
        list = _engine.Content().Load(BundleList).get();
    } catch (const platform::ContentError& problem) {
        Add(problem.File(), problem.Pointer(), problem.Problem());
        return;
    }
    if (!list->is_object() || !list->contains("bundles") || !(*list)["bundles"].is_object()) {
        Add(BundleList, "/bundles", "expected an object of file lists by label");
        return;
    }
    // Lets the loop name every bad entry before the check stops.
    bool listSound = true;
    for (const auto& [label, files] : (*list)["bundles"].items()) {
        // json_pointer escapes the label where needed: 'a/b' gives '/bundles/a~1b'.
        const std::string at = (nlohmann::json::json_pointer("/bundles") / label).to_string();
        if (!files.is_array() || files.empty()) {
            Add(BundleList, at, "expected a list of content files");
            listSound = false;
            continue;
        }
        std::size_t i = 0;
        for (const nlohmann::json& file : files) {
            // Null for an entry that is not a string, where a plain conversion would throw.
            const std::string* text = file.get_ptr<const std::string*>();
            const std::string name = text ? *text : "";
            if (!platform::IsBundleContentName(name) || !_engine.Content().Exists(name)) {
                Add(BundleList, at + "/" + std::to_string(i), "no content file '" + name + "'");
                listSound = false;
            }
            ++i;
        }
    }
    // The comparison below packs from this list, so it needs every entry to name an existing
    // content file.
    if (!listSound) return;

    // The packed bundles the game downloads: each label there, each passing its check, each the
    // content as it stands.
    platform::ContentBundleSource packed(_engine.Content(), BundleList);
    const platform::IoResult<std::string> freshManifest =
        packed.Read(platform::DownloadableContent::ManifestFile);
    if (!freshManifest) {
        Add(BundleList, "", freshManifest.Error().message);
        return;
    }
    const nlohmann::json fresh = nlohmann::json::parse(freshManifest.Value());
    // The loads get a temporary data folder of their own. Declared before `data` and `content`, it
    // is destroyed after them.
    platform::TemporaryFolder scratch("armory-forge-check");
    platform::DataFolder data(_engine.Files(), scratch.Path());
    platform::DownloadableContent content(
        _engine.Files(), data,
        std::make_unique<platform::FolderBundleSource>(_engine.Files(), _bundleFolder));
    const std::string where = "the packed bundles in " + _bundleFolder.string();
    if (!content.Manifest()) {
        Add(where, "", content.ManifestError());
        return;
    }
    // Goes by the labels of the list, so a packed bundle that is no longer listed is not reported.
    for (const auto& [label, files] : (*list)["bundles"].items()) {
        (void)files;
        const platform::BundleManifest::Entry* entry = content.Manifest()->Find(label);
        if (!entry) {
            Add(where, "/bundles/" + label, "the label is not packed: build the af_bundles target");
            continue;
        }
        const std::shared_ptr<platform::BundleLoad> load = content.Load(label);
        // At most four steps, so a load that never finishes cannot hang the check.
        for (int i = 0; i < 4 && !load->IsDone(); ++i) content.Advance(1e9);
        // A bundle that loads can still be out of date: its sha256 must also equal the one in the
        // manifest made just now from the content.
        if (!load->Succeeded())
            Add(where, "/bundles/" + label, load->Error());
        else if (fresh["bundles"][label]["sha256"] != entry->sha256)
            Add(where, "/bundles/" + label,
                "the packed bundle is not the content's as it stands: build the af_bundles target");
    }
}

// File, pointer and problem must all match for a repeat, so the same problem at two places in one
// file is listed twice.
void ContentCheck::Add(std::string file, std::string pointer, std::string problem) {
    // A fault in a template shows in every scene that holds it: it is named once.
    for (const Problem& known : _problems)
        if (known.file == file && known.pointer == pointer && known.problem == problem) return;
    _problems.push_back({std::move(file), std::move(pointer), std::move(problem)});
}
