#pragma once

#include "platform/FileSystem.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A file system in memory that knows what has reached the disk, so that tests can cut the power at any
// step of a save, or make any step fail.
//
// Each file's bytes and each folder's entries exist twice: as the game sees them, and as they are on the
// disk. Writing and renaming change only the first; FlushFile puts a file's bytes on the disk and
// FlushFolder a folder's entries (creations, renames, removals). PowerCut() throws away everything that
// was not flushed, the worst a real disk may do. Folders, once created, are on the disk at once.
// Locks live in memory only, as a process's locks do: they make no file, are not counted as operations,
// are never cut, and a copy of the disk holds none.
class SimulatedFileSystem : public platform::FileSystem {
public:
    enum class Step { Read, Exists, Remove, List, CreateFolders, Open, Write, FlushFile, Close, Rename, FlushFolder };
    enum class Fault { DiskFull, IoError, ShortWrite };

    // --- cutting and failing ---
    // Operations counted since the last ResetCount() (Exists included).
    std::size_t Count() const { return _count; }
    void ResetCount() { _count = 0; }
    // The game is cut off after `steps` more operations: every later one fails and changes nothing, as
    // if the process had died there. Revive() lets operations through again.
    void CutAfter(std::size_t steps);
    void Revive() { _cutAt.reset(); }
    bool IsCut() const { return _cutAt && _count >= *_cutAt; }
    // Everything that was not on the disk is lost; open files are gone. Also revives.
    void PowerCut();
    // The operation `steps` operations from now fails with `fault` (a short write writes half). With
    // `forGood`, every later operation of the same step fails the same way until ClearFaults().
    void FailAfter(std::size_t steps, Fault fault, bool forGood);
    void ClearFaults();

    // The steps of the operations counted so far, in order.
    const std::vector<Step>& Trace() const { return _trace; }
    void ClearTrace() { _trace.clear(); }

    // --- looking at it ---
    // Every file as the game would read it, by full path.
    std::map<std::string, std::string> Files() const;
    // Every file as it is on the disk, as a power cut now would leave it.
    std::map<std::string, std::string> FilesOnDisk() const;
    // Writes a file directly (on the disk at once), for tests that prepare damaged files.
    void Put(const std::filesystem::path& path, std::string bytes);

    // --- the file system ---
    platform::IoResult<std::string> ReadFile(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
    platform::IoResult<> RemoveFile(const std::filesystem::path& path) override;
    platform::IoResult<std::vector<std::string>> ListFiles(const std::filesystem::path& folder) override;
    platform::IoResult<> CreateFolders(const std::filesystem::path& folder) override;
    platform::IoResult<platform::FileHandle> OpenForWrite(const std::filesystem::path& path) override;
    platform::IoResult<std::size_t> WriteBytes(platform::FileHandle file, std::string_view bytes) override;
    platform::IoResult<> FlushFile(platform::FileHandle file) override;
    platform::IoResult<> CloseFile(platform::FileHandle file) override;
    platform::IoResult<> RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) override;
    platform::IoResult<> FlushFolder(const std::filesystem::path& folder) override;
    platform::IoResult<platform::LockHandle> TryLock(const std::filesystem::path& path) override;
    void Unlock(platform::LockHandle lock) override;

private:
    struct Inode {
        std::string bytes;
        std::string onDisk;
    };
    struct Folder {
        std::map<std::string, std::size_t> entries; // name -> inode
        std::map<std::string, std::size_t> onDisk;
    };
    struct PlannedFault {
        std::size_t at;
        Fault fault;
        bool forGood;
    };

    // Counts the operation and says whether it fails (and how).
    std::optional<platform::IoError> Begin(Step step, std::optional<Fault>* fault = nullptr);
    Folder* FolderOf(const std::filesystem::path& path, std::string& name);
    static std::string Key(const std::filesystem::path& path);

    std::map<std::string, Folder> _folders;
    std::vector<Inode> _inodes;
    std::map<int, std::size_t> _open; // handle -> inode
    int _nextHandle = 3;
    std::size_t _count = 0;
    std::optional<std::size_t> _cutAt;
    std::optional<PlannedFault> _planned;
    std::map<Step, Fault> _failingForGood;
    std::vector<Step> _trace;

    // Held locks: handle -> path. Not copied with the disk.
    struct Locks {
        Locks() = default;
        Locks(const Locks&) {}
        Locks& operator=(const Locks&) { return *this; }
        std::map<int, std::string> held;
        int next = 1;
    } _locks;
};
