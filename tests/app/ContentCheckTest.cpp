/*
 * Runs the content check on the game's own content, which must give no problems, and on a copy
 * with faults planted in six files, each of which must be reported with its place. Check does this
 * inside the test with an engine of its own, while the last test starts the game with
 * --validate-data and reads its exit code and output. PlantedContent makes the faulty copy, so the
 * real content is not changed.
 */
#include "app/ContentCheck.h"

#include "app/GameSetup.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "support/GameProcess.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

using ::testing::HasSubstr;

std::vector<std::string> Check(const std::filesystem::path& content) {
    // Declared before the engine so that it outlives it: locals are destroyed in reverse order,
    // and the engine is given this folder for its data.
    platform::TemporaryFolder data("armory-forge-check-test");
    platform::EngineOptions options;
    options.dataFolder = data.Path();
    options.contentFolder = content;
    options.echoLog = false;
    platform::Engine engine(options);
    RegisterGame(engine);
    std::vector<std::string> lines;
    for (const ContentCheck::Problem& problem : ContentCheck(engine, AF_DEFAULT_BUNDLE_DIR).Run())
        lines.push_back(problem.Text());
    return lines;
}

nlohmann::json Read(const std::filesystem::path& file) { return nlohmann::json::parse(std::ifstream(file)); }
// The stream is a temporary that closes at the end of the statement, so the file is complete
// before anything reads it.
void Write(const std::filesystem::path& file, const nlohmann::json& json) {
    std::ofstream(file) << json.dump(2);
}

// A copy of the content with one fault planted in each of several files.
struct PlantedContent {
    PlantedContent() {
        std::filesystem::copy(AF_TEST_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
        nlohmann::json scene = Read(root / "scenes/Simulator.json");
        // Relies on an object named Stage whose first component takes the input reference; without
        // such an object no fault would be planted here.
        for (nlohmann::json& object : scene["objects"])
            if (object["name"] == "Stage") object["components"][0]["input"] = "@/NoSuchInput:InputController";
        Write(root / "scenes/Simulator.json", scene);
        nlohmann::json rifle = Read(root / "guns/Ak47.json");
        // The index 2 must stay the component that reads speedFactor, as the expected path
        // /components/2/speedFactor repeats it.
        rifle["components"][2]["speedFactor"] = "fast";
        Write(root / "guns/Ak47.json", rifle);
        nlohmann::json guns = Read(root / "guns/Guns.json");
        guns["_gunDetailsList"].push_back(
            {{"_name", "Lost"}, {"_id", "lost"}, {"_gunPrefab", "NoSuchBundle"}});
        Write(root / "guns/Guns.json", guns);
        // Cut off after the key, so this file cannot be parsed at all, while the other altered
        // files remain valid JSON.
        std::ofstream(root / "materials/Brass.json") << "{ \"name\": ";
        nlohmann::json adButton = Read(root / "ui/RewardedAdTestButton.json");
        adButton["components"].push_back({{"type", "NoSuchComponent"}});
        Write(root / "ui/RewardedAdTestButton.json", adButton);
        nlohmann::json bundles = Read(root / "bundles.json");
        // Appended as the last entry. The expected path ends in 8, so the Ak47 bundle must list
        // eight files before it, and the number changes when the bundle does.
        bundles["bundles"]["Ak47"].push_back("guns/Missing.json");
        Write(root / "bundles.json", bundles);
    }

    // Must stay above root, which is built from its path; both are initialized before the
    // constructor's body copies the content.
    platform::TemporaryFolder folder{"armory-forge-planted"};
    std::filesystem::path root = folder.Path() / "content";
};

TEST(ContentCheckTest, TheGamesContentIsSound) {
    EXPECT_THAT(Check(AF_TEST_CONTENT_DIR), ::testing::IsEmpty());
}

TEST(ContentCheckTest, EveryPlantedFaultIsNamedWithItsFileAndPlace) {
    const PlantedContent planted;
    const std::vector<std::string> problems = Check(planted.root);
    std::string all;
    // All lines are joined because the order and the number of problems are not checked, only that
    // each expected part appears somewhere.
    for (const std::string& line : problems) all += line + "\n";
    const char* expected[] = {
        "scenes/Simulator.json: /objects/", // the stage's reference to nothing
        "no object '/NoSuchInput'",
        "guns/Ak47.json: /components/2/speedFactor: expected a number",
        "guns/Guns.json: /_gunDetailsList/",
        "/_gunPrefab: no bundle 'NoSuchBundle' in bundles.json", // the entry added after the catalogue's last
        "materials/Brass.json",
        "ui/RewardedAdTestButton.json: /components/",
        "unknown component type 'NoSuchComponent'",
        "bundles.json: /bundles/Ak47/8: no content file 'guns/Missing.json'",
    };
    for (const char* part : expected) EXPECT_THAT(all, HasSubstr(part));
}

TEST(ContentCheckTest, TheGameChecksItsContentOnRequestAndFailsOnAFault) {
    const GameRun sound = RunGame("--validate-data");
    EXPECT_EQ(sound.exitCode, 0) << sound.output;
    EXPECT_THAT(sound.output, HasSubstr("is sound"));

    const PlantedContent planted;
    const GameRun faulty = RunGame("--validate-data --content-dir '" + planted.root.string() + "'");
    EXPECT_EQ(faulty.exitCode, 1) << faulty.output;
    EXPECT_THAT(faulty.output, HasSubstr("guns/Ak47.json: /components/2/speedFactor"));
    EXPECT_THAT(faulty.output, HasSubstr("ui/RewardedAdTestButton.json"));
    EXPECT_THAT(faulty.output, HasSubstr("fault(s) in the content"));
}

} // namespace
