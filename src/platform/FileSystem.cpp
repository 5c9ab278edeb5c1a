/*
 * Reads, lists, locks and removes files through POSIX calls, and replaces a file's contents so
 * that a failed write does not leave a half-written target. FileSystem holds the order of the
 * steps: write a temporary file beside the target, flush it, close it, rename it over the target,
 * then flush the folder. The single steps are methods that RealFileSystem implements with system
 * calls. The write steps return bare reasons, which FileSystem wraps with the path and the step's
 * name, while the standalone operations put the path in themselves. TemporaryFileTarget goes the
 * other way, from a temporary file's name back to the name it was meant to replace.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Gives messages such as "a.json: write failed: No space left on device"; the kind starts as
// Failed, and a caller that needs another one changes it afterwards.
IoError Failure(const std::filesystem::path& path, std::string_view step, const std::string& reason) {
    return {IoErrorKind::Failed, path.string() + ": " + std::string(step) + " failed: " + reason};
}

IoError Missing(const std::filesystem::path& path) {
    return {IoErrorKind::Missing, path.string() + ": no such file"};
}

// A bare name such as "a.json" has an empty parent path, which cannot be opened as a folder, so it
// becomes ".".
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

constexpr std::string_view TemporarySuffix = ".tmp";
// Must match the "%08x" in TemporaryPathFor, or IsWriterTag would no longer recognise the names
// written there.
constexpr std::size_t RandomDigits = 8;

// Empty text is refused, so a tag with a missing part, such as "-0a1b2c3d-7", does not pass.
bool AllDigits(std::string_view text, std::string_view digits) {
    return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// "<process>-<random>-<count>": the process id tells the game's copies apart, the random part a process
// from an earlier one that had the same id, the count one write from another.
bool IsWriterTag(std::string_view tag) {
    // For "12-0a1b2c3d-7" the dashes are at 2 and 11, which leaves the eight characters from 3 as
    // the random part. Without a first dash, npos is carried into `second`, so one test covers
    // both.
    const std::size_t first = tag.find('-');
    const std::size_t second = first == std::string_view::npos ? first : tag.find('-', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view random = tag.substr(first + 1, second - first - 1);
    return AllDigits(tag.substr(0, first), "0123456789") && random.size() == RandomDigits &&
           AllDigits(random, "0123456789abcdef") && AllDigits(tag.substr(second + 1), "0123456789");
}

// The name extends the target's own, so both lie in the same folder; rename cannot move a file
// across file systems.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    // Drawn once per process; the atomic count below keeps names apart when several threads write
    // at the same time.
    static const std::uint32_t random = std::random_device{}();
    static std::atomic<unsigned long long> writes{0};
    char tag[64];
    std::snprintf(tag, sizeof tag, ".%ld-%08x-%llu", static_cast<long>(::getpid()), random, ++writes);
    std::filesystem::path temporary = path;
    temporary += tag;
    temporary += TemporarySuffix;
    return temporary;
}

} // namespace

// "a.json.12-0a1b2c3d-7.tmp" gives "a.json", and so does the untagged "a.json.tmp". A name whose
// last part is no writer tag loses only the suffix: "a.b.tmp" gives "a.b". Names with a slash, or
// with nothing left in front of the suffix, give nullopt.
std::optional<std::string> TemporaryFileTarget(std::string_view name) {
    if (!name.ends_with(TemporarySuffix) || name.find('/') != std::string_view::npos) return std::nullopt;
    std::string_view target = name.substr(0, name.size() - TemporarySuffix.size());
    if (const std::size_t dot = target.rfind('.');
        dot != std::string_view::npos && IsWriterTag(target.substr(dot + 1)))
        target = target.substr(0, dot);
    if (target.empty()) return std::nullopt;
    return std::string(target);
}

IoResult<> FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    IoResult<> renamed = RenameOver(from, to);
    if (!renamed) return Failure(from, "rename to " + to.string(), renamed.Error().message);
    return {};
}

IoResult<> FileSystem::WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temporary = TemporaryPathFor(path);

    IoResult<FileHandle> opened = OpenForWrite(temporary);
    // Nothing was opened here, so there is no temporary file to clean up through `fail`.
    if (!opened) return Failure(path, "open", opened.Error().message);
    const FileHandle file = opened.Value();

    // Closes and removes the temporary file so that a failed write leaves nothing behind.
    auto fail = [&](std::string_view step, std::string reason, bool closed) -> IoError {
        // `closed` means that the descriptor has been given up, even by a close that failed.
        // Closing it a second time could hit a file that another thread has since opened under the
        // same number.
        if (!closed) (void)CloseFile(file);
        IoResult<> removed = RemoveFile(temporary);
        if (!removed && !removed.Error().IsMissing()) reason += " (and " + removed.Error().message + ")";
        return Failure(path, step, reason);
    };

    IoResult<std::size_t> written = WriteBytes(file, bytes);
    if (!written) return fail("write", written.Error().message, false);
    // WriteBytes reports a short count as a success, so the comparison has to be made here, before
    // the target is replaced.
    if (written.Value() != bytes.size())
        return fail("write",
                    "short write (" + std::to_string(written.Value()) + " of " +
                        std::to_string(bytes.size()) + " bytes)",
                    false);

    // The flush must come before the rename: otherwise a crash could leave the target's name on a
    // file whose bytes never reached the disk.
    if (IoResult<> flushed = FlushFile(file); !flushed) return fail("flush", flushed.Error().message, false);
    if (IoResult<> closed = CloseFile(file); !closed) return fail("close", closed.Error().message, true);
    if (IoResult<> renamed = RenameOver(temporary, path); !renamed)
        return fail("rename", renamed.Error().message, true);

    // The rename is done: the temporary file is gone and the target holds the new bytes.
    if (IoResult<> flushed = FlushFolder(FolderOf(path)); !flushed) {
        IoError error = Failure(path, "folder flush", flushed.Error().message);
        // Sets this case apart from Failed: the new contents are in place, but a crash might still
        // undo the rename.
        error.kind = IoErrorKind::Unflushed;
        return error;
    }
    return {};
}

IoResult<std::string> RealFileSystem::ReadFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Missing(path);
        return Failure(path, "read", Reason(errno));
    }
    std::string bytes;
    struct stat info {};
    // The size is only a hint for the allocation; the loop reads until the end, so a file that
    // grows meanwhile or reports size zero is still read whole.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return Failure(path, "read", Reason(error));
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return bytes;
}

bool RealFileSystem::Exists(const std::filesystem::path& path) {
    std::error_code error;
    // An error while looking, such as a folder that may not be searched, counts as false.
    return std::filesystem::exists(path, error);
}

IoResult<> RealFileSystem::RemoveFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0) return {};
    if (errno == ENOENT) return Missing(path);
    return Failure(path, "remove", Reason(errno));
}

IoResult<std::vector<std::string>> RealFileSystem::ListFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory) return Missing(folder);
        return Failure(folder, "list", error.message());
    }
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : entries) {
        std::error_code typeError;
        // Folders and entries whose type cannot be read are left out; a link to a regular file is
        // kept, as the check follows links.
        if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

IoResult<> RealFileSystem::CreateFolders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Failure(folder, "create folder", error.message());
    // Confirms that a folder really is there, since create_directories may have had nothing to
    // create.
    if (!std::filesystem::is_directory(folder, error))
        return Failure(folder, "create folder", "not a folder");
    return {};
}

IoResult<FileHandle> RealFileSystem::OpenForWrite(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return IoError{IoErrorKind::Failed, Reason(errno)};
    return FileHandle{fd};
}

IoResult<std::size_t> RealFileSystem::WriteBytes(FileHandle file, std::string_view bytes) {
    // write() may take fewer bytes than asked (a signal, a full disk); keep going until it takes none.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(file.id, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return IoError{IoErrorKind::Failed, Reason(errno)};
        }
        if (count == 0) break;
        // If 6 of 10 bytes are taken, the next round offers the remaining 4 from offset 6.
        done += static_cast<std::size_t>(count);
    }
    return done;
}

IoResult<> RealFileSystem::FlushFile(FileHandle file) {
    if (::fsync(file.id) != 0) return IoError{IoErrorKind::Failed, Reason(errno)};
    return {};
}

IoResult<> RealFileSystem::CloseFile(FileHandle file) {
    // Not retried on EINTR: on Linux the descriptor is released either way.
    if (::close(file.id) != 0) return IoError{IoErrorKind::Failed, Reason(errno)};
    return {};
}

IoResult<> RealFileSystem::RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return IoError{IoErrorKind::Failed, Reason(errno)};
    return {};
}

// Syncing the folder makes the renamed entry itself durable; syncing the file covers only its
// contents.
IoResult<> RealFileSystem::FlushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoError{IoErrorKind::Failed, Reason(errno)};
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!flushed) return IoError{IoErrorKind::Failed, Reason(error)};
    return {};
}

IoResult<LockHandle> RealFileSystem::TryLock(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder the game may only read: a lock file already there can still be locked.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure(path, "lock", Reason(errno));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. The lock belongs
    // to this open of the file, so the descriptor must stay open for as long as the lock is
    // needed.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return IoError{IoErrorKind::InUse, path.string() + ": locked by another process"};
        return Failure(path, "lock", Reason(error));
    }
    return LockHandle{fd};
}

// The lock file itself stays on disk, ready for the next TryLock; a negative id is ignored.
void RealFileSystem::Unlock(LockHandle lock) {
    // Closing the only descriptor of the file drops its lock.
    if (lock.id >= 0) ::close(lock.id);
}

} // namespace platform
