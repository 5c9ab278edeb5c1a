/*
 * Runs the gun manager and the bundle manager together through fetches, restarts and drops, and
 * checks the reads from the bundle source, the cached file and the number of guns holding a
 * bundle. Bundle reads go through a wrapping source that counts them and can damage one file. The
 * count and the damaged file's name sit in a log shared by fixture and source, so they outlive a
 * Restart, while the managers must be started again. Changes to the catalogue, preferences or
 * damaged file are made before StartManagers, so the new managers meet them.
 */
#include "menu/GunsManager.h"

#include "menu/BundleManager.h"
#include "persistence/PrefManager.h"
#include "platform/BundleSource.h"
#include "platform/ContentBundleSource.h"
#include "platform/FileSystem.h"
#include "platform/Preferences.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

using ::testing::HasSubstr;

// What the bundle source was asked for, kept across restarts of the game.
struct SourceLog {
    // Counts attempts, failed ones included, and goes on counting over a Restart. A bundle taken
    // from the cache folder adds nothing.
    int bundleReads = 0;
    std::string spoiledFile; // a bundle file served with one byte changed
};

// The build's packed bundles, or bundles packed from the content in memory, counted and maybe spoiled.
class WatchedSource : public platform::BundleSource {
public:
    WatchedSource(std::unique_ptr<platform::BundleSource> inner, std::shared_ptr<SourceLog> log)
        : _inner(std::move(inner)),
          _log(std::move(log)) {}

    platform::IoResult<std::string> Read(std::string_view file) override {
        platform::IoResult<std::string> bytes = _inner->Read(file);
        // The manifest passes uncounted and unchanged, so the count stands for bundles alone and
        // the sizes and checks in it stay right.
        if (file == platform::DownloadableContent::ManifestFile) return bytes;
        ++_log->bundleReads;
        // Flips the lowest bit of the middle byte, so '{' (0x7B) would become 'z' (0x7A). The
        // length stays the same, and a repeated read is damaged in the same way, which makes a
        // second attempt fail too.
        if (bytes && file == _log->spoiledFile) bytes.Value()[bytes.Value().size() / 2] ^= 1;
        return bytes;
    }
    std::string Describe() const override { return _inner->Describe(); }

private:
    std::unique_ptr<platform::BundleSource> _inner;
    std::shared_ptr<SourceLog> _log;
};

// Gives each gun just a name, an id and a bundle label, leaving the rest to the catalogue's
// defaults. Two ids may carry the same label, which is how guns come to share a bundle.
nlohmann::json Catalogue(std::initializer_list<std::pair<const char*, const char*>> idsAndLabels) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, label] : idsAndLabels)
        list.push_back({{"_name", std::string("Gun ") + id}, {"_id", id}, {"_gunPrefab", label}});
    return {{"_gunDetailsList", list}};
}

class GunsManagerTest : public EngineTest {
protected:
    // The two managers as a scene holds them; `bytesPerSecond` 0: transfers take no time.
    void StartManagers(double bytesPerSecond = 0, bool fromContent = false) {
        // The factory holds its own shared pointer to the log, so sources made after a restart go
        // on writing to the same one. It is set before the manager's object is made below.
        BundleManager::UseSource([log = log, fromContent](platform::Engine& e) {
            // Bundles packed from the content follow what a test has put into the engine's
            // content; the build's folder knows nothing of such changes.
            std::unique_ptr<platform::BundleSource> inner;
            if (fromContent)
                inner = std::make_unique<platform::ContentBundleSource>(e.Content());
            else
                inner = std::make_unique<platform::FolderBundleSource>(e.Files(), AF_DEFAULT_BUNDLE_DIR);
            return std::make_unique<WatchedSource>(std::move(inner), log);
        });
        Make({{"name", "BundleManager"},
              {"components", {{{"type", "BundleManager"}, {"bytesPerSecond", bytesPerSecond}}}}});
        Make({{"name", "GunsManager"}, {"components", {{{"type", "GunsManager"}}}}});
    }
    void Make(const nlohmann::json& node) {
        engine->Instantiate(
            platform::ObjectTemplate{std::make_shared<const nlohmann::json>(node), "test", ""});
    }
    GunsManager& Guns() const { return *GunsManager::Instance(); }
    BundleManager& Bundles() const { return *BundleManager::Instance(); }
    int Held(const std::string& label) const {
        // A label missing from the map counts as 0, so one check covers a bundle let go and one
        // not held at all.
        const auto held = Bundles().Held().find(label);
        return held == Bundles().Held().end() ? 0 : held->second;
    }
    // The cached copy of the rifle's bundle in the data folder.
    std::filesystem::path CachedRifle() const { return dataFolder.Path() / "bundles" / "ak47.bundle"; }
    static std::uint64_t RifleBundleSize() {
        std::ifstream manifest(std::filesystem::path(AF_DEFAULT_BUNDLE_DIR) / "manifest.json");
        return nlohmann::json::parse(manifest)["bundles"]["Ak47"]["size"].get<std::uint64_t>();
    }
    // Steps until the task's load has ended (at most ten seconds).
    void StepUntilLoaded(const GunDetailsTask& task) {
        for (int i = 0; i < 100 && task.IsLoading(); ++i) Step();
        // A failed ASSERT leaves just this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_FALSE(task.IsLoading());
    }

