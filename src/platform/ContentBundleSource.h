#pragma once

#include "platform/BundleSource.h"

#include <map>
#include <string>
#include <string_view>

namespace platform {

class ContentLibrary;

// The downloadable content packed on the spot from the content library, as the build packs it from
// the content folder: the same bundle files and manifest, but made from what the library holds now, a
// file given in memory (ContentLibrary::Put) included. For tests and tools that change content in memory.
class ContentBundleSource : public BundleSource {
public:
    explicit ContentBundleSource(ContentLibrary& content, std::string listFile = "bundles.json")
        : _content(content),
          _listFile(std::move(listFile)) {}

    IoResult<std::string> Read(std::string_view file) override;
    std::string Describe() const override { return "the bundles packed from " + _listFile; }

private:
    // Packs every bundle once, at the first read.
    void Pack();

    ContentLibrary& _content;
    std::string _listFile;
    bool _packed = false;
    std::string _error;
    std::map<std::string, std::string, std::less<>> _files;
};

} // namespace platform
