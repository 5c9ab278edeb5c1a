#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// The list of downloadable bundles by label: for each, its file in the bundle source, its size and its
// SHA-256. Written as
//   {"bundles": {"Ak47": {"file": "ak47.bundle", "size": 18342, "sha256": "9f86d0...")}}}
// A file name is a plain name of letters, digits, '.', '_' and '-' that does not start with a '.', so
// that no label or manifest can reach outside the source or the cache.
class BundleManifest {
public:
    struct Entry {
        std::string file;
        std::uint64_t size = 0;
        std::string sha256; // 64 lower-case hexadecimal digits
    };

    // The largest bundle the game takes.
    static constexpr std::uint64_t MaxBundleSize = 256ull << 20;

    // Reads a manifest; throws a ContentError naming `file` and the place in it.
    static BundleManifest Parse(std::string_view text, const std::string& file);

    const Entry* Find(std::string_view label) const;
    const std::map<std::string, Entry, std::less<>>& Entries() const { return _entries; }

    static bool IsPlainFileName(std::string_view name);

private:
    std::map<std::string, Entry, std::less<>> _entries;
};

} // namespace platform
