#include "app/CommandLine.h"

#include "platform/Error.h"

#include <gmock/gmock.h>
#include <sstream>

namespace {

// Splits at whitespace only and knows no quoting, so a path with a space in it would become two
// arguments. The program's own name is not part of the list.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

TEST(CommandLineTest, ReadsAReplayWithEverythingItWrites) {
    const CommandLine line = CommandLine::Parse(
        Words("--headless --replay fire.json --frames 300 --scene Simulator --screenshot-at 40:shots/a.png "
              "--dump-at 120:dump.json --screenshot-at 5:b.png --dump-at 7:out:with:colons.json --events "
              "events.jsonl"));
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(line.replay, "fire.json");
    EXPECT_EQ(line.events, "events.jsonl");

    const ReplayOptions options = line.Replay();
    EXPECT_EQ(options.frames, 300u);
    EXPECT_EQ(options.scene, "Simulator");
    // Screenshots and dumps keep the order in which they were given, not the order of their
    // frames: 40 comes before 5 here, and 120 before 7.
    ASSERT_EQ(options.screenshots.size(), 2u);
    EXPECT_EQ(options.screenshots[0].frame, 40u);
    EXPECT_EQ(options.screenshots[0].path, "shots/a.png");
    EXPECT_EQ(options.screenshots[1].frame, 5u);
    ASSERT_EQ(options.dumps.size(), 2u);
    EXPECT_EQ(options.dumps[0].frame, 120u);
    // Only the first colon separates the frame from the path, so 7:out:with:colons.json is frame 7
    // and the rest is the file name.
    EXPECT_EQ(options.dumps[1].path, "out:with:colons.json");
    EXPECT_EQ(options.events, "events.jsonl");
}

TEST(CommandLineTest, TheGunGoesToThePlayAndToTheReplayAndHelpListsTheGuns) {
    // Unlike --events or --dump-at, --gun is accepted without --replay. When it is left out, the
    // replay gets an empty string.
    EXPECT_EQ(CommandLine::Parse(Words("--gun pistol")).gun, "pistol");
    EXPECT_EQ(CommandLine::Parse(Words("--headless --replay r.json --gun pistol")).Replay().gun, "pistol");
    EXPECT_EQ(CommandLine::Parse(Words("--headless --replay r.json")).Replay().gun, "");
    EXPECT_THAT(CommandLine::Usage("ak47, pistol"), ::testing::HasSubstr("--gun ID"));
    EXPECT_THAT(CommandLine::Usage("ak47, pistol"), ::testing::HasSubstr("the guns: ak47, pistol"));
}

TEST(CommandLineTest, AReplayAloneRunsToItsOwnEnd) {
    const ReplayOptions options = CommandLine::Parse(Words("--headless --replay r.json")).Replay();
    EXPECT_FALSE(options.frames);
    EXPECT_TRUE(options.scene.empty());
    EXPECT_TRUE(options.screenshots.empty() && options.dumps.empty() && options.events.empty());
}

TEST(CommandLineTest, CountsUpToTheirBoundsAreTaken) {
    // The highest frame to dump is one below the highest count, because frames are numbered from
    // 0: a run of 10000000 ends with frame 9999999.
    const CommandLine line = CommandLine::Parse(Words(
        "--headless --replay r.json --frames 10000000 --dump-at 9999999:a.json --width 8192 --height 8192"));
    EXPECT_EQ(line.frames, 10'000'000);
    EXPECT_EQ(line.Replay().dumps.front().frame, 9'999'999u);
    EXPECT_EQ(line.width, 8192);
}

TEST(CommandLineTest, TheTutorialQuestionCanBeAnsweredUpFront) {
    EXPECT_EQ(CommandLine::Parse(Words("--tutorial yes")).tutorial, true);
    EXPECT_EQ(CommandLine::Parse(Words("--tutorial no")).tutorial, false);
    EXPECT_FALSE(CommandLine::Parse({}).tutorial.has_value());
}

TEST(CommandLineTest, HelpWinsOverEverythingElse) {
    // Without --help this line would be refused, since --dump-at needs --replay.
    EXPECT_TRUE(CommandLine::Parse(Words("--dump-at 3:x.json --help")).help);
}

TEST(CommandLineTest, BadArgumentsNameWhatIsWrong) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"--no-such-flag", "Unknown argument '--no-such-flag'"},
        {"--replay r.json", "add --headless"},
        {"--headless --replay", "--replay needs a value"},
        {"--headless --replay a.json --replay b.json", "--replay is given twice"},
        {"--headless --frames", "--frames needs a value"},
        {"--headless --frames ten", "--frames expects a whole number from 0 to 10000000, not 'ten'"},
        // Counts that would run for days or wrap round are refused, not run.
        {"--headless --frames 10000001", "not '10000001'"},
        {"--headless --frames 9223372036854775808", "from 0 to 10000000, not '9223372036854775808'"},
        {"--headless --frames -3", "not '-3'"},
        {"--headless --screenshot-at 40:a.png", "--screenshot-at needs --replay"},
        {"--headless --dump-at 40:a.json", "--dump-at needs --replay"},
        {"--headless --events e.jsonl", "--events needs --replay"},
        {"--headless --replay r.json --screenshot-at 40",
         "--screenshot-at expects FRAME:PATH (like 120:frame.png, FRAME up to 9999999), not '40'"},
        {"--headless --replay r.json --screenshot-at :a.png", "not ':a.png'"},
        {"--headless --replay r.json --dump-at 40:", "--dump-at expects FRAME:PATH"},
        {"--headless --replay r.json --dump-at x:a.json", "not 'x:a.json'"},
        {"--headless --replay r.json --dump-at -1:a.json", "not '-1:a.json'"},
        {"--headless --replay r.json --dump-at 1.5:a.json", "not '1.5:a.json'"},
        {"--headless --replay r.json --dump-at 10000000:a.json",
         "FRAME up to 9999999), not '10000000:a.json'"},
        {"--headless --replay r.json --screenshot-at 18446744073709551616:a.png",
         "not '18446744073709551616:a.png'"},
        {"--headless --replay r.json --dump-at", "--dump-at needs a value"},
        {"--headless --replay r.json --events a --events b", "--events is given twice"},
        {"--gun", "--gun needs a value"},
        {"--tutorial maybe", "--tutorial takes yes or no, not 'maybe'"},
        {"--gun ak47 --gun pistol", "--gun is given twice"},
        {"--width 100", "--width expects a whole number from 320 to 8192"},
        {"--height 8193", "--height expects a whole number from 180 to 8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            CommandLine::Parse(Words(c.line));
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.says));
            EXPECT_THAT(error.what(), ::testing::HasSubstr("--help"));
        }
    }
}

} // namespace
