#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The player's data folder: everything the game keeps between runs lives here. Files are named
// relative to the folder ("preferences.json", "saves/slot1.json"); a name that is empty, absolute or
// has "." or ".." parts is refused, so no name can reach outside the folder.
class DataFolder {
public:
    // The file whose lock keeps a second copy of the game off the folder.
    static constexpr const char* LockFileName = "armory-forge.lock";

    // Creates the folder when it is missing; throws platform::Error when that is impossible.
    DataFolder(FileSystem& files, std::filesystem::path root);
    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

    // Keeps every other copy of the game off the folder for as long as this lives, or until the process
    // ends in any way (a crash or a kill too): locks LockFileName. Fails with IoErrorKind::InUse while
    // another copy holds it. Taking it again is fine.
    IoResult<> Lock();
    // While the folder is locked, no other copy of the game writes in it: whatever temporary files are
    // found in it then were left by writes that were cut off.
    bool Locked() const { return _lock.has_value(); }

    struct CleanUp {
        std::vector<std::string> removed;  // names
        std::vector<std::string> failures; // what went wrong
    };
    // Removes the temporary files that writes which were cut off left in the folder (their files still
    // hold the last good state). Only while the folder is locked: otherwise any of them may be another
    // copy's write in progress, and nothing is removed.
    CleanUp RemoveUnfinishedWrites();

    const std::filesystem::path& Root() const { return _root; }

    // The full path of `name`, or an error when the name is refused.
    IoResult<std::filesystem::path> PathOf(std::string_view name) const;

    IoResult<std::string> ReadText(std::string_view name);
    // Replaces the file atomically; creates the folders on the way.
    IoResult<> WriteText(std::string_view name, std::string_view text);
    bool Exists(std::string_view name);
    IoResult<> Remove(std::string_view name);
    // Replaces `to` when it is there.
    IoResult<> Rename(std::string_view from, std::string_view to);
    // Names of the files directly inside the folder, sorted.
    IoResult<std::vector<std::string>> Files();

    // Keeps a damaged file's bytes, byte for byte, under the first free name "<name>.corrupt-<n>" and
    // returns that name. The file itself stays, so that what could be read of it can be written back
    // over it; a file that cannot even be read is renamed instead. Never overwrites an earlier copy.
    IoResult<std::string> SetAside(std::string_view name);

private:
    FileSystem& _files;
    std::filesystem::path _root;
    std::optional<LockHandle> _lock;
};

// Makes a new, empty folder with a unique name under the system's temporary folder.
// Throws platform::Error when that is impossible.
std::filesystem::path MakeTemporaryDataFolder(std::string_view prefix);

// A fresh temporary folder that is removed with everything in it when this goes away.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "armory-forge");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace platform
