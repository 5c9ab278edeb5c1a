#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class IoErrorKind {
    Missing,   // the file or folder is not there
    Failed,    // it is there (or should be) but the operation did not succeed
    Unflushed, // an atomic write put the new bytes in place, but they may not survive a power cut
    InUse      // a lock is held by another process
};

struct IoError {
    IoErrorKind kind = IoErrorKind::Failed;
    std::string message;

    bool IsMissing() const { return kind == IoErrorKind::Missing; }
    // The file already holds the new bytes: whoever keeps a copy in memory should keep the new one.
    bool NewBytesInPlace() const { return kind == IoErrorKind::Unflushed; }
    bool IsInUse() const { return kind == IoErrorKind::InUse; }
};

// The outcome of a file operation: a value, or an error saying what failed.
template <class T = void>
class [[nodiscard]] IoResult {
public:
    IoResult(T value) : _value(std::move(value)) {}
    IoResult(IoError error) : _error(std::move(error)) {}

    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }

    T& Value() { return *_value; }
    const T& Value() const { return *_value; }
    const IoError& Error() const { return _error; }

private:
    std::optional<T> _value;
    IoError _error;
};

template <>
class [[nodiscard]] IoResult<void> {
public:
    IoResult() = default;
    IoResult(IoError error) : _error(std::move(error)) {}

    bool Ok() const { return !_error.has_value(); }
    explicit operator bool() const { return Ok(); }

    const IoError& Error() const { return *_error; }

private:
    std::optional<IoError> _error;
};

// An open file being written by the steps of an atomic write.
struct FileHandle {
    int id = -1;
};

// A lock taken with FileSystem::TryLock.
struct LockHandle {
    int id = -1;
};

// The file whose temporary file `name` is, when it is one that WriteFileAtomic writes
// ("prefs.json.4242-9f3a0c1e-7.tmp" is one of "prefs.json"), or one that earlier versions of the game
// wrote ("prefs.json.tmp"). Names only, no folders.
std::optional<std::string> TemporaryFileTarget(std::string_view name);

// All file input and output of the game goes through this, so that tests can make any step fail.
// Whole-file operations return errors that name the path and the operation
// ("/data/prefs.json: read failed: Permission denied").
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The whole file's bytes. A file that is not there fails with IoErrorKind::Missing.
    virtual IoResult<std::string> ReadFile(const std::filesystem::path& path) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;
    // A file that is not there fails with IoErrorKind::Missing.
    virtual IoResult<> RemoveFile(const std::filesystem::path& path) = 0;
    // Names of the regular files directly inside `folder`, sorted.
    virtual IoResult<std::vector<std::string>> ListFiles(const std::filesystem::path& folder) = 0;
    // Creates the folder and its missing parents; a folder that is already there is fine.
    virtual IoResult<> CreateFolders(const std::filesystem::path& folder) = 0;

    // Replaces `to` with `from` in one step (an existing `to` is replaced).
    IoResult<> Rename(const std::filesystem::path& from, const std::filesystem::path& to);

    // Replaces the file so that it holds either its old bytes or all of `bytes`, never a mix, even if
    // the game is cut off midway: writes a temporary file next to it, flushes it to disk, closes it,
    // renames it over the target and flushes the folder. The temporary file's name is this write's own
    // ("<name>.<process>-<random>-<count>.tmp"), so that no other write, of this process or another,
    // and no file that happens to be called "<name>.tmp" is ever touched. On failure the temporary file is
    // removed and the error names the file and the failed step ("prefs.json: flush failed: No space left on
    // device"). The target keeps its old bytes unless only the final folder flush failed: the new bytes are
    // then in place, but may not survive a power cut, so that is reported as a failure too, of the kind
    // IoErrorKind::Unflushed.
    IoResult<> WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

    // The steps of an atomic write, each on its own so that a test file system can fail or cut any of
    // them. Their errors carry only the reason ("No space left on device"); the caller names the file
    // and the step.
    // Creates the file, or empties it when it is there.
    virtual IoResult<FileHandle> OpenForWrite(const std::filesystem::path& path) = 0;
    // Writes as much as it can and returns how much: a count below the size means no more would go.
    virtual IoResult<std::size_t> WriteBytes(FileHandle file, std::string_view bytes) = 0;
    // Waits until the written bytes are on the disk.
    virtual IoResult<> FlushFile(FileHandle file) = 0;
    // Closes the file; the handle is gone afterwards even when this fails.
    virtual IoResult<> CloseFile(FileHandle file) = 0;
    virtual IoResult<> RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Waits until the folder's entries (a rename into it) are on the disk.
    virtual IoResult<> FlushFolder(const std::filesystem::path& folder) = 0;

    // Takes an exclusive advisory lock on the file (created when missing) without waiting; fails with
    // IoErrorKind::InUse while another process holds it. The lock lasts until Unlock, or until the
    // process ends in whatever way: the operating system drops it on a crash or a kill too.
    virtual IoResult<LockHandle> TryLock(const std::filesystem::path& path) = 0;
    virtual void Unlock(LockHandle lock) = 0;
};

// The operating system's files, through POSIX calls.
class RealFileSystem : public FileSystem {
public:
    IoResult<std::string> ReadFile(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
    IoResult<> RemoveFile(const std::filesystem::path& path) override;
    IoResult<std::vector<std::string>> ListFiles(const std::filesystem::path& folder) override;
    IoResult<> CreateFolders(const std::filesystem::path& folder) override;

    IoResult<FileHandle> OpenForWrite(const std::filesystem::path& path) override;
    IoResult<std::size_t> WriteBytes(FileHandle file, std::string_view bytes) override;
    IoResult<> FlushFile(FileHandle file) override;
    IoResult<> CloseFile(FileHandle file) override;
    IoResult<> RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) override;
    IoResult<> FlushFolder(const std::filesystem::path& folder) override;
    IoResult<LockHandle> TryLock(const std::filesystem::path& path) override;
    void Unlock(LockHandle lock) override;
};

} // namespace platform