    std::shared_ptr<SourceLog> log = std::make_shared<SourceLog>();
};

TEST_F(GunsManagerTest, TheFirstFetchIsCheckedCachedAndRememberedAndTheNextRunTakesTheCachedCopy) {
    StartManagers();
    EXPECT_FALSE(BundleManager::DidDownloadBefore("Ak47"));
    const auto task = Guns().GetGun("ak47");
    ASSERT_TRUE(task);
    // With transfers that take no time the load is over before GetGun returns, so no step is
    // needed.
    EXPECT_FALSE(task->IsLoading());
    EXPECT_EQ(task->Error(), "");
    EXPECT_EQ(task->GunPrefab().file, "guns/Ak47.json");
    EXPECT_EQ(task->GunDetails().Id(), "ak47");
    EXPECT_EQ(log->bundleReads, 1);
    EXPECT_TRUE(std::filesystem::exists(CachedRifle()));
    EXPECT_TRUE(BundleManager::DidDownloadBefore("Ak47"));
    EXPECT_EQ(Bundles().GetDownloadSize("Ak47").Value(), 0u);
    EXPECT_EQ(Guns().GetGun("ak47"), task) << "a gun in use keeps its task";

    Restart();
    StartManagers();
    const auto again = Guns().GetGun("ak47");
    EXPECT_EQ(again->Error(), "");
    EXPECT_TRUE(again->GunPrefab());
    EXPECT_EQ(log->bundleReads, 1) << "the cached copy was good";
}

