#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Where downloadable content comes from: a folder shipped with the game, or (on a phone) a server. It
// serves the manifest and the bundle files the manifest names; names are plain file names, checked by
// the caller before they get here.
class BundleSource {
public:
    virtual ~BundleSource() = default;

    virtual IoResult<std::string> Read(std::string_view file) = 0;
    // Where it is, for messages ("the folder /opt/game/bundles").
    virtual std::string Describe() const = 0;
};

// Bundles in a folder of the file system.
class FolderBundleSource : public BundleSource {
public:
    FolderBundleSource(FileSystem& files, std::filesystem::path folder)
        : _files(files),
          _folder(std::move(folder)) {}

    IoResult<std::string> Read(std::string_view file) override { return _files.ReadFile(_folder / file); }
    std::string Describe() const override { return "the folder " + _folder.string(); }

private:
    FileSystem& _files;
    std::filesystem::path _folder;
};

} // namespace platform
