// A new player's first run with the tutorial, played from recorded touches as scripts/make-screenshots
// plays it: from the menu's question through the first shot on the bench.
#include "persistence/ResourceManager.h"
#include "platform/services/OutsideServices.h"
#include "support/Replay.h"

#include <fstream>
#include <gmock/gmock.h>

namespace {

class FirstRunLessonReplayTest : public ReplayTest {
protected:
    static constexpr const char* File = "docs/screenshots/replays/first-run-lesson.json";

    void InstallServices() {
        platform::OutsideServices::Install(
            *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
    }
    static nlohmann::json StateOf(const ReplayResult& run, std::size_t dump, const char* path,
                                  const char* type) {
        const nlohmann::json* state = FindDumpedState(run.dumps.at(dump).scene, path, type);
        return state ? *state : nlohmann::json::object();
    }
    static bool Shows(const ReplayResult& run, std::size_t dump, const char* path, const char* type) {
        return StateOf(run, dump, path, type).value("Showing", false);
    }
};

// Yes to "Start Tutorial?", Collect where the hand points, OPEN, then the build lesson where the hand
// points (BUILD, the stock's slot, the folding stock, Back, the receiver's finish, camouflage, a pattern,
// a tint and a swatch, APPLY, Back and Finish), then the charging handle and the trigger: one shot, and the
// tutorial is done; the next start asks nothing and shows no hand.
TEST_F(FirstRunLessonReplayTest, YesLeadsFromTheQuestionThroughTheCalendarAndTheGunToTheFirstShot) {
    InstallServices();
    const ReplayResult run = PlayFile(File, ReplayOptions()
                                                .InScene("MainMenu")
                                                .DumpAt(25)
                                                .DumpAt(70)
                                                .DumpAt(140)
                                                .DumpAt(330)
                                                .DumpAt(720)
                                                .DumpAt(940)
                                                .DumpAt(1090));
    EXPECT_EQ(StateOf(run, 0, "SharedUI/PopUp", "PopUpPanel")["Title"], "Start Tutorial?");
    EXPECT_TRUE(Shows(run, 1, "SharedUI/Highlight", "UIHighlightPanel"));
    EXPECT_THAT(StateOf(run, 1, "SharedUI/Highlight", "UIHighlightPanel")["Target"].get<std::string>(),
                ::testing::EndsWith("Collect"));
    EXPECT_TRUE(Shows(run, 1, "SharedUI/Gesture", "GestureHighlightPanel"));
    EXPECT_FALSE(Shows(run, 2, "SharedUI/Highlight", "UIHighlightPanel"));
    EXPECT_TRUE(Shows(run, 2, "SharedUI/Gesture", "GestureHighlightPanel")) << "on the gun";
    EXPECT_EQ(StateOf(run, 3, "Tutorial", "GunBuildTutorialController")["Step"], "Swap");
    EXPECT_THAT(StateOf(run, 3, "SharedUI/Highlight", "UIHighlightPanel")["Target"].get<std::string>(),
                ::testing::EndsWith("BuildPartTile"))
        << "the folding stock's tile in the part browser";
    EXPECT_EQ(StateOf(run, 4, "Tutorial", "GunBuildTutorialController")["Step"], "Paint");
    EXPECT_EQ(run.dumps.at(5).scene["scene"], "Build");
    EXPECT_EQ(StateOf(run, 5, "Tutorial", "GunBuildTutorialController")["Step"], "");
    EXPECT_THAT(StateOf(run, 5, "Gun_ak47/Body/Receiver", "ShapeRenderer")["material"],
                ::testing::HasSubstr("CamoWoodland"))
        << "given for the lesson, painted and kept";
    EXPECT_TRUE(Shows(run, 5, "SharedUI/Gesture", "GestureHighlightPanel")) << "on the charging handle";
    EXPECT_FALSE(Shows(run, 6, "SharedUI/Gesture", "GestureHighlightPanel"));
    EXPECT_THAT(EventNames(run), ::testing::Contains("Fired").Times(1));
    EXPECT_TRUE(ResourceManager::IsBasicTutorialCompleted());

    Restart();
    InstallServices();
    nlohmann::json script = nlohmann::json::parse(std::ifstream(SourceFile(File)));
    script["steps"] = nlohmann::json::array({{{"frame", 100}}});
    const ReplayResult again = Play(script, ReplayOptions().InScene("MainMenu").DumpAt(25).DumpAt(90));
    EXPECT_FALSE(Shows(again, 0, "SharedUI/PopUp", "PopUpPanel"));
    EXPECT_FALSE(Shows(again, 1, "SharedUI/Gesture", "GestureHighlightPanel"));
}

// Quitting on the way to the bench: the next start does not ask again but leads to the gun again.
TEST_F(FirstRunLessonReplayTest, QuittingHalfWayLeadsToTheGunAgainWithoutAsking) {
    InstallServices();
    nlohmann::json script = nlohmann::json::parse(std::ifstream(SourceFile(File)));
    nlohmann::json& steps = script["steps"];
    steps.erase(steps.begin() + 4, steps.end()); // Yes and Collect only
    Play(script, ReplayOptions().InScene("MainMenu"));
    ASSERT_FALSE(ResourceManager::IsBasicTutorialCompleted());

    Restart();
    InstallServices();
    script["steps"] = nlohmann::json::array({{{"frame", 100}}});
    const ReplayResult again = Play(script, ReplayOptions().InScene("MainMenu").DumpAt(25).DumpAt(90));
    EXPECT_FALSE(Shows(again, 0, "SharedUI/PopUp", "PopUpPanel"));
    EXPECT_TRUE(Shows(again, 1, "SharedUI/Gesture", "GestureHighlightPanel"));
}

} // namespace
