/*
 * Reads the mission catalogue into shared, read-only groups and finds them by id. Load goes from
 * the catalogue file to each group file, and group parsing calls back for the rifles its levels
 * name. The default group is looked up last, because it is given as an id that only the filled
 * list can resolve.
 */
#include "missions/LevelManagerScriptable.h"

#include "missions/ContentRecord.h"
#include "platform/ContentLibrary.h"

LevelManagerScriptable::GroupPtr LevelManagerScriptable::GetGroup(int id) const {
    // The index is built on the first lookup and kept, so groups added to the list afterwards are
    // not found. try_emplace leaves an existing key alone, which lets the first of two groups with
    // the same id win.
    if (!_levelGroupDict) {
        _levelGroupDict.emplace();
        for (const GroupPtr& group : _levelgroups)
            if (group) _levelGroupDict->try_emplace(group->id(), group);
    }
    const auto it = _levelGroupDict->find(id);
    return it == _levelGroupDict->end() ? nullptr : it->second;
}

LevelManagerScriptable LevelManagerScriptable::Load(platform::ContentLibrary& content,
                                                    std::string_view file) {
    // A rifle shared by many levels is read once.
    std::map<std::string, std::shared_ptr<const GunShooting>, std::less<>> rifles;
    const Level::RifleLoader rifle = [&](const std::string& name) {
        if (const auto it = rifles.find(name); it != rifles.end()) return it->second;
        ContentRecord record(*content.Load(name), name, "");
        auto gun = std::make_shared<const GunShooting>(GunShooting::Parse(record));
        rifles.emplace(name, gun);
        return std::shared_ptr<const GunShooting>(gun);
    };

    const std::string catalogueFile(file);
    LevelManagerScriptable catalogue;
    ContentRecord record(*content.Load(catalogueFile), catalogueFile, "");
    record.Require("_levelgroups");
    record.Strings(
        "_levelgroups",
        [&](const std::string* name, std::size_t) {
            // A null name keeps its place in the list as a null entry.
            if (!name) {
                catalogue._levelgroups.push_back(nullptr);
                return;
            }
            ContentRecord group(*content.Load(*name), *name, "");
            catalogue._levelgroups.push_back(
                std::make_shared<const LevelGroup>(LevelGroup::Parse(group, rifle)));
        },
        true);
    int defaultGroup = 0;
    record.Int("_defaultLevelgroup", defaultGroup);
    // Presence is tested rather than the value, since 0 can be a real id. Without the field the
    // default group stays null.
    if (record.Has("_defaultLevelgroup")) {
        catalogue._defaultLevelgroup = catalogue.GetGroup(defaultGroup);
        if (!catalogue._defaultLevelgroup)
            record.Fail("_defaultLevelgroup",
                        "there is no group with the id " + std::to_string(defaultGroup));
    }
    record.Done("LevelManagerScriptable");
    return catalogue;
}
