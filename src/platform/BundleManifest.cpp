/*
 * Turns manifest text into a map from label to checked entry. Parse throws at the first thing
 * wrong, so a caller gets a wholly checked manifest or none. Errors carry a JSON pointer to the
 * offending place, and each field's type is tested before its value is read. Code that uses the
 * entries can therefore rely on the name, size and digest rules without testing them again.
 */
#include "platform/BundleManifest.h"

#include "platform/Error.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace platform {

// "ak47.bundle" passes; "../ak47" fails on its first character and "a/b" on the slash. The cast
// matters because isalnum is undefined for negative values, which a plain char may hold.
bool BundleManifest::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

BundleManifest BundleManifest::Parse(std::string_view text, const std::string& file) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw ContentError(file, "", std::string("not valid JSON: ") + error.what());
    }
    if (!root.is_object() || !root.contains("bundles") || !root["bundles"].is_object())
        throw ContentError(file, "/bundles", "expected an object of bundles by label");
    BundleManifest manifest;
    for (const auto& [label, node] : root["bundles"].items()) {
        // The pointer type escapes the label, so "a/b" is reported as "/bundles/a~1b" and not as
        // two levels.
        const std::string at = (nlohmann::json::json_pointer("/bundles") / label).to_string();
        if (label.empty()) throw ContentError(file, at, "a bundle needs a label");
        if (!node.is_object()) throw ContentError(file, at, "expected {\"file\", \"size\", \"sha256\"}");
        Entry entry;
        const auto name = node.find("file");
        // The order of the tests counts: the end iterator must not be dereferenced, nor a
        // non-string read as a string.
        if (name == node.end() || !name->is_string() || !IsPlainFileName(name->get<std::string>()))
            throw ContentError(file, at + "/file",
                               "expected a plain file name (letters, digits, '.', '_', '-')");
        entry.file = name->get<std::string>();
        const auto size = node.find("size");
        // The unsigned test turns away -1 and 1.5, which get would otherwise convert silently.
        // Zero is accepted, and so is exactly 268435456, the limit.
        if (size == node.end() || !size->is_number_unsigned() || size->get<std::uint64_t>() > MaxBundleSize)
            throw ContentError(file, at + "/size",
                               "expected the size in bytes, at most " + std::to_string(MaxBundleSize));
        entry.size = size->get<std::uint64_t>();
        const auto digest = node.find("sha256");
        // A missing or non-string digest leaves the field empty, so the length test below reports
        // it with the same message as a malformed one.
        if (digest != node.end() && digest->is_string()) entry.sha256 = digest->get<std::string>();
        const bool hex =
            entry.sha256.size() == 64 && std::all_of(entry.sha256.begin(), entry.sha256.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
            });
        if (!hex) throw ContentError(file, at + "/sha256", "expected 64 lower-case hexadecimal digits");
        // Compares with the entries accepted so far, so the error points at the later label and
        // names the earlier one.
        for (const auto& [other, known] : manifest._entries)
            if (known.file == entry.file)
                throw ContentError(file, at + "/file",
                                   "'" + entry.file + "' is the file of '" + other + "' too");
        manifest._entries.emplace(label, std::move(entry));
    }
    return manifest;
}

// Null for an unknown label. The result points into this manifest's map, so it must not outlive
// the manifest.
const BundleManifest::Entry* BundleManifest::Find(std::string_view label) const {
    auto found = _entries.find(label);
    return found == _entries.end() ? nullptr : &found->second;
}

} // namespace platform
