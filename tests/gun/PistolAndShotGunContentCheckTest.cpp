// The real pistol and shotgun templates with one field removed, nulled or set to a value their parts
// cannot work with: each must be refused when the template loads, naming the file, the field's JSON
// pointer and the problem, instead of dividing by zero or leaving a part without travel later in play.
#include "gun/TemplateCheck.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Also the name under which an edited copy is offered to the engine, so it must match the file
// that the row's pointers were written for.
constexpr const char* PistolFile = "guns/Pistol.json";
constexpr const char* ShotGunFile = "guns/ShotGun.json";

// Where the parts sit in the two files.
#define GUN "/components/2"
// These are string literals, so the compiler joins SAFETY "/positionPoints" into one pointer. The
// numbers are fixed positions in the template: adding or reordering children or components there
// means changing them here, or a row will edit a different part.
#define SAFETY "/children/0/children/12/components/0"
#define SLIDE "/children/0/children/14/components/0"
// Five levels of positions lead to this magazine, so a change in the order at any of them moves
// it.
#define GRIP_MAGAZINE "/children/0/children/15/children/4/children/0/components/0"
#define TUBE "/children/0/children/2/components/0"
// The same object as TUBE, one component further on: the holder and the magazine it refers to sit
// side by side.
#define TUBE_HOLDER "/children/0/children/2/components/1"
#define PUMP "/children/0/children/7/components/0"

// Each row names its file because one table serves two templates. GUN reads the same for both, so
// the pointer alone would not tell them apart.
struct Case {
    std::string name; // what the change breaks
    std::string file;
    std::vector<TemplateEdit> edits;
    std::string pointer; // where the error must point
    std::string problem; // a part of the message it must give
};

// The parameterised tests need a fixture with a parameter, while the plain test below takes none;
// the alias gives it a suite name of its own on the same base.
class PistolAndShotGunContentCheckTest : public EngineTest, public ::testing::WithParamInterface<Case> {};
using PistolAndShotGunTemplateTest = EngineTest;

// Both templates have to load unedited, or the refusals in the table would prove nothing about the
// edits.
TEST_F(PistolAndShotGunTemplateTest, BothLoadWithEveryCheck) {
    for (const char* file : {PistolFile, ShotGunFile}) {
        engine->Content().Put(file, RealTemplate(file));
        // The file name is added to the message because the loop goes on after a failure and would
        // not otherwise show which template it was.
        EXPECT_NO_THROW(engine->Instantiate(file)) << file;
    }
}

// Three things must agree for a row to pass: the file, the exact place and a part of the message.
// A template refused for some other reason does not count.
TEST_P(PistolAndShotGunContentCheckTest, IsRefusedWhenTheTemplateLoads) {
    const Case& row = GetParam();
    ExpectRefusedOnLoad(*engine, row.file, row.edits, row.pointer, row.problem);
}

