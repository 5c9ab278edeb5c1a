/*
 * Turns relative content names into parsed JSON documents and keeps them in a cache. Load asks the
 * cache before it resolves a path, so content given in memory wins over the disk and needs no file
 * there. Documents are shared and const: a pointer a caller holds stays valid after the cache is
 * cleared or the entry is replaced.
 */
#include "platform/ContentLibrary.h"

#include "platform/Error.h"

#include <fstream>
#include <sstream>

namespace platform {

std::filesystem::path ContentLibrary::Resolve(std::string_view file) const {
    const std::filesystem::path relative(file);
    if (file.empty() || relative.is_absolute())
        throw ContentError(std::string(file), "", "content paths are relative to the content folder");
    // The test is on the written parts, so even "guns/../a.json" is refused, although it would end
    // up inside the folder.
    for (const auto& part : relative)
        if (part == "..")
            throw ContentError(std::string(file), "", "content paths may not leave the content folder");
    return _root / relative;
}

void ContentLibrary::CheckFolder() const {
    const auto fail = [&](const std::string& problem) {
        throw Error("The content folder " + _root.string() + " " + problem);
    };
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(_root, error);
    // Tested before the error code, which the library may also set for a missing path; the other
    // order could lose this plainer message.
    if (status.type() == std::filesystem::file_type::not_found) fail("does not exist");
    if (error) fail("cannot be read: " + error.message());
    if (status.type() != std::filesystem::file_type::directory) fail("is not a folder");
    const std::filesystem::file_status scenes = std::filesystem::status(_root / "scenes", error);
    if (scenes.type() == std::filesystem::file_type::not_found) fail("has no scenes/ folder");
    if (error) fail("cannot be read: " + error.message());
    if (scenes.type() != std::filesystem::file_type::directory) fail("has a scenes/ that is not a folder");
}

bool ContentLibrary::Exists(std::string_view file) const {
    // Content given in memory counts as there.
    if (_cache.contains(file)) return true;
    std::error_code error;
    // An empty name is answered here because Resolve would throw for it; absolute names and names
    // with ".." still throw. The error code keeps a failed disk query from throwing, and it then
    // counts as not there.
    return !file.empty() && std::filesystem::is_regular_file(Resolve(file), error);
}

std::shared_ptr<const nlohmann::json> ContentLibrary::Load(std::string_view file) {
    if (auto cached = _cache.find(file); cached != _cache.end()) return cached->second;
    const std::filesystem::path path = Resolve(file);
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw ContentError(std::string(file), "", "file not found in " + _root.string());
    std::stringstream text;
    text << stream.rdbuf();
    if (stream.bad()) throw ContentError(std::string(file), "", "could not be read");
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& error) {
        // Rethrown as a ContentError so that the message names the content file, which the parser
        // does not know.
        throw ContentError(std::string(file), "", std::string("invalid JSON: ") + error.what());
    }
    auto loaded = std::make_shared<const nlohmann::json>(std::move(parsed));
    // Stored only after a successful parse, so a file that failed is read again at the next call.
    _cache.emplace(std::string(file), loaded);
    return loaded;
}

ObjectTemplate ContentLibrary::Template(std::string_view file) {
    return ObjectTemplate{Load(file), std::string(file), ""};
}

} // namespace platform