TEST_F(GunsManagerTest, ADamagedCopyIsFetchedAgainAndWhatCannotBeLoadedFailsThatGunClearly) {
    StartManagers();
    // This first load is there to fill the cache and bring the read count to 1; the refetch below
    // makes it 2.
    Guns().GetGun("ak47");
    Restart();
    // The replacement is still well-formed JSON, so being readable is not enough for a cached copy
    // to be accepted.
    std::ofstream(CachedRifle(), std::ios::trunc) << "{\"files\": {}}";
    StartManagers();
    const auto refetched = Guns().GetGun("ak47");
    EXPECT_EQ(refetched->Error(), "");
    EXPECT_TRUE(refetched->GunPrefab());
    EXPECT_EQ(log->bundleReads, 2);

    struct Case {
        const char* name;
        const char* label;
        bool spoilDownload;
        const char* error;
    };
    const Case cases[] = {
        {"label not in the manifest", "NoSuchBundle", false, "there is no bundle 'NoSuchBundle'"},
        {"download damaged twice", "Ak47", true, "failed its check twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Without this a good cached copy could serve the gun, and the damaged download would not
        // be read.
        std::filesystem::remove(CachedRifle());
        log->spoiledFile = c.spoilDownload ? "ak47.bundle" : "";
        engine->Content().Put(GunsScriptable::File, Catalogue({{"gun", c.label}}));
        StartManagers();
        const auto task = Guns().GetGun("gun");
        // A gun in the catalogue gets a task even when its bundle cannot be loaded, and the task
        // carries the error. A null task is for an id the catalogue lacks.
        ASSERT_TRUE(task);
        StepUntilLoaded(*task);
        EXPECT_FALSE(task->GunPrefab());
        EXPECT_THAT(task->Error(), HasSubstr("The Gun gun could not be loaded"));
        EXPECT_THAT(task->Error(), HasSubstr(c.error));
        // A failed gun is removed like a loaded one, and after one more step nothing may still
        // hold its label.
        Guns().RemoveGun("gun");
        Step();
        EXPECT_EQ(Held(c.label), 0);
    }
}

TEST_F(GunsManagerTest, TheCacheIsClearedOnceForThisVersion) {
    StartManagers();
    Guns().GetGun("ak47");
    EXPECT_EQ(PrefManager::GetString(BundleManager::CleanCacheKey), "1");
    Restart();
    StartManagers();
    EXPECT_TRUE(std::filesystem::exists(CachedRifle())) << "cleared again";

    // A player coming from an older version has no mark yet: what that version downloaded goes.
    Restart();
    engine->Prefs().DeleteKey(BundleManager::CleanCacheKey);
    StartManagers();
    // No gun has been asked for since the restart, so nothing could have put the file back before
    // this check.
    EXPECT_FALSE(std::filesystem::exists(CachedRifle()));
    EXPECT_EQ(PrefManager::GetString(BundleManager::CleanCacheKey), "1");
}

TEST_F(GunsManagerTest, AGunDroppedWhileLoadingIsTakenBackOrLetGoTheFrameAfterItsLoadEnds) {
    // The rate follows from the bundle's size: 1,000,000 bytes would give 2,000,000 a second. The
    // load then lasts over several steps, which leaves room to drop the gun midway.
    StartManagers(static_cast<double>(RifleBundleSize()) / 0.5); // half a second of download
    EXPECT_EQ(Guns().GetGun("no-such-gun"), nullptr);

    const auto task = Guns().GetGun("ak47");
    ASSERT_TRUE(task->IsLoading());
    Guns().RemoveGun("ak47");
    EXPECT_EQ(Guns().InUse(), 0u);
    EXPECT_EQ(Guns().Waiting(), 1u);
    // Asked for again before the load ends: the same task, the same load.
    EXPECT_EQ(Guns().GetGun("ak47"), task);
    EXPECT_EQ(Guns().Waiting(), 0u);
    Guns().LoadGun("ak47"); // in use already: nothing
    StepUntilLoaded(*task);
    EXPECT_TRUE(task->GunPrefab());
    EXPECT_EQ(log->bundleReads, 1);
    // Two GetGun calls and a LoadGun still make one hold, so a single RemoveGun is enough to free
    // the bundle.
    EXPECT_EQ(Held("Ak47"), 1);

    // A loaded gun goes at once.
    Guns().RemoveGun("ak47");
    EXPECT_EQ(Held("Ak47"), 0);
    // The test's own pointer keeps the task alive, but the task gives up its template when the gun
    // goes.
    EXPECT_FALSE(task->GunPrefab());

    // Dropped while loading (fetched anew, the cached copy gone): held until the frame after its load
    // ends, then let go.
    std::filesystem::remove(CachedRifle());
    Guns().LoadGun("ak47");
    const auto second = Guns().GetGun("ak47");
    ASSERT_TRUE(second->IsLoading());
    Guns().RemoveGun("ak47");
    while (second->IsLoading()) Step();
    // The load has ended but the hold is still there; the next step releases it.
    EXPECT_EQ(Held("Ak47"), 1);
    EXPECT_EQ(Guns().Waiting(), 1u);
    Step();
    EXPECT_EQ(Held("Ak47"), 0);
    EXPECT_EQ(Guns().Waiting(), 0u);
}

TEST_F(GunsManagerTest, GunsSharingABundleHoldItTogetherAndAFailedLoadHoldsUpNoOther) {
    // A second label for the same bundle entry gives a bundle that can be damaged by itself. It
    // exists just in the engine's content, hence the source packed from content below.
    nlohmann::json bundles = *engine->Content().Load("bundles.json");
    bundles["bundles"]["Ak47b"] = bundles["bundles"]["Ak47"];
    engine->Content().Put("bundles.json", bundles);
    engine->Content().Put(GunsScriptable::File,
                          Catalogue({{"bad", "Ak47b"}, {"one", "Ak47"}, {"two", "Ak47"}}));
    log->spoiledFile = "ak47b.bundle";
    StartManagers(static_cast<double>(RifleBundleSize()) / 0.3, true);

    const auto bad = Guns().GetGun("bad");
    const auto one = Guns().GetGun("one");
    const auto two = Guns().GetGun("two");
    StepUntilLoaded(*bad);
    StepUntilLoaded(*one);
    EXPECT_THAT(bad->Error(), HasSubstr("failed its check twice"));
    EXPECT_EQ(one->GunPrefab().file, "guns/Ak47.json");
    // Holds are counted by gun: two guns on one label make 2, and the bundle goes when the second
    // is removed.
    EXPECT_EQ(Held("Ak47"), 2);
    Guns().RemoveGun("one");
    EXPECT_EQ(Held("Ak47"), 1) << "the other gun still holds the bundle";
    EXPECT_TRUE(two->GunPrefab());
    Guns().RemoveGun("two");
    EXPECT_EQ(Held("Ak47"), 0);
    Guns().RemoveGun("bad");
    EXPECT_EQ(Held("Ak47b"), 0);

    // Both dropped while loading, one to fail and one to load: each goes once its load ends, and the
    // failed one does not stay in the waiting list for good.
    std::filesystem::remove(CachedRifle());
    Guns().LoadGun("bad");
    Guns().LoadGun("one");
    ASSERT_TRUE(Guns().GetGun("bad")->IsLoading());
    ASSERT_TRUE(Guns().GetGun("one")->IsLoading());
    Guns().RemoveGun("bad");
    Guns().RemoveGun("one");
    EXPECT_EQ(Guns().Waiting(), 2u);
    // The limit of 100 steps ends the loop even if an entry is stuck, and the check after it then
    // reports the failure.
    for (int i = 0; i < 100 && Guns().Waiting() > 0; ++i) Step();
    EXPECT_EQ(Guns().Waiting(), 0u);
    EXPECT_EQ(Held("Ak47"), 0);
    EXPECT_EQ(Held("Ak47b"), 0);
}

} // namespace