// The pointers are literals, so a plain array will do. A field set to null can be reported like a
// removed one, as the hammer's minPoint shows. The three bad windows each break a different part
// of 0 <= x < y <= 1: {0.3, 0.3} has no width, {0.5, 0.2} runs backwards and {-0.2, 1.5} leaves
// the range at both ends. Where an element inside a list is at fault, the error points at the
// field that holds it: removing positionPoints/1 is reported at positionPoints, and the unknown
// event function at reloadClip.
const Case Cases[] = {
    // The pistol's hammer and slide
    {"HammerDetailsMissing",
     PistolFile,
     {Remove(GUN "/hammerDetails")},
     GUN "/hammerDetails",
     "missing required field"},
    {"HammerMissing",
     PistolFile,
     {Remove(GUN "/hammerDetails/hammerTrans")},
     GUN "/hammerDetails/hammerTrans",
     "missing required field"},
    {"HammerRestPoseNull",
     PistolFile,
     {Set(GUN "/hammerDetails/minPoint", nullptr)},
     GUN "/hammerDetails/minPoint",
     "missing required field"},
    {"HammerWindowMissing",
     PistolFile,
     {Remove(GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier")},
     GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier",
     "missing required field"},
    {"HammerWindowWithoutWidth",
     PistolFile,
     {Set(GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier", {0.3, 0.3})},
     GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier",
     "0 <= x < y <= 1"},
    {"HammerWindowBackwards",
     PistolFile,
     {Set(GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier", {0.5, 0.2})},
     GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier",
     "0 <= x < y <= 1"},
    {"HammerWindowBeyondTheSlide",
     PistolFile,
     {Set(GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier", {-0.2, 1.5})},
     GUN "/hammerDetails/startAndEndNormalizedOfBoltCarrier",
     "0 <= x < y <= 1"},
    {"HammerWithoutTravel",
     PistolFile,
     {Set(GUN "/hammerDetails/maxPoint", "@Body/HammerDown")},
     GUN "/hammerDetails/maxPoint",
     "no travel"},
    {"PistolWithoutSlide", PistolFile, {Set(GUN "/boltCarrier", nullptr)}, GUN "/boltCarrier", "slide"},
    {"PistolShootTypeUnknown",
     PistolFile,
     {Set(GUN "/gunShootType", "Burst")},
     GUN "/gunShootType",
     "expected one of None, Single, Continues"},
    {"SlideHeldOpenBehindItsRest",
     PistolFile,
     {Set(SLIDE "/lockedNormalizedOfHandle", -0.2)},
     SLIDE "/lockedNormalizedOfHandle",
     "[0, 1]"},
    {"SlideWithoutTravel",
     PistolFile,
     {Set(SLIDE "/handleMoveDelta/deltaPos", 0)},
     SLIDE "/handleMoveDelta/deltaPos",
     "travel"},
    {"SafetyWithFewerMarkersThanModes",
     PistolFile,
     {Remove(SAFETY "/positionPoints/1")},
     SAFETY "/positionPoints",
     "needs 2 markers"},
    {"GripMagazineWithNoRoom",
     PistolFile,
     {Set(GRIP_MAGAZINE "/_maxBullets", 0)},
     GRIP_MAGAZINE "/_maxBullets",
     "at least one round"},
    // The shotgun's loading port, tube and pump
    {"ShotGunWithoutLoadingPort",
     ShotGunFile,
     {Remove(GUN "/_loadingPort")},
     GUN "/_loadingPort",
     "missing required field"},
    {"LoadingPortThatCannotBeTapped",
     ShotGunFile,
     {Set(GUN "/_loadingPort", "@Body/Tube")},
     GUN "/_loadingPort",
     "no component of the expected type"},
    {"ReloadClipCallingNothing",
     ShotGunFile,
     {Set(GUN "/reloadClip/events/0/function", "PlayNothing")},
     GUN "/reloadClip",
     "no component has"},
    {"TubeWithNoRoom", ShotGunFile, {Set(TUBE "/_maxBullets", 0)}, TUBE "/_maxBullets", "at least one round"},
    {"TubeReloadAddingNothing",
     ShotGunFile,
     {Set(TUBE "/_maxReloadableBullet", 0)},
     TUBE "/_maxReloadableBullet",
     "at least one round"},
    {"TubeHolderWithoutTube",
     ShotGunFile,
     {Remove(TUBE_HOLDER "/_bulletProvider")},
     TUBE_HOLDER "/_bulletProvider",
     "missing required field"},
    {"PumpOfNoKind", ShotGunFile, {Remove(PUMP "/_automatic")}, PUMP "/_automatic", "missing required field"},
    {"PumpWithoutTravel",
     ShotGunFile,
     {Set(PUMP "/handleMoveDelta/deltaPos", 0)},
     PUMP "/handleMoveDelta/deltaPos",
     "travel"},
    {"PumpNeverSpringsHome",
     ShotGunFile,
     {Set(PUMP "/handleReturnSpeed", 0)},
     PUMP "/handleReturnSpeed",
     "above 0"},
};

// A new row in the array becomes a test without further changes. Its name must be unique among the
// rows of both guns and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(PistolAndShotGun, PistolAndShotGunContentCheckTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
