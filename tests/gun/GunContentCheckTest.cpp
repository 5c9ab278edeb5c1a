// The real rifle's template with one field removed, nulled or set to a value the parts cannot work with:
// each must be refused when the template loads, naming the file, the field's JSON pointer and the problem,
// instead of dividing by zero, giving NaN or leaving a part without travel later in play.
#include "gun/TemplateCheck.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The name the rifle's template is put and instantiated under. The refusal rows pass the same name
// on, so the control test and the rows speak of one file.
constexpr const char* RifleFile = "guns/Ak47.json";

// Where the parts sit in the rifle's file.
#define GUN "/components/2"
// These are macros and not constants because the table joins them to a field name as adjacent
// string literals, for instance BOLT "/bulletPrefab". The numbers are positions in the file's
// arrays: 13 is the fourteenth child of the root's first child. A part inserted before it in the
// rifle's file shifts this and the later pointers, and the rows would then edit another part.
#define BOLT "/children/0/children/13/components/0"
// The pointer ends at the component. The row that moves the trigger's object out of the world
// spells its path out, because a transform sits beside the components and not inside one.
#define TRIGGER "/children/0/children/14/components/0"
// The expected message for this part names three markers, one for each mode of the rifle's switch,
// so removing entry 2 of positionPoints leaves the list one short.
#define SELECTOR "/children/0/children/18/components/0"
// The rows for the well set marker fields to object paths such as "@Body/MagazineWell/Seat". Those
// go by object names, while this pointer goes by array positions, so renaming and reordering parts
// break different halves of a row.
#define WELL "/children/0/children/19/components/0"
// The magazine lies inside the well's object: child 4 of child 19, then its first child. If the
// well moves in the file, this pointer has to change along with WELL.
#define MAGAZINE "/children/0/children/19/children/4/children/0/components/0"

using Case = TemplateCase;

// Returned by value, so a test may alter its copy without touching what another test gets.
json RealRifle() { return RealTemplate(RifleFile); }

// Joins the engine fixture to one table row per test. The alias after it gives the test without a
// row a suite of its own on the same engine fixture.
class GunContentCheckTest : public EngineTest, public ::testing::WithParamInterface<Case> {};
using RifleTemplateTest = EngineTest;

// The control for the table: the unedited rifle has to pass the very checks that refuse the edited
// ones. When a check becomes too strict, this test fails even though the refusal rows may still
// pass.
TEST_F(RifleTemplateTest, LoadsWithEveryCheck) {
    // The document has to be in the content store before Instantiate asks for it by the same name.
    engine->Content().Put(RifleFile, RealRifle());
    // Building the gun is part of the check, so an exception from any stage of Instantiate fails
    // the test and not just one from parsing.
    EXPECT_NO_THROW(engine->Instantiate(RifleFile));
}

// Runs once for each row of Cases, with a fresh fixture each time, so the edits of one row cannot
// reach the next.
TEST_P(GunContentCheckTest, IsRefusedWhenTheTemplateLoads) {
    const Case& row = GetParam();
    // The expected pointer is passed apart from the edits because the two can differ. Giving the
    // selector the switch type "Continues" is reported at _defaultSafetyMode, the field that no
    // longer fits, and removing the cartridge's second component is reported at bulletPrefab as a
    // whole.
    ExpectRefusedOnLoad(*engine, RifleFile, row.edits, row.pointer, row.problem);
}

