/*
 * Runs downloadable bundles through their whole life: packing, the manifest, download, check,
 * cache and loading. The fixture writes bundles and a manifest into a source folder, and Start
 * builds a fresh DownloadableContent over it, while the data folder with the cache outlives each
 * start. Load only begins a download; Advance moves it on, so tests call the two in turn and look
 * at the load in between. CountingSource stands between the folder and the content to count reads
 * and damage transfers. The SHA-256 that guards each bundle is checked first against known
 * digests.
 */
#include "platform/DownloadableContent.h"

#include "platform/BundlePacker.h"
#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/Sha256.h"

#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace platform {
namespace {

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(Sha256::Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256::Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million 'a's, fed in uneven pieces across the block boundaries.
    Sha256 hash;
    // 999 is not a multiple of the 64-byte block, so the pieces end at shifting places within a
    // block.
    const std::string piece(999, 'a');
    for (int i = 0; i < 1001; ++i) hash.Add(piece);
    // 1001 pieces of 999 make 999,999 bytes, which leaves a single one to add.
    hash.Add(std::string(1000000 - 999 * 1001, 'a'));
    std::string hex;
    for (std::uint8_t byte : hash.Finish()) {
        static constexpr char Digits[] = "0123456789abcdef";
        // The high half of the byte comes first, in lower case, to match the expected text.
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    EXPECT_EQ(hex, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// A bundle source folder made by the test, whose reads it can count and spoil.
class CountingSource : public BundleSource {
public:
    CountingSource(FileSystem& files, std::filesystem::path folder) : _folder(files, std::move(folder)) {}

    IoResult<std::string> Read(std::string_view file) override {
        // Counts the attempt before reading, so failed reads count as well.
        ++reads;
        IoResult<std::string> bytes = _folder.Read(file);
        // The manifest is left intact, so that the damage shows in the check of a bundle and not
        // in the reading of the list.
        if (bytes && spoil && file != DownloadableContent::ManifestFile) spoil(bytes.Value());
        return bytes;
    }
    std::string Describe() const override { return _folder.Describe(); }

    int reads = 0;
    std::function<void(std::string&)> spoil;

private:
    FolderBundleSource _folder;
};

class DownloadableContentTest : public ::testing::Test {
protected:
    // Gives each test one good bundle of two files. The folders and the manifest object are
    // members with initialisers, so they are ready before this body runs.
    DownloadableContentTest() {
        std::filesystem::create_directories(sourceFolder);
        AddBundle(
            "Ak47", "ak47.bundle",
            R"({"files": {"guns/Ak47.json": {"name": "Gun_ak47"}, "materials/Steel.json": {"name": "Steel"}}})");
        WriteManifest();
    }

    // Records the true size and digest of the bytes, even if they are no valid bundle, so that
    // such a bundle passes the transfer check and fails only when it is read. The manifest changes
    // in memory only; call WriteManifest afterwards to put it in the folder.
    void AddBundle(const std::string& label, const std::string& file, const std::string& bytes) {
        std::ofstream(sourceFolder / file, std::ios::binary) << bytes;
        manifest["bundles"][label] = {{"file", file}, {"size", bytes.size()}, {"sha256", Sha256::Hex(bytes)}};
    }
    void WriteManifest() { std::ofstream(sourceFolder / "manifest.json") << manifest.dump(); }

    // The game's downloadable content on the data folder, as a new start of the game has it.
    DownloadableContent& Start(double bytesPerSecond = 0) {
        // The content takes ownership of the source and a plain pointer is kept for the test. Each
        // call replaces both, so the read count starts at zero and any spoil function set earlier
        // is gone.
        auto counting = std::make_unique<CountingSource>(files, sourceFolder);
        source = counting.get();
        content = std::make_unique<DownloadableContent>(files, data, std::move(counting), bytesPerSecond);
        return *content;
    }

    // A failed load is finished, has no result and carries a message; the part may be any piece of
    // that message.
    static void ExpectError(const BundleLoad& load, const std::string& part) {
        EXPECT_TRUE(load.IsDone());
        EXPECT_FALSE(load.Succeeded());
        EXPECT_EQ(load.Result(), nullptr);
        EXPECT_THAT(load.Error(), ::testing::HasSubstr(part));
    }

    // The order of these members matters: the data folder uses the file system and the temporary
    // path declared above it, and on destruction the content goes before the folder it works in.
    RealFileSystem files;
    TemporaryFolder temporary{"armory-forge-dlc"};
    std::filesystem::path sourceFolder = temporary.Path() / "source";
    DataFolder data{files, temporary.Path() / "data"};
    nlohmann::json manifest = {{"bundles", nlohmann::json::object()}};
    std::unique_ptr<DownloadableContent> content;
    // Owned by the content; null until Start is called.
    CountingSource* source = nullptr;
};

TEST_F(DownloadableContentTest, AFirstLoadDownloadsWithProgressAndLaterOnesComeFromTheCache) {
    const std::uint64_t size = manifest["bundles"]["Ak47"]["size"];
    DownloadableContent& dlc = Start(static_cast<double>(size)); // the whole bundle in a second
    // The size still to download: the whole bundle now, and 0 once a good copy is cached.
    EXPECT_EQ(dlc.DownloadSize("Ak47").Value(), size);
    auto load = dlc.Load("Ak47");
    EXPECT_EQ(dlc.Load("Ak47"), load) << "a second request joins the load under way";
    std::vector<float> progress;
    while (!load->IsDone()) {
        // At a rate of one bundle per second, each half second brings half of it, so progress
        // reads 0.5 and then 1.
        dlc.Advance(0.5);
        progress.push_back(load->Progress());
    }
    EXPECT_THAT(progress, ::testing::ElementsAre(::testing::FloatEq(0.5f), ::testing::FloatEq(1.f)));
    ASSERT_TRUE(load->Succeeded()) << load->Error();
    EXPECT_EQ(load->Result()->files.at("guns/Ak47.json")->at("name"), "Gun_ak47");
    EXPECT_EQ(load->Result()->files.size(), 2u);
    EXPECT_EQ(dlc.DownloadSize("Ak47").Value(), 0u);

    // The next start finds the good copy in the cache and downloads nothing.
    Start(1);
    // At one byte a second and without any Advance, only a cached copy can make this load succeed
    // at once.
    auto again = content->Load("Ak47");
    EXPECT_TRUE(again->Succeeded());
    EXPECT_EQ(source->reads, 1) << "only the manifest was read";

    // Clearing the cache (a new version) makes the next load download again.
    content->ClearCache();
    Start();
    EXPECT_EQ(content->DownloadSize("Ak47").Value(), size);
}

TEST_F(DownloadableContentTest, ADamagedCopyIsFetchedAgainAndABadDownloadIsTriedOnceMore) {
    Start();
    content->Load("Ak47");
    // Start was given no rate, and then even a step of zero seconds completes the transfer.
    content->Advance(0);
    const std::filesystem::path cached = temporary.Path() / "data" / "bundles" / "ak47.bundle";
    ASSERT_TRUE(std::filesystem::exists(cached));
    // The extra byte makes the cached copy differ from the manifest in both size and digest.
    std::ofstream(cached, std::ios::binary | std::ios::app) << "x";

    Start();
    int spoiled = 0;
    // Flipping one bit keeps the size, so only the digest can reveal the damage. The counter goes
    // up on every transfer and ends at 2: the bad one and its repeat.
    source->spoil = [&](std::string& bytes) {
        if (spoiled++ == 0) bytes[bytes.size() / 2] ^= 1; // the first transfer arrives damaged
    };
    auto load = content->Load("Ak47");
    EXPECT_FALSE(load->IsDone()) << "the damaged cached copy is not used";
    content->Advance(0);
    EXPECT_FALSE(load->IsDone()) << "the damaged download is fetched again";
    content->Advance(0);
    ASSERT_TRUE(load->Succeeded()) << load->Error();
    EXPECT_EQ(spoiled, 2);

    // A download that fails its check twice fails the load; the next request tries again.
    Start();
    // Without this the good copy cached just above would be used and nothing would be transferred.
    content->ClearCache();
    source->spoil = [](std::string& bytes) { bytes += "!"; };
    load = content->Load("Ak47");
    content->Advance(0);
    content->Advance(0);
    ExpectError(*load, "bundle 'Ak47' (ak47.bundle) failed its check twice");
    source->spoil = nullptr;
    // The failed load is finished, so this request starts a new one instead of joining it.
    load = content->Load("Ak47");
    content->Advance(0);
    EXPECT_TRUE(load->Succeeded()) << load->Error();
}

TEST_F(DownloadableContentTest, WhatCannotBeLoadedFailsThatLoadWithAClearError) {
    // This name climbs out of the content folder; the bundle must be refused although its size and
    // digest are right.
    AddBundle("Broken", "broken.bundle", R"({"files": {"../../preferences.json": {}}})");
    AddBundle("NotJson", "notjson.bundle", "{\"files\": ");
    WriteManifest();
    Start();
    // An unknown label fails within Load itself, with no Advance.
    ExpectError(*content->Load("Nothing"), "there is no bundle 'Nothing' in the downloadable content");
    EXPECT_FALSE(content->DownloadSize("Nothing"));
    auto broken = content->Load("Broken");
    auto notJson = content->Load("NotJson");
    content->Advance(0);
    ExpectError(*broken, "bundle 'Broken' (broken.bundle) is not a valid bundle");
    // The place is a JSON pointer, where a slash inside a key is written as ~1.
    ExpectError(*broken, "/files/..~1..~1preferences.json");
    ExpectError(*notJson, "bundle 'NotJson' (notjson.bundle) is not a valid bundle");

    // The manifest still lists this bundle, and this test has not loaded it before, so there is no
    // cached copy to fall back on.
    std::filesystem::remove(sourceFolder / "ak47.bundle");
    Start();
    ExpectError(*content->Load("Ak47"), "bundle 'Ak47' (ak47.bundle) cannot be read from the folder");

    std::filesystem::remove_all(sourceFolder);
    Start();
    ExpectError(*content->Load("Ak47"),
                "the downloadable content cannot be read from the folder " + sourceFolder.string());
    // Failed loads must not leave the content looking as if a download were still under way.
    EXPECT_FALSE(content->Busy());
}

TEST_F(DownloadableContentTest, AManifestCannotNameFilesOutsideTheSourceOrTheCache) {
    // Each case breaks one rule, and the message must name the place. Two labels may not share a
    // file, as in the case where B repeats the file of A.
    const struct {
        const char* manifest;
        const char* problem;
    } cases[] = {
        {R"({"bundles": {"A": {"file": "../prefs.json", "size": 1, "sha256": "%"}}})",
         "/bundles/A/file: expected a plain file name"},
        {R"({"bundles": {"A": {"file": "/etc/passwd", "size": 1, "sha256": "%"}}})",
         "/bundles/A/file: expected a plain file name"},
        {R"({"bundles": {"A": {"file": ".hidden", "size": 1, "sha256": "%"}}})",
         "/bundles/A/file: expected a plain file name"},
        {R"({"bundles": {"a/b": {"file": "a.bundle", "size": -1, "sha256": "%"}}})",
         "/bundles/a~1b/size: expected the size"},
        {R"({"bundles": {"A": {"file": "a.bundle", "size": 1, "sha256": "ABC"}}})",
         "/bundles/A/sha256: expected 64"},
        {R"({"bundles": {"A": {"file": "a.bundle", "size": 1, "sha256": "%"},
                         "B": {"file": "a.bundle", "size": 1, "sha256": "%"}}})",
         "/bundles/B/file: 'a.bundle' is the file of 'A' too"},
        {R"({"bundle": {}})", "/bundles: expected an object"},
        {R"({"bundles": )", "not valid JSON"},
    };
    const std::string digest(64, 'a');
    for (const auto& bad : cases) {
        std::string text = bad.manifest;
        // Puts a well-formed digest of 64 characters in place of each percent sign, so that a case
        // fails for its own reason only. The digest holds no percent sign, so the loop ends.
        for (std::size_t at; (at = text.find('%')) != std::string::npos;) text.replace(at, 1, digest);
        // The inner handler checks the message and throws again, so that EXPECT_THROW still sees
        // the exception; a text that parses without one fails there.
        EXPECT_THROW(
            {
                try {
                    BundleManifest::Parse(text, "manifest.json");
                } catch (const ContentError& error) {
                    EXPECT_THAT(error.what(), ::testing::HasSubstr(bad.problem)) << text;
                    throw;
                }
            },
            ContentError)
            << text;
    }
}

TEST_F(DownloadableContentTest, TheGamesBundlesPackFromTheContentAndLoadBackUnchanged) {
    const std::filesystem::path contentRoot = AF_TEST_CONTENT_DIR;
    const nlohmann::json list = nlohmann::json::parse(files.ReadFile(contentRoot / "bundles.json").Value());
    // Removes the fixture's own bundle and manifest, so that what loads below can only come from
    // the packer.
    std::filesystem::remove_all(sourceFolder);
    const BundleManifest packed = PackBundles(files, contentRoot, list, sourceFolder);
    ASSERT_FALSE(packed.Entries().empty());
    Start();
    for (const auto& [label, names] : list["bundles"].items()) {
        auto load = content->Load(label);
        content->Advance(0);
        ASSERT_TRUE(load->Succeeded()) << load->Error();
        // Compares parsed JSON, so a difference in spacing between the source file and the bundle
        // does not matter.
        for (const std::string name : names)
            EXPECT_EQ(*load->Result()->files.at(name),
                      nlohmann::json::parse(files.ReadFile(contentRoot / name).Value()))
                << label << ": " << name;
    }

    // A list that names what is not content is refused with its place.
    const nlohmann::json bad = R"({"bundles": {"Ak47": ["guns/Ak47.json", "../outside.json"]}})"_json;
    try {
        // The place in the expected message ends in 1, the second name in the list, as positions
        // count from zero.
        PackBundles(files, contentRoot, bad, temporary.Path() / "other");
        ADD_FAILURE() << "a name outside the content was packed";
    } catch (const ContentError& error) {
        EXPECT_THAT(
            error.what(),
            ::testing::HasSubstr("bundles.json: /bundles/Ak47/1: expected a relative content file name"));
    }
}

} // namespace
} // namespace platform
