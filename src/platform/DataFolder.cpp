/*
 * Reads, writes, renames and removes files by name under one root folder. PathOf checks a name and
 * joins it to the root before the file system is asked to act on it. Problems in these operations
 * come back as IoResult values, while the constructor and the temporary folder helper throw. A
 * lock, once taken, is kept until destruction, and unfinished writes are cleaned up only while it
 * is held.
 */
#include "platform/DataFolder.h"

#include "platform/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// A name is one or more parts split by '/', none of them empty, "." or "..", and no NUL byte
// (which would cut the path short at the operating system).
bool IsAllowedName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    // The empty part rule also refuses "a//b", "a/" and "/a". The last matters most: joining an
    // absolute path to the root would replace the root altogether.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

} // namespace

DataFolder::DataFolder(FileSystem& files, std::filesystem::path root)
    : _files(files),
      _root(std::move(root)) {
    if (IoResult<> created = _files.CreateFolders(_root); !created)
        throw Error("Cannot use the data folder: " + created.Error().message);
}

DataFolder::~DataFolder() {
    if (_lock) _files.Unlock(*_lock);
}

IoResult<> DataFolder::Lock() {
    // Repeated calls succeed at once and keep the first handle, so the destructor has a single
    // lock to release.
    if (_lock) return {};
    IoResult<LockHandle> lock = _files.TryLock(_root / LockFileName);
    if (!lock) return lock.Error();
    _lock = lock.Value();
    return {};
}

DataFolder::CleanUp DataFolder::RemoveUnfinishedWrites() {
    CleanUp cleanUp;
    // Without the lock, a temporary file may belong to a write still going on elsewhere, so
    // nothing is touched and the result is empty.
    if (!Locked()) return cleanUp;
    IoResult<std::vector<std::string>> names = Files();
    if (!names) {
        cleanUp.failures.push_back(names.Error().message);
        return cleanUp;
    }
    for (const std::string& name : names.Value()) {
        if (!TemporaryFileTarget(name)) continue;
        // One failure does not stop the others from being tried. A file that has vanished since
        // the listing is neither a removal nor a failure.
        if (IoResult<> removed = Remove(name); removed)
            cleanUp.removed.push_back(name);
        else if (!removed.Error().IsMissing())
            cleanUp.failures.push_back(removed.Error().message);
    }
    return cleanUp;
}

IoResult<std::filesystem::path> DataFolder::PathOf(std::string_view name) const {
    if (!IsAllowedName(name))
        return IoError{IoErrorKind::Failed, _root.string() + ": refused file name \"" + std::string(name) +
                                                "\" (a name must stay inside the data folder)"};
    return _root / name;
}

IoResult<std::string> DataFolder::ReadText(std::string_view name) {
    IoResult<std::filesystem::path> path = PathOf(name);
    if (!path) return path.Error();
    return _files.ReadFile(path.Value());
}

IoResult<> DataFolder::WriteText(std::string_view name, std::string_view text) {
    IoResult<std::filesystem::path> path = PathOf(name);
    if (!path) return path.Error();
    const std::filesystem::path folder = path.Value().parent_path();
    // Differs from the root for names with a folder part, such as "saves/a.json"; the root itself
    // was made by the constructor.
    if (folder != _root) {
        IoResult<> created = _files.CreateFolders(folder);
        if (!created) return created;
    }
    return _files.WriteFileAtomic(path.Value(), text);
}

bool DataFolder::Exists(std::string_view name) {
    IoResult<std::filesystem::path> path = PathOf(name);
    // A refused name reads as not existing, with no error to tell the two apart.
    return path && _files.Exists(path.Value());
}

IoResult<> DataFolder::Remove(std::string_view name) {
    IoResult<std::filesystem::path> path = PathOf(name);
    if (!path) return path.Error();
    return _files.RemoveFile(path.Value());
}

IoResult<> DataFolder::Rename(std::string_view from, std::string_view to) {
    IoResult<std::filesystem::path> fromPath = PathOf(from);
    if (!fromPath) return fromPath.Error();
    IoResult<std::filesystem::path> toPath = PathOf(to);
    if (!toPath) return toPath.Error();
    return _files.Rename(fromPath.Value(), toPath.Value());
}

IoResult<std::vector<std::string>> DataFolder::Files() { return _files.ListFiles(_root); }

// Keeps the contents of a file under a new name and returns that name. A readable file is copied,
// so the original stays in place; one that cannot be read is renamed instead, which does not need
// its contents. If the file is missing, that error is returned and nothing is created.
IoResult<std::string> DataFolder::SetAside(std::string_view name) {
    std::string aside;
    // Takes the first free number, so earlier copies are kept: with .corrupt-1 and .corrupt-2
    // present, the new one is .corrupt-3.
    for (int n = 1;; ++n) {
        aside = std::string(name) + ".corrupt-" + std::to_string(n);
        if (!Exists(aside)) break;
    }
    IoResult<std::string> bytes = ReadText(name);
    if (!bytes) {
        if (bytes.Error().IsMissing()) return bytes.Error();
        IoResult<> renamed = Rename(name, aside);
        if (!renamed) return renamed.Error();
        return aside;
    }
    IoResult<> copied = WriteText(aside, bytes.Value());
    if (!copied) return copied.Error();
    return aside;
}

std::filesystem::path MakeTemporaryDataFolder(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) throw Error("Cannot find the temporary folder: " + error.message());
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // Replaces the six X's in the buffer and creates the folder in the same step, so two processes
    // cannot get the same one. The buffer must be writable and holds the real path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw Error("Cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    return pattern;
}

TemporaryFolder::TemporaryFolder(std::string_view prefix) : _path(MakeTemporaryDataFolder(prefix)) {}

TemporaryFolder::~TemporaryFolder() {
    // A destructor must not throw, so a failed removal is dropped and may leave files behind.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

} // namespace platform
