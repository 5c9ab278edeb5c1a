#pragma once

#include "platform/ObjectTemplate.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace platform {

// The game's content folder: JSON files by relative path ("guns/ak47.json"), parsed once and kept.
class ContentLibrary {
public:
    explicit ContentLibrary(std::filesystem::path root) : _root(std::move(root)) {}

    const std::filesystem::path& Root() const { return _root; }
    // Fails with an Error naming the folder when it is missing, is no folder or holds no scenes/ folder:
    // checked once at start, so that a wrong --content-dir is not reported as a missing scene.
    void CheckFolder() const;
    bool Exists(std::string_view file) const;
    // Fails with a ContentError naming the file when it is missing, unreadable or not valid JSON.
    std::shared_ptr<const nlohmann::json> Load(std::string_view file);
    ObjectTemplate Template(std::string_view file);
    void ClearCache() {
        _cache.clear();
        ++_generation;
    }
    // Content given in memory (a test's or a fuzzer's variant of a file): later loads of `file` read this.
    void Put(std::string file, nlohmann::json content) {
        _cache[std::move(file)] = std::make_shared<const nlohmann::json>(std::move(content));
        ++_generation;
    }
    // Counts the times loaded content was replaced or forgotten: what was built from content of an
    // older generation may not match the files any more.
    std::uint64_t Generation() const { return _generation; }

private:
    std::filesystem::path Resolve(std::string_view file) const;

    std::filesystem::path _root;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> _cache;
    std::uint64_t _generation = 0;
};

} // namespace platform
