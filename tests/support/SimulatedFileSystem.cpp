/*
 * Keeps folders, inodes and open handles in memory and sends file operations through Begin, which
 * counts and records each one and decides whether it fails. Paths go through Key, so that one
 * folder has one spelling. A folder maps names to inode numbers, which are indexes into _inodes.
 * Inodes are appended and never erased, so a number held by an entry or an open handle stays valid
 * after a removal or a rename. Locks bypass Begin.
 */
#include "support/SimulatedFileSystem.h"

#include <algorithm>

using platform::FileHandle;
using platform::IoError;
using platform::IoErrorKind;
using platform::IoResult;

namespace {

IoError Reason(SimulatedFileSystem::Fault fault) {
    switch (fault) {
    case SimulatedFileSystem::Fault::DiskFull:
    // A short write planned for a step other than Write cannot be half done, so it is reported as
    // a full disk.
    case SimulatedFileSystem::Fault::ShortWrite: return {IoErrorKind::Failed, "No space left on device"};
    case SimulatedFileSystem::Fault::IoError: return {IoErrorKind::Failed, "Input/output error"};
    }
    return {IoErrorKind::Failed, "?"};
}

} // namespace

std::string SimulatedFileSystem::Key(const std::filesystem::path& path) {
    // "/save/./a/" normalises to "/save/a/" and then loses its last slash. The size check in the
    // loop keeps the root "/" whole.
    std::string key = path.lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// _count is the number the next operation will get: at 5, CutAfter(2) lets 5 and 6 through and
// fails from 7 on. Call ResetCount before planning, as it leaves _cutAt where it was.
void SimulatedFileSystem::CutAfter(std::size_t steps) { _cutAt = _count + steps; }

void SimulatedFileSystem::PowerCut() {
    // Names and bytes fall back separately. A flushed file in an unflushed folder loses its new
    // name, while a new file whose folder alone was flushed comes back empty. Planned faults, the
    // count and the trace stay.
    for (auto& [path, folder] : _folders) folder.entries = folder.onDisk;
    for (Inode& inode : _inodes) inode.bytes = inode.onDisk;
    _open.clear();
    _cutAt.reset();
}

void SimulatedFileSystem::FailAfter(std::size_t steps, Fault fault, bool forGood) {
    // Replaces a plan that has not struck yet. With `steps` at 0, the very next operation fails.
    _planned = PlannedFault{_count + steps, fault, forGood};
}

void SimulatedFileSystem::ClearFaults() {
    _planned.reset();
    _failingForGood.clear();
}

// A cut beats every fault, and a planned fault beats a lasting one on the same step. An empty
// result means go ahead, perhaps with a short write noted in *fault. Operations that fail are
// counted and traced too.
std::optional<IoError> SimulatedFileSystem::Begin(Step step, std::optional<Fault>* fault) {
    const std::size_t number = _count++;
    _trace.push_back(step);
    if (_cutAt && number >= *_cutAt) return IoError{IoErrorKind::Failed, "the game was cut off"};
    std::optional<Fault> failing;
    if (auto found = _failingForGood.find(step); found != _failingForGood.end()) failing = found->second;
    if (_planned && _planned->at == number) {
        failing = _planned->fault;
        if (_planned->forGood) _failingForGood[step] = _planned->fault;
        // A plan strikes once; a lasting fault lives on in _failingForGood for this step alone.
        _planned.reset();
    }
    if (!failing) return std::nullopt;
    if (*failing == Fault::ShortWrite && step == Step::Write && fault) {
        *fault = failing; // the caller writes half and reports it
        return std::nullopt;
    }
    return Reason(*failing);
}

// Splits "/save/a.json" into the folder "/save" and the name "a.json". The name is set even when
// the folder is unknown and null is returned. The pointer survives the adding of other folders,
// since std::map does not move its elements.
SimulatedFileSystem::Folder* SimulatedFileSystem::FolderOf(const std::filesystem::path& path, std::string& name) {
    const std::filesystem::path normal = std::filesystem::path(Key(path));
    name = normal.filename().string();
    const auto found = _folders.find(Key(normal.parent_path()));
    return found == _folders.end() ? nullptr : &found->second;
}

std::map<std::string, std::string> SimulatedFileSystem::Files() const {
    std::map<std::string, std::string> files;
    for (const auto& [path, folder] : _folders)
        for (const auto& [name, inode] : folder.entries) files[path + "/" + name] = _inodes[inode].bytes;
    return files;
}

std::map<std::string, std::string> SimulatedFileSystem::FilesOnDisk() const {
    std::map<std::string, std::string> files;
    // Pairs flushed entries with flushed bytes, so a renamed file keeps its old name here until
    // its folder is flushed.
    for (const auto& [path, folder] : _folders)
        for (const auto& [name, inode] : folder.onDisk) files[path + "/" + name] = _inodes[inode].onDisk;
    return files;
}

void SimulatedFileSystem::Put(const std::filesystem::path& path, std::string bytes) {
    std::filesystem::path parent = std::filesystem::path(Key(path)).parent_path();
    _folders.try_emplace(Key(parent));
    std::string name;
    Folder* folder = FolderOf(path, name);
    // Even an existing name gets a new inode, so a handle opened earlier goes on writing to the
    // old one, out of this name's reach.
    _inodes.push_back({bytes, bytes});
    folder->entries[name] = _inodes.size() - 1;
    folder->onDisk[name] = _inodes.size() - 1;
}

IoResult<std::string> SimulatedFileSystem::ReadFile(const std::filesystem::path& path) {
    if (auto error = Begin(Step::Read)) return *error;
    std::string name;
    Folder* folder = FolderOf(path, name);
    if (!folder || !folder->entries.contains(name)) {
        if (_folders.contains(Key(path))) return IoError{IoErrorKind::Failed, path.string() + ": read failed: Is a directory"};
        return IoError{IoErrorKind::Missing, path.string() + ": no such file"};
    }
    return _inodes[folder->entries[name]].bytes;
}

bool SimulatedFileSystem::Exists(const std::filesystem::path& path) {
    // A bool has no room for an error, so a failed or cut check reads as absent.
    if (Begin(Step::Exists)) return false;
    if (_folders.contains(Key(path))) return true;
    std::string name;
    Folder* folder = FolderOf(path, name);
    return folder && folder->entries.contains(name);
}

IoResult<> SimulatedFileSystem::RemoveFile(const std::filesystem::path& path) {
    if (auto error = Begin(Step::Remove)) {
        error->message = path.string() + ": remove failed: " + error->message;
        return *error;
    }
    std::string name;
    Folder* folder = FolderOf(path, name);
    // Only the game's view loses the name. Until FlushFolder, a power cut brings the file back.
    if (!folder || folder->entries.erase(name) == 0) return IoError{IoErrorKind::Missing, path.string() + ": no such file"};
    return {};
}

IoResult<std::vector<std::string>> SimulatedFileSystem::ListFiles(const std::filesystem::path& folderPath) {
    if (auto error = Begin(Step::List)) {
        error->message = folderPath.string() + ": list failed: " + error->message;
        return *error;
    }
    const auto found = _folders.find(Key(folderPath));
    if (found == _folders.end()) return IoError{IoErrorKind::Missing, folderPath.string() + ": no such file"};
    std::vector<std::string> names;
    for (const auto& entry : found->second.entries) names.push_back(entry.first);
    return names;
}

IoResult<> SimulatedFileSystem::CreateFolders(const std::filesystem::path& folderPath) {
    if (auto error = Begin(Step::CreateFolders)) {
        error->message = folderPath.string() + ": create folder failed: " + error->message;
        return *error;
    }
    for (std::filesystem::path path = Key(folderPath); !path.empty(); path = path.parent_path()) {
        _folders.try_emplace(Key(path));
        // The root is its own parent, so an absolute path would loop here for ever. A relative
        // path ends at the empty parent instead.
        if (path == path.parent_path()) break;
    }
    return {};
}

IoResult<FileHandle> SimulatedFileSystem::OpenForWrite(const std::filesystem::path& path) {
    if (auto error = Begin(Step::Open)) return *error;
    std::string name;
    Folder* folder = FolderOf(path, name);
    if (!folder) return IoError{IoErrorKind::Failed, "No such file or directory"};
    std::size_t inode = 0;
    if (auto found = folder->entries.find(name); found != folder->entries.end()) {
        inode = found->second;
        // Empties only the game's view. The flushed bytes stay until FlushFile, so a cut during a
        // rewrite in place brings the old content back.
        _inodes[inode].bytes.clear();
    } else {
        _inodes.push_back({});
        inode = _inodes.size() - 1;
        folder->entries[name] = inode;
    }
    _open[_nextHandle] = inode;
    return FileHandle{_nextHandle++};
}

IoResult<std::size_t> SimulatedFileSystem::WriteBytes(FileHandle file, std::string_view bytes) {
    std::optional<Fault> shortWrite;
    if (auto error = Begin(Step::Write, &shortWrite)) return *error;
    const auto found = _open.find(file.id);
    if (found == _open.end()) return IoError{IoErrorKind::Failed, "Bad file descriptor"};
    // A short write of 5 bytes stores 2 and returns 2 as a success, so the caller must compare the
    // count to notice.
    const std::size_t count = shortWrite ? bytes.size() / 2 : bytes.size();
    _inodes[found->second].bytes.append(bytes.substr(0, count));
    return count;
}

IoResult<> SimulatedFileSystem::FlushFile(FileHandle file) {
    if (auto error = Begin(Step::FlushFile)) return *error;
    const auto found = _open.find(file.id);
    if (found == _open.end()) return IoError{IoErrorKind::Failed, "Bad file descriptor"};
    _inodes[found->second].onDisk = _inodes[found->second].bytes;
    return {};
}

IoResult<> SimulatedFileSystem::CloseFile(FileHandle file) {
    const bool known = _open.erase(file.id) > 0; // the handle is gone even when closing fails
    if (auto error = Begin(Step::Close)) return *error;
    if (!known) return IoError{IoErrorKind::Failed, "Bad file descriptor"};
    return {};
}

IoResult<> SimulatedFileSystem::RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (auto error = Begin(Step::Rename)) return *error;
    std::string fromName, toName;
    Folder* fromFolder = FolderOf(from, fromName);
    Folder* toFolder = FolderOf(to, toName);
    if (!fromFolder || !toFolder || !fromFolder->entries.contains(fromName))
        return IoError{IoErrorKind::Failed, "No such file or directory"};
    const std::size_t inode = fromFolder->entries[fromName];
    // Erasing before assigning keeps a file that is renamed onto itself; the other order would
    // drop it. Both folders' disk entries stay as they were, so a move between folders needs both
    // flushed to last.
    fromFolder->entries.erase(fromName);
    toFolder->entries[toName] = inode;
    return {};
}

IoResult<> SimulatedFileSystem::FlushFolder(const std::filesystem::path& folderPath) {
    if (auto error = Begin(Step::FlushFolder)) return *error;
    const auto found = _folders.find(Key(folderPath));
    if (found == _folders.end()) return IoError{IoErrorKind::Failed, "No such file or directory"};
    found->second.onDisk = found->second.entries;
    return {};
}

IoResult<platform::LockHandle> SimulatedFileSystem::TryLock(const std::filesystem::path& path) {
    const std::string key = Key(path);
    // Compares normalised paths, so two spellings of one path collide, and a second lock through
    // this same object is refused as well.
    for (const auto& [handle, held] : _locks.held)
        if (held == key) return IoError{IoErrorKind::InUse, path.string() + ": locked by another process"};
    _locks.held[_locks.next] = key;
    return platform::LockHandle{_locks.next++};
}

// An unknown or already released handle changes nothing.
void SimulatedFileSystem::Unlock(platform::LockHandle lock) { _locks.held.erase(lock.id); }
