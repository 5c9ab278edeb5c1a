/*
 * Turns a bundle label into parsed JSON content. Load looks the label up in the manifest and tries
 * the cached copy; failing that, Fetch reads the source's bytes whole and Advance counts them as
 * received at the set rate before they are checked. Finish and Fail are the two ends of a load,
 * and both mark it done. Loads under way stay in a list and successful ones in a map by label,
 * sharing the object the caller holds; a failed load is kept in neither, so asking again starts
 * afresh.
 */
#include "platform/DownloadableContent.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/Sha256.h"

#include <algorithm>

namespace platform {

bool IsBundleContentName(std::string_view name) {
    if (name.empty() || name.size() > 256) return false;
    std::size_t start = 0;
    // The loop also runs when start equals the size, so the empty part after a trailing slash is
    // checked too. "guns/Ak47.json" (14 characters) gives "guns", then "Ak47.json", and start
    // becomes 15, which ends it.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (!BundleManifest::IsPlainFileName(name.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

namespace {

std::string Describe(const BundleLoad& load, const BundleManifest::Entry& entry) {
    return "bundle '" + load.Label() + "' (" + entry.file + ")";
}

} // namespace

float BundleLoad::Progress() const {
    // Tested before the size, because a load served from the cache or failed before any fetch is
    // done with a size of 0. While loading, 300 of 1200 bytes gives 0.25.
    if (_done) return 1;
    if (_size == 0) return 0;
    return static_cast<float>(std::min(_received / static_cast<double>(_size), 1.0));
}

DownloadableContent::DownloadableContent(FileSystem& files, DataFolder& data,
                                         std::unique_ptr<BundleSource> source, double bytesPerSecond)
    : _files(files),
      _data(data),
      _source(std::move(source)),
      _bytesPerSecond(std::max(bytesPerSecond, 0.0)) {}

// A parsed manifest is kept and not replaced, which matters because loads hold pointers to its
// entries. A failure is not kept: the next call reads the source again.
const BundleManifest* DownloadableContent::Manifest() {
    if (_manifest) return &*_manifest;
    IoResult<std::string> text = _source->Read(ManifestFile);
    if (!text) {
        _manifestError = "the downloadable content cannot be read from " + _source->Describe() + ": " +
                         text.Error().message;
        return nullptr;
    }
    try {
        _manifest = BundleManifest::Parse(text.Value(), ManifestFile);
        _manifestError.clear();
    } catch (const ContentError& error) {
        _manifestError =
            "the downloadable content of " + _source->Describe() + " has a bad manifest: " + error.what();
        return nullptr;
    }
    return &*_manifest;
}

std::string DownloadableContent::CacheName(const BundleManifest::Entry& entry) const {
    return std::string(CacheFolder) + "/" + entry.file;
}

bool DownloadableContent::Matches(const BundleManifest::Entry& entry, std::string_view bytes) const {
    // The cheap size comparison comes first, so bytes of the wrong length are not hashed.
    return bytes.size() == entry.size && Sha256::Hex(bytes) == entry.sha256;
}

std::shared_ptr<BundleLoad> DownloadableContent::Load(std::string_view label) {
    if (auto loaded = _loaded.find(label); loaded != _loaded.end()) return loaded->second;
    for (const auto& load : _loading)
        if (load->Label() == label) return load;
    // The constructor is private and open to this class as a friend; std::make_shared could not
    // call it.
    auto load = std::shared_ptr<BundleLoad>(new BundleLoad(std::string(label)));
    const BundleManifest* manifest = Manifest();
    if (!manifest) {
        Fail(*load, _manifestError);
        return load;
    }
    load->_entry = manifest->Find(label);
    if (!load->_entry) {
        Fail(*load, "there is no bundle '" + std::string(label) + "' in the downloadable content");
        return load;
    }
    // A good copy in the cache needs no download; a damaged one is fetched again.
    IoResult<std::string> cached = _data.ReadText(CacheName(*load->_entry));
    // Finish can still fail here, when the bytes match the manifest but do not parse as a bundle.
    // The load then ends with that error and no download is tried.
    if (cached && Matches(*load->_entry, cached.Value())) {
        Finish(load, cached.Value(), true);
        return load;
    }
    if (cached) (void)_data.Remove(CacheName(*load->_entry));
    Fetch(*load);
    // A source that cannot be read fails the load inside Fetch, so only a load with bytes to count
    // joins the list.
    if (!load->IsDone()) _loading.push_back(load);
    return load;
}

// Starts one attempt. The source hands over all the bytes at once, and the progress that follows
// is paced against the manifest's size, not the length actually read. A second attempt sets the
// received count back to 0, so progress drops. A failed read ends the load without another try.
void DownloadableContent::Fetch(BundleLoad& load) {
    const BundleManifest::Entry& entry = *load._entry;
    ++load._attempts;
    IoResult<std::string> bytes = _source->Read(entry.file);
    if (!bytes) {
        Fail(load, Describe(load, entry) + " cannot be read from " + _source->Describe() + ": " +
                       bytes.Error().message);
        return;
    }
    load._bytes = std::move(bytes.Value());
    load._size = entry.size;
    load._received = 0;
}

void DownloadableContent::Advance(double seconds) {
    // A load that finishes here may start no other, so the list is walked as it stands.
    for (const std::shared_ptr<BundleLoad>& load : _loading) {
        if (load->IsDone()) continue;
        const double size = static_cast<double>(load->_size);
        // At 1000 bytes per second and 0.5 seconds a call, a bundle of 4000 bytes is complete
        // after eight calls. Negative time counts as 0, and a rate of 0 completes the transfer in
        // one call.
        load->_received = _bytesPerSecond > 0
                              ? std::min(load->_received + _bytesPerSecond * std::max(seconds, 0.0), size)
                              : size;
        if (load->_received < size) continue;
        const BundleManifest::Entry& entry = *load->_entry;
        if (Matches(entry, load->_bytes)) {
            // Moved out because Finish receives a view of these bytes, while both Finish and Fail
            // clear the load's own string.
            const std::string bytes = std::move(load->_bytes);
            Finish(load, bytes, false);
        } else if (load->_attempts < 2) {
            // The new attempt is paced from the start by later calls. If the read itself fails,
            // the load is done and leaves the list below.
            Fetch(*load);
        } else {
            Fail(*load, Describe(*load, entry) + " failed its check twice: the manifest gives " +
                            std::to_string(entry.size) + " bytes with SHA-256 " + entry.sha256 +
                            ", the download had " + std::to_string(load->_bytes.size()) +
                            " bytes with SHA-256 " + Sha256::Hex(load->_bytes));
        }
    }
    // Finished loads are taken out after the walk, since erasing inside it would invalidate the
    // loop's iterators.
    std::erase_if(_loading, [](const auto& load) { return load->IsDone(); });
}

// Builds the whole bundle before giving the load a result, so one bad name or a parse error leaves
// the result null. The cache is written only after parsing succeeds, and not when the bytes came
// from it.
void DownloadableContent::Finish(const std::shared_ptr<BundleLoad>& shared, std::string_view bytes,
                                 bool fromCache) {
    BundleLoad& load = *shared;
    const BundleManifest::Entry& entry = *load._entry;
    auto bundle = std::make_shared<Bundle>();
    try {
        const nlohmann::json root = nlohmann::json::parse(bytes);
        if (!root.is_object() || !root.contains("files") || !root["files"].is_object())
            throw ContentError(entry.file, "/files", "expected an object of content files by name");
        for (const auto& [name, content] : root["files"].items()) {
            if (!IsBundleContentName(name))
                throw ContentError(entry.file, (nlohmann::json::json_pointer("/files") / name).to_string(),
                                   "expected a relative content name of plain parts (\"guns/Ak47.json\")");
            // Each content file is copied into its own shared, constant object, so it outlives the
            // parsed document, which ends with this function.
            bundle->files.emplace(name, std::make_shared<const nlohmann::json>(content));
        }
    } catch (const nlohmann::json::exception& error) {
        Fail(load, Describe(load, entry) + " is not a valid bundle: " + error.what());
        return;
    } catch (const ContentError& error) {
        Fail(load, Describe(load, entry) + " is not a valid bundle: " + error.what());
        return;
    }
    if (!fromCache) {
        // A copy that cannot be kept is fetched again next time; this load has what it needs.
        (void)_data.WriteText(CacheName(entry), bytes);
    }
    load._bytes.clear();
    load._result = std::move(bundle);
    load._done = true;
    load._error.clear();
    _loaded[load.Label()] = shared;
}

// The size and the received count are left as they were, so a caller can still see how far the
// download got.
void DownloadableContent::Fail(BundleLoad& load, std::string problem) {
    load._error = std::move(problem);
    load._done = true;
    load._bytes.clear();
}

// Without a loaded bundle this reads and hashes the whole cached copy, so it costs more than a
// lookup. A load under way does not lower the answer: with no good cached copy it is the full size
// from the manifest.
IoResult<std::uint64_t> DownloadableContent::DownloadSize(std::string_view label) {
    const BundleManifest* manifest = Manifest();
    if (!manifest) return IoError{IoErrorKind::Failed, _manifestError};
    const BundleManifest::Entry* entry = manifest->Find(label);
    if (!entry)
        return IoError{IoErrorKind::Missing,
                       "there is no bundle '" + std::string(label) + "' in the downloadable content"};
    // A bundle in memory needs no download even if its cached file has gone.
    if (_loaded.contains(label)) return std::uint64_t{0};
    IoResult<std::string> cached = _data.ReadText(CacheName(*entry));
    return cached && Matches(*entry, cached.Value()) ? std::uint64_t{0} : entry->size;
}

// Bundles already loaded stay in memory and are still served. A file that cannot be removed is
// passed over and the rest are tried.
void DownloadableContent::ClearCache() {
    IoResult<std::filesystem::path> folder = _data.PathOf(CacheFolder);
    if (!folder) return;
    IoResult<std::vector<std::string>> cached = _files.ListFiles(folder.Value());
    if (!cached) return;
    for (const std::string& file : cached.Value()) (void)_files.RemoveFile(folder.Value() / file);
}

} // namespace platform
