// The bench's hint of each gun, read from the parts of the gun that stands there.
#include "app/GestureHints.h"

#include "app/BenchHint.h"
#include "gun/Gun.h"
#include "gun/GunBenchFixture.h"
#include "gun/SimpleIntractableGunPart.h"
#include "interaction/InteractionDetector.h"
#include "platform/TextRenderer.h"

#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;

// Reads the hint as the player sees it, from the text on the backdrop, and compares it with what
// GestureHints makes of the gun's parts.
class GestureHintsTest : public GunBenchTest {
protected:
    GestureHintsTest() : GunBenchTest("ak47") {}

    // A missing backdrop, hint or text throws, so a broken scene cannot pass for a gun that has
    // nothing to say.
    std::string BenchText() const {
        platform::SceneObject* backdrop = engine->Find("Backdrop");
        platform::SceneObject* hint = backdrop ? backdrop->Find("Hint") : nullptr;
        const auto* text = hint ? hint->GetComponent<platform::TextRenderer>() : nullptr;
        if (!text) throw std::runtime_error("the bench has no hint");
        return text->Text();
    }
    // Opens the simulator with the gun and reads what the bench says.
    std::string HintOf(const std::string& gunId) {
        // The choice has to come before the scene opens, as the gun and its hint are set up with
        // the scene.
        SimulatorStage::ChooseGun(gunId);
        OpenSimulator();
        return BenchText();
    }
};

TEST_F(GestureHintsTest, EveryGunSaysTheGesturesItsPartsTakeInTheOrderTheyAreWorked) {
    // Held as a string so that it can be joined to the literals below with a plus.
    const std::string dot = GestureHints::Separator;
    // A long hint breaks into two lines between gestures, never inside one: the revolver's seven
    // stand as four and three, while the rifle's four fit on one line.
    const struct {
        const char* gun;
        std::string hint;
    } cases[] = {
        {"ak47", "Draw the bolt handle back" + dot + "Tap the selector" + dot + "Draw the trigger back" +
                     dot + "Draw the magazine down"},
        {"american-rifle", "Draw the bolt handle back" + dot + "Tap the selector\nDraw the trigger back" +
                               dot + "Draw the magazine down" + dot + "Tap the port cover"},
        {"m249", "Draw the charging handle back" + dot + "Tap the safety" + dot + "Draw the trigger back\n" +
                     "Swing the cover" + dot + "Tap the belt" + dot + "Swing the bipod"},
        {"pistol", "Draw the slide back" + dot + "Tap the safety" + dot + "Draw the trigger back" + dot +
                       "Draw the magazine down"},
        {"shotgun", "Draw the pump back" + dot + "Draw the trigger back" + dot + "Tap the loading port"},
        {"sniper", "Draw the bolt handle up and back" + dot + "Tap the safety" + dot +
                       "Draw the trigger back" + dot + "Draw the magazine down"},
        {"revolver", "Draw the trigger back" + dot + "Draw the crane up" + dot + "Tap the latch" + dot +
                         "Tap the cartridge box\nDraw the cylinder up" + dot + "Draw the rod back" + dot +
                         "Swing the hammer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gun);
        EXPECT_EQ(HintOf(c.gun), c.hint);
        // Without a line break find gives npos: the first piece is then the whole hint, and npos +
        // 1 wraps to 0, so the second is the whole hint again. One-line hints are thus measured
        // twice, which does no harm.
        for (const std::string& line :
             {c.hint.substr(0, c.hint.find('\n')), c.hint.substr(c.hint.find('\n') + 1)})
            EXPECT_LE(line.size(), GestureHints::MaxLineLength) << "fits the bench";
    }
}

TEST_F(GestureHintsTest, TheLaunchersOwnLineStandsInPlaceOfItsPartsGestures) {
    const std::string hint = HintOf("rpg");
    const BenchHint* own = engine->Find("Gun_rpg")->GetComponent<BenchHint>();
    // Both are needed before the comparison: the gun carries a hint of its own, and that hint is
    // set to replace the gestures.
    ASSERT_TRUE(own && own->Override());
    EXPECT_EQ(hint, own->Text());
    // What its parts say is still there to read.
    EXPECT_THAT(GestureHints::LineOf(*engine->Find("Gun_rpg")->GetComponent<::Gun>()),
                HasSubstr("Tap the stick holder"));
}

TEST_F(GestureHintsTest, AGunWithNothingToGrabSaysNothing) {
    SimulatorStage::ChooseGun("ak47");
    OpenSimulator();
    ::Gun& rifle = *Gun().GetComponent<::Gun>();
    // The hint has to say something first, or the empty one at the end would prove nothing about
    // the removed detectors.
    ASSERT_FALSE(GestureHints::LineOf(rifle).empty());
    for (GunPart* part : rifle.GunParts())
        if (auto* grabbable = dynamic_cast<SimpleIntractableGunPart*>(part))
            for (InteractionDetector* detector : grabbable->InteractionDetectors())
                grabbable->RemoveInteractionDetector(detector);
    // LineOf reads the detectors at the time of the call, so the same gun falls silent without
    // opening the scene again.
    EXPECT_EQ(GestureHints::LineOf(rifle), "");
}

// A capital after a small letter starts a word, a run of capitals stays together up to the one
// that opens the next word (AK, Selector), an underscore becomes a space, and a closing number is
// dropped.
TEST_F(GestureHintsTest, ObjectNamesReadAsWords) {
    const struct {
        const char* name;
        const char* words;
    } cases[] = {{"BoltHandle", "bolt handle"},
                 {"Forend", "forend"},
                 {"Spur1", "spur"},
                 {"AKSelector", "ak selector"},
                 {"loading_port", "loading port"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(GestureHints::WordsOf(c.name), c.words) << c.name;
}

} // namespace
