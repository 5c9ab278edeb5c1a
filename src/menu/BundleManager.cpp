/*
 * Stands between the game and the store of downloadable bundles. OnInit builds the store,
 * LoadAsset starts loads and counts holders by label, Release counts them down, and Update gives
 * running transfers their time. The marks of labels asked for live in PrefManager, so
 * DidDownloadBefore needs no manager.
 */
#include "menu/BundleManager.h"

#include "persistence/PrefManager.h"
#include "platform/BundleSource.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

void BundleManager::OnInit() {
    Singleton<BundleManager>::OnInit();
    platform::Engine& engine = Engine();
    const SourceFactory& factory = _sourceFactory.Get();
    // An empty factory means the bundle folder of the build.
    std::unique_ptr<platform::BundleSource> source =
        factory ? factory(engine)
                : std::make_unique<platform::FolderBundleSource>(engine.Files(), AF_DEFAULT_BUNDLE_DIR);
    _content = std::make_unique<platform::DownloadableContent>(engine.Files(), engine.Data(),
                                                               std::move(source), _bytesPerSecond);
    // Once per game version the content downloaded by older versions goes.
    if (!PrefManager::HasKey(CleanCacheKey)) {
        // The version is part of the key's name, so a new name is not found and leads to one
        // clearing.
        PrefManager::SetString(CleanCacheKey, "1");
        _content->ClearCache();
    }
}

std::shared_ptr<platform::BundleLoad> BundleManager::LoadAsset(const std::string& label) {
    // Marked before the load starts: the mark says that the label was asked for, not that its
    // download succeeded.
    PrefManager::SetBool(DownloadedKeyPrefix + label, true);
    std::shared_ptr<platform::BundleLoad> load = _content->Load(label);
    // Each call counts, even one that joins a running load, so two calls need two releases.
    ++_held[label];
    // Unpaced, a transfer has nothing to wait for: it is done in this frame.
    if (_bytesPerSecond <= 0 && !load->IsDone()) _content->Advance(0);
    return load;
}

void BundleManager::Release(const std::string& label) {
    const auto held = _held.find(label);
    // A label no one holds is ignored, so the count cannot go below zero.
    if (held == _held.end()) return;
    // From 2 holders to 1 the bundle stays; at 0 the entry goes and the store is told.
    if (--held->second > 0) return;
    _held.erase(held);
    _content->Release(label);
}

platform::IoResult<std::uint64_t> BundleManager::GetDownloadSize(std::string_view name) {
    return _content->DownloadSize(name);
}

bool BundleManager::DidDownloadBefore(std::string_view name) {
    return PrefManager::GetBool(DownloadedKeyPrefix + std::string(name), false);
}

// Does nothing before OnInit has made the store or while no transfer is under way.
void BundleManager::Update() {
    // Real time: a download does not slow down with the game.
    if (_content && _content->Busy()) _content->Advance(Engine().Clock().UnscaledDeltaTime());
}

void BundleManager::WriteState(nlohmann::json& state) const {
    Singleton<BundleManager>::WriteState(state);
    state["Held"] = _held;
}

void BundleManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<BundleManager>("BundleManager",
                                     [](BundleManager& manager, platform::FieldReader& fields) {
                                         fields.Read("bytesPerSecond", manager._bytesPerSecond);
                                         // Written as a negation so that NaN is refused too.
                                         if (!(manager._bytesPerSecond >= 0))
                                             fields.Fail("bytesPerSecond", "must be 0 or more");
                                     });
}
