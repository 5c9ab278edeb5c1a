/*
 * Serves bundle files and their manifest from memory, packing all of them at the first Read. Pack
 * walks the list file, loads each named content file through the library, and records each
 * bundle's file name, size and hash in the manifest. If packing fails, Read answers with the kept
 * error text for any file.
 */
#include "platform/ContentBundleSource.h"

#include "platform/ContentLibrary.h"
#include "platform/DownloadableContent.h"
#include "platform/Error.h"
#include "platform/Sha256.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// As the build names them: the label in lower case, its characters that are not plain as '-'.
std::string BundleFileOf(const std::string& label) {
    // A label such as "Guns & Ammo" becomes "guns---ammo.bundle": the two spaces and the '&' each
    // turn into one '-'.
    std::string file;
    for (const char c : label)
        file += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : '-';
    return file + ".bundle";
}
} // namespace

void ContentBundleSource::Pack() {
    // Set before the work starts, so a failed pack is not tried again at the next read.
    _packed = true;
    try {
        // The reference outlives the returned pointer because the library's cache also holds the
        // document, and the loads below only add to that cache.
        const nlohmann::json& list = *_content.Load(_listFile);
        if (!list.is_object() || !list.contains("bundles") || !list["bundles"].is_object())
            throw ContentError(_listFile, "/bundles", "expected an object of file lists by label");
        nlohmann::json manifest = {{"bundles", nlohmann::json::object()}};
        for (const auto& [label, names] : list["bundles"].items()) {
            // The pointer type escapes the label for the error location, so "a/b" is reported as
            // /bundles/a~1b and not as two levels.
            const std::string at = (nlohmann::json::json_pointer("/bundles") / label).to_string();
            if (!names.is_array() || names.empty())
                throw ContentError(_listFile, at, "expected a list of content files");
            nlohmann::json bundle = {{"files", nlohmann::json::object()}};
            for (const nlohmann::json& name : names) {
                if (!name.is_string() || !IsBundleContentName(name.get<std::string>()))
                    throw ContentError(_listFile, at,
                                       "expected relative content file names (\"guns/Ak47.json\")");
                bundle["files"][name.get<std::string>()] = *_content.Load(name.get<std::string>());
            }
            // Size and hash are taken from the same string that Read later returns, so the
            // manifest matches the bundle byte for byte.
            const std::string bytes = bundle.dump();
            const std::string file = BundleFileOf(label);
            manifest["bundles"][label] = {
                {"file", file}, {"size", bytes.size()}, {"sha256", Sha256::Hex(bytes)}};
            _files[file] = bytes;
        }
        _files[DownloadableContent::ManifestFile] = manifest.dump(2);
    } catch (const Error& error) {
        _error = error.what();
        // Drops the bundles packed before the failure, so no partial set is kept.
        _files.clear();
    }
}

IoResult<std::string> ContentBundleSource::Read(std::string_view file) {
    if (!_packed) Pack();
    if (!_error.empty()) return IoError{IoErrorKind::Failed, _error};
    const auto found = _files.find(file);
    if (found == _files.end()) return IoError{IoErrorKind::Missing, "no file " + std::string(file)};
    return found->second;
}

} // namespace platform
