#pragma once

#include "platform/BundleManifest.h"
#include "platform/BundleSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DataFolder;

// A content name inside a bundle: a relative path of plain parts ("guns/Ak47.json").
bool IsBundleContentName(std::string_view name);

// The content files of one bundle by their content names ("guns/Ak47.json"). A bundle file is
//   {"files": {"guns/Ak47.json": {...the file's JSON...}, "materials/Steel.json": {...}}}
struct Bundle {
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> files;
};

// One label being loaded: its progress as a download reports it, then the bundle or what went wrong.
class BundleLoad {
public:
    const std::string& Label() const { return _label; }
    bool IsDone() const { return _done; }
    // 0 to 1 over the download; 1 once done, also when it failed.
    float Progress() const;
    std::uint64_t BytesToDownload() const { return _size; }
    std::uint64_t BytesDownloaded() const { return static_cast<std::uint64_t>(_received); }
    // Empty while loading and after success; otherwise says what failed, naming the label.
    const std::string& Error() const { return _error; }
    bool Succeeded() const { return _done && _error.empty(); }
    // The loaded bundle, null until it has succeeded.
    std::shared_ptr<const Bundle> Result() const { return _result; }

private:
    friend class DownloadableContent;
    explicit BundleLoad(std::string label) : _label(std::move(label)) {}

    std::string _label;
    bool _done = false;
    std::string _error;
    std::shared_ptr<const Bundle> _result;
    // The download under way.
    const BundleManifest::Entry* _entry = nullptr;
    std::string _bytes;
    std::uint64_t _size = 0;
    double _received = 0;
    int _attempts = 0;
};

// Downloadable content: bundles by label, fetched from a source into a cache in the player's data folder
// ("bundles/<file>") and checked against the manifest's size and SHA-256 before use. A cached copy that
// fails its check is fetched again; a download that fails its check is tried once more, then the load
// fails. Loads move on in Advance, once a frame, at the transfer rate a download would have.
class DownloadableContent {
public:
    static constexpr const char* ManifestFile = "manifest.json";
    static constexpr const char* CacheFolder = "bundles";

    // `bytesPerSecond` paces the transfers (0: each transfer finishes in the frame after it starts).
    DownloadableContent(FileSystem& files, DataFolder& data, std::unique_ptr<BundleSource> source,
                        double bytesPerSecond = 0);

    // Starts loading a label, or joins the load of it under way; a label loaded before is served again
    // from memory. A label the manifest does not list fails at once.
    std::shared_ptr<BundleLoad> Load(std::string_view label);
    // Bytes still to download for the label (0 when the cached copy is good); an error for a label that
    // is not listed or a source that cannot be read.
    IoResult<std::uint64_t> DownloadSize(std::string_view label);
    // Forgets a loaded bundle: the next Load reads it again.
    void Release(std::string_view label) { _loaded.erase(std::string(label)); }
    // Removes every file of the cache.
    void ClearCache();

    // Moves the loads under way on by `seconds` of real time.
    void Advance(double seconds);
    bool Busy() const { return !_loading.empty(); }

    // The manifest, read from the source on first use; an error message when it cannot be read.
    const BundleManifest* Manifest();
    const std::string& ManifestError() const { return _manifestError; }

private:
    std::string CacheName(const BundleManifest::Entry& entry) const;
    bool Matches(const BundleManifest::Entry& entry, std::string_view bytes) const;
    void Fail(BundleLoad& load, std::string problem);
    // Fetches the bundle's bytes from the source (again).
    void Fetch(BundleLoad& load);
    void Finish(const std::shared_ptr<BundleLoad>& load, std::string_view bytes, bool fromCache);

    FileSystem& _files;
    DataFolder& _data;
    std::unique_ptr<BundleSource> _source;
    double _bytesPerSecond;
    std::optional<BundleManifest> _manifest;
    std::string _manifestError;
    std::vector<std::shared_ptr<BundleLoad>> _loading;
    std::map<std::string, std::shared_ptr<BundleLoad>, std::less<>> _loaded;
};

} // namespace platform
