/*
 * Packs loose JSON content into one bundle file per label and writes a manifest describing them.
 * For each label the listed files are read, parsed and nested under their names in one document,
 * whose size and digest are then recorded. The manifest is written after the bundles, so a new one
 * appears only once each bundle it names is on disk. The first failure throws, and bundles already
 * written stay in the folder.
 */
#include "platform/BundlePacker.h"

#include "platform/DownloadableContent.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Sha256.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr const char* ListFile = "bundles.json";

// "Ak 47" becomes "ak-47.bundle". Different labels can meet in one name ("a b" and "a-b"), which
// is why PackBundles compares names before writing.
std::string BundleFileOf(const std::string& label) {
    std::string file;
    for (char c : label)
        file += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : '-';
    return file + ".bundle";
}

} // namespace

BundleManifest PackBundles(FileSystem& files, const std::filesystem::path& contentRoot,
                           const nlohmann::json& list, const std::filesystem::path& outFolder) {
    if (!list.is_object() || !list.contains("bundles") || !list["bundles"].is_object())
        throw ContentError(ListFile, "/bundles", "expected an object of file lists by label");
    if (IoResult<> made = files.CreateFolders(outFolder); !made) throw Error(made.Error().message);
    nlohmann::json manifest = {{"bundles", nlohmann::json::object()}};
    for (const auto& [label, names] : list["bundles"].items()) {
        const std::string at = (nlohmann::json::json_pointer("/bundles") / label).to_string();
        if (!names.is_array() || names.empty())
            throw ContentError(ListFile, at, "expected a list of content files");
        nlohmann::json bundle = {{"files", nlohmann::json::object()}};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string where = at + "/" + std::to_string(i);
            // Checked before the name is joined to the content root, since the join itself would
            // accept an absolute path or one with "..".
            if (!names[i].is_string() || !IsBundleContentName(names[i].get<std::string>()))
                throw ContentError(ListFile, where,
                                   "expected a relative content file name (\"guns/Ak47.json\")");
            const std::string name = names[i].get<std::string>();
            IoResult<std::string> text = files.ReadFile(contentRoot / name);
            // A file that cannot be read is reported at its place in the list, whereas one that is
            // not valid JSON is reported under its own name.
            if (!text) throw ContentError(ListFile, where, text.Error().message);
            try {
                // Stored as a JSON value, not as text, so the bundle nests it directly. A name
                // listed twice just overwrites the same key.
                bundle["files"][name] = nlohmann::json::parse(text.Value());
            } catch (const nlohmann::json::parse_error& error) {
                throw ContentError(name, "", std::string("not valid JSON: ") + error.what());
            }
        }
        // Dumped once, and the same string is written, measured and hashed, so size and digest
        // match the file byte for byte. Object keys come out sorted, so the order of names in the
        // list does not change the bytes.
        const std::string bytes = bundle.dump();
        const std::string file = BundleFileOf(label);
        // Must come before the write, or the second bundle would replace the first one's file.
        for (const auto& [other, entry] : manifest["bundles"].items())
            if (entry["file"] == file)
                throw ContentError(ListFile, at,
                                   "its bundle file '" + file + "' is the file of '" + other + "' too");
        if (IoResult<> written = files.WriteFileAtomic(outFolder / file, bytes); !written)
            throw Error(written.Error().message);
        manifest["bundles"][label] = {{"file", file}, {"size", bytes.size()}, {"sha256", Sha256::Hex(bytes)}};
    }
    const std::string text = manifest.dump(2);
    if (IoResult<> written = files.WriteFileAtomic(outFolder / DownloadableContent::ManifestFile, text);
        !written)
        throw Error(written.Error().message);
    // Reading back the text just written puts it through the same rules a reader applies,
    // including those on labels, name length and bundle size that are not tested above.
    return BundleManifest::Parse(text, DownloadableContent::ManifestFile);
}

} // namespace platform
