#pragma once

#include "core/ClassWide.h"
#include "core/Singleton.h"
#include "platform/DownloadableContent.h"
#include "platform/FileSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class BundleSource;
class ComponentRegistry;
class Engine;
} // namespace platform

// The game's gateway to downloadable content: gun templates and what they draw with, by label. It
// remembers which labels were ever asked for, hands loads back when no one holds them any more, and
// clears the content cache once per game version. The bundles come from the folder the build packs them
// into, unless a test or tool gives another source. Content:
//   {"type": "BundleManager", "bytesPerSecond": 0}   (0: a transfer takes no time)
class BundleManager : public Singleton<BundleManager> {
public:
    static constexpr const char* CleanCacheKey = "CleanBundleCache_4.5.5";
    static constexpr const char* DownloadedKeyPrefix = "Bundle_";

    using SourceFactory = std::function<std::unique_ptr<platform::BundleSource>(platform::Engine&)>;
    // Where the bundles of managers created from now on in this run come from; empty: the build's folder.
    static void UseSource(SourceFactory factory) { _sourceFactory.Get() = std::move(factory); }

    // Starts loading the bundle under `label` (or joins the load under way) and marks the label as asked
    // for. Every load is handed back with Release(label) once it is no longer needed.
    std::shared_ptr<platform::BundleLoad> LoadAsset(const std::string& label);
    // One holder fewer: the bundle is forgotten once no one holds it.
    void Release(const std::string& label);
    // Bytes still to download for the label (0 when the cached copy is good), or why it cannot be told.
    platform::IoResult<std::uint64_t> GetDownloadSize(std::string_view name);
    static bool DidDownloadBefore(std::string_view name);

    // Loads held, by label.
    const std::map<std::string, int, std::less<>>& Held() const { return _held; }
    platform::DownloadableContent& Content() { return *_content; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnInit() override;
    void Update() override;

private:
    static inline ClassWide<SourceFactory> _sourceFactory;

    double _bytesPerSecond = 0;
    std::unique_ptr<platform::DownloadableContent> _content;
    std::map<std::string, int, std::less<>> _held;
};
