#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::string Reason(int error) { return std::strerror(error); }

IoError Failure(const std::filesystem::path& path, std::string_view step, const std::string& reason) {
    return {IoErrorKind::Failed, path.string() + ": " + std::string(step) + " failed: " + reason};
}

IoError Missing(const std::filesystem::path& path) {
    return {IoErrorKind::Missing, path.string() + ": no such file"};
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

} // namespace

IoResult<> FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    IoResult<> renamed = RenameOver(from, to);
    if (!renamed) return Failure(from, "rename to " + to.string(), renamed.Error().message);
    return {};
}

IoResult<> FileSystem::WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temporary = TemporaryPathFor(path);

    IoResult<FileHandle> opened = OpenForWrite(temporary);
    if (!opened) return Failure(path, "open", opened.Error().message);
    const FileHandle file = opened.Value();

    // Closes and removes the temporary file so that a failed write leaves nothing behind.
    auto fail = [&](std::string_view step, std::string reason, bool closed) -> IoError {
        if (!closed) (void)CloseFile(file);
        IoResult<> removed = RemoveFile(temporary);
        if (!removed && !removed.Error().IsMissing()) reason += " (and " + removed.Error().message + ")";
        return Failure(path, step, reason);
    };

    IoResult<std::size_t> written = WriteBytes(file, bytes);
    if (!written) return fail("write", written.Error().message, false);
    if (written.Value() != bytes.size())
        return fail("write",
                    "short write (" + std::to_string(written.Value()) + " of " +
                        std::to_string(bytes.size()) + " bytes)",
                    false);

    if (IoResult<> flushed = FlushFile(file); !flushed) return fail("flush", flushed.Error().message, false);
    if (IoResult<> closed = CloseFile(file); !closed) return fail("close", closed.Error().message, true);
    if (IoResult<> renamed = RenameOver(temporary, path); !renamed)
        return fail("rename", renamed.Error().message, true);

    // The rename is done: the temporary file is gone and the target holds the new bytes.
    if (IoResult<> flushed = FlushFolder(FolderOf(path)); !flushed) {
        IoError error = Failure(path, "folder flush", flushed.Error().message);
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
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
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
        if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

IoResult<> RealFileSystem::CreateFolders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return Failure(folder, "create folder", error.message());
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

IoResult<> RealFileSystem::FlushFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return IoError{IoErrorKind::Failed, Reason(errno)};
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!flushed) return IoError{IoErrorKind::Failed, Reason(error)};
    return {};
}

} // namespace platform