const Case Cases[] = {
    // The gun
    {"GunBoltNeverReturns", {Set(GUN "/speedFactor", 0)}, GUN "/speedFactor", "above 0"},
    {"GunRecoilIntervalOutOfRange",
     {Set(GUN "/shootDetails/gunRisingInterval", {0, 1e39})},
     GUN "/shootDetails/gunRisingInterval",
     "out of range"},
    // Found by the gun template fuzzer: a recoil that throws the gun 1e30 units up made the trigger's
    // travel NaN.
    {"RecoilThrowsTheGunOutOfTheWorld",
     {Set(GUN "/shootDetails/shootClip/curves/0/position/1/1/1", 1e30)},
     GUN "/shootDetails/shootClip/curves/0/position/1/1/1",
     "out of range"},
    {"PartPlacedOutOfTheWorld",
     {Set("/children/0/children/14/transform", {{"position", {-0.72, 1e7}}})},
     "/children/0/children/14/transform/position",
     "out of range"},
    // The trigger
    {"TriggerWithoutBlade", {Remove(TRIGGER "/_handle")}, TRIGGER "/_handle", "missing required field"},
    {"TriggerWithoutDelta",
     {Remove(TRIGGER "/_handleTransformDelta")},
     TRIGGER "/_handleTransformDelta",
     "missing required field"},
    {"TriggerDeltaWithoutTravel",
     {Set(TRIGGER "/_handleTransformDelta/deltaPos", 0)},
     TRIGGER "/_handleTransformDelta/deltaPos",
     "travel"},
    {"TriggerDeltaTravelMissing",
     {Remove(TRIGGER "/_handleTransformDelta/deltaPos")},
     TRIGGER "/_handleTransformDelta/deltaPos",
     "travel"},
    {"TriggerTurnedAWholeTurn",
     {Set(TRIGGER "/_handleTransformDelta/isPositionMainDriver", false),
      Set(TRIGGER "/_handleTransformDelta/deltaRot", 360)},
     TRIGGER "/_handleTransformDelta/deltaRot",
     "turn"},
    {"TriggerDeltaMarkersOnEachOther",
     {Set(TRIGGER "/_handleTransformDelta", {{"usePoints", true},
                                             {"isPositionMainDriver", true},
                                             {"minPoint", "@Body/Trigger"},
                                             {"maxPoint", "@Body/Trigger"}})},
     TRIGGER "/_handleTransformDelta/maxPoint",
     "no travel"},
    {"TriggerDeltaMarkerNull",
     {Set(TRIGGER "/_handleTransformDelta",
          {{"usePoints", true}, {"minPoint", "@Body/Trigger"}, {"maxPoint", nullptr}})},
     TRIGGER "/_handleTransformDelta/maxPoint",
     "needed when usePoints is set"},
    {"TriggerWithoutActivationPoint",
     {Remove(TRIGGER "/activateNormalized")},
     TRIGGER "/activateNormalized",
     "missing required field"},
    {"TriggerActivatedAtRest",
     {Set(TRIGGER "/activateNormalized", 0)},
     TRIGGER "/activateNormalized",
     "above 0"},
    {"TriggerActivationBeyondTravel",
     {Set(TRIGGER "/activateNormalized", 1.5)},
     TRIGGER "/activateNormalized",
     "at most 1"},
    // A handle in the trigger's place, without travel
    {"HandleDeltaWithoutTravel",
     {Set(TRIGGER, {{"type", "Handle"},
                    {"_handle", "@Body/Trigger/Blade"},
                    {"_handleTransformDelta", {{"isPositionMainDriver", true}, {"moveDirection", "Left"}}}})},
     TRIGGER "/_handleTransformDelta/deltaPos",
     "travel"},
    {"HandleWithoutDelta",
     {Set(TRIGGER, {{"type", "Handle"}, {"_handle", "@Body/Trigger/Blade"}})},
     TRIGGER "/_handleTransformDelta",
     "missing required field"},
    // The bolt
    {"BoltWithoutDelta",
     {Remove(BOLT "/handleMoveDelta")},
     BOLT "/handleMoveDelta",
     "missing required field"},
    {"BoltDeltaWithoutTravel",
     {Set(BOLT "/handleMoveDelta/deltaPos", 0)},
     BOLT "/handleMoveDelta/deltaPos",
     "travel"},
    {"BoltDeltaMarkersOnEachOther",
     {Set(BOLT "/handleMoveDelta", {{"usePoints", true},
                                    {"minPoint", "@Body/BoltHandle/Chamber"},
                                    {"maxPoint", "@Body/BoltHandle/Chamber"}})},
     BOLT "/handleMoveDelta/maxPoint",
     "no travel"},
    {"BoltEjectsAtRest", {Set(BOLT "/bulletExitNormalized", 0)}, BOLT "/bulletExitNormalized", "above 0"},
    {"BoltNeverEngagesTheRound",
     {Set(BOLT "/loadBulletDetails/maxLockNormalized", 0)},
     BOLT "/loadBulletDetails/maxLockNormalized",
     "above 0"},
    {"BoltFeedWithoutLength",
     {Set(BOLT "/loadBulletDetails/loadStartAndEndNormalizedOfHandle", {0.5, 0.5})},
     BOLT "/loadBulletDetails/loadStartAndEndNormalizedOfHandle",
     "at least 0.2"},
    {"BoltFeedWithoutStart",
     {Remove(BOLT "/loadBulletDetails/wayPath/startPoint")},
     BOLT "/loadBulletDetails/wayPath/startPoint",
     "missing required field"},
    {"BoltFeedStopMissing",
     {Set(BOLT "/loadBulletDetails/wayPath/pathPoints/0", nullptr)},
     BOLT "/loadBulletDetails/wayPath/pathPoints/0",
     "missing entry"},
    {"BoltNeverComesHome", {Set(BOLT "/handleReturnSpeed", 0)}, BOLT "/handleReturnSpeed", "above 0"},
    {"BoltCannotReachTheExit",
     {Set(BOLT "/maxNormalized", 0.5)},
     BOLT "/maxNormalized",
     "between bulletExitNormalized and 1"},
    {"BoltHeldOpenBehindItsRest",
     {Set(BOLT "/_lockedNormalizedOfHandle", -0.1)},
     BOLT "/_lockedNormalizedOfHandle",
     "[0, 1]"},
    {"BoltWithoutCartridge", {Remove(BOLT "/bulletPrefab")}, BOLT "/bulletPrefab", "missing required field"},
    // Found by the gun template fuzzer: the cartridge is built only at the first rack, so its faults
    // came up in play.
    {"BoltCartridgeBroken",
     {Set(BOLT "/bulletPrefab/children/0/name", 5)},
     BOLT "/bulletPrefab/children/0/name",
     "expected a text"},
    {"BoltCartridgeWithoutBullet",
     {Remove(BOLT "/bulletPrefab/components/1")},
     BOLT "/bulletPrefab",
     "no Bullet component"},
    // The selector
    {"SelectorWithFewerMarkersThanModes",
     {Remove(SELECTOR "/positionPoints/2")},
     SELECTOR "/positionPoints",
     "needs 3 markers"},
    {"SelectorMarkerNull",
     {Set(SELECTOR "/positionPoints/1", nullptr)},
     SELECTOR "/positionPoints/1",
     "missing entry"},
    {"SelectorNeverTurns", {Set(SELECTOR "/speed", 0)}, SELECTOR "/speed", "above 0"},
    {"SelectorStartsOnAModeItLacks",
     {Set(SELECTOR "/_switchType", "Continues")},
     SELECTOR "/_defaultSafetyMode",
     "not one of the switch's modes"},
    // The magazine and its well
    {"MagazineWithoutCapacity",
     {Remove(MAGAZINE "/_maxBullets")},
     MAGAZINE "/_maxBullets",
     "missing required field"},
    {"MagazineWithNoRoom", {Set(MAGAZINE "/_maxBullets", 0)}, MAGAZINE "/_maxBullets", "at least one round"},
    {"MagazineNeverRunsOut", {Set(WELL "/magHolderLeaveSpeed", 0)}, WELL "/magHolderLeaveSpeed", "above 0"},
    {"MagazineNeverSeats", {Set(WELL "/magHolderEngageSpeed", -4)}, WELL "/magHolderEngageSpeed", "above 0"},
    {"MagazineLeavePointOnItsSeat",
     {Set(WELL "/magHandleLeavePoint", "@Body/MagazineWell/Seat")},
     WELL "/magHandleLeavePoint",
     "no way out"},
    {"MagazineFarEndOnTheLeavePoint",
     {Set(WELL "/magHandleMaximumPoint", "@Body/MagazineWell/Leave")},
     WELL "/magHandleMaximumPoint",
     "no way out"},
    {"MagazineWellWithoutHandle",
     {Set(WELL "/magazineHandle", nullptr)},
     WELL "/magazineHandle",
     "missing required field"},
};

// Names each test after its row instead of its index, so a failure reads as
// IsRefusedWhenTheTemplateLoads/BoltNeverComesHome. GoogleTest demands that these names be unique
// and made of letters, digits and underscores, which a new row must respect.
INSTANTIATE_TEST_SUITE_P(Rifle, GunContentCheckTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
