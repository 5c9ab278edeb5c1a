// The real revolver's template with one field removed, nulled or set to a value its parts cannot work
// with: each must be refused when the template loads, naming the file, the field's JSON pointer and the
// problem, instead of dividing by zero or leaving the cylinder, crane or hammer without travel in play.
#include "gun/TemplateCheck.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* RevolverFile = "guns/Revolver.json";

// Where the parts sit in the revolver's file (the working parts come first under Body).
#define GUN "/components/2"
#define HAMMER "/children/0/children/1/components/0"
#define CRANE "/children/0/children/2/components/0"
#define CYLINDER "/children/0/children/2/children/2/components/0"

using Case = TemplateCase;

json RealRevolver() { return RealTemplate(RevolverFile); }

class RevolverContentCheckTest : public EngineTest, public ::testing::WithParamInterface<Case> {};
using RevolverTemplateTest = EngineTest;

TEST_F(RevolverTemplateTest, LoadsWithEveryCheck) {
    engine->Content().Put(RevolverFile, RealRevolver());
    EXPECT_NO_THROW(engine->Instantiate(RevolverFile));
}

TEST_P(RevolverContentCheckTest, IsRefusedWhenTheTemplateLoads) {
    const Case& row = GetParam();
    ExpectRefusedOnLoad(*engine, RevolverFile, row.edits, row.pointer, row.problem);
}

const Case Cases[] = {
    // The gun
    {"GunWithoutHammer", {Remove(GUN "/_hammerHolder")}, GUN "/_hammerHolder", "missing required field"},
    {"GunWithoutTrigger", {Remove(GUN "/trigger")}, GUN "/trigger", "missing required field"},
    {"GunWithoutCrane", {Remove(GUN "/bulletProviderHolder")}, GUN "/bulletProviderHolder", "crane"},
    // A hammer that cocks only at or beyond the trigger's break would fire before it is cocked.
    {"HammerCocksAtTheBreak",
     {Set(HAMMER "/_lockNormalized", 0.85)},
     GUN "/_hammerHolder",
     "Hammer Lock Normalized should be smaller than min shoot normalized!"},
    // The hammer
    {"HammerWithoutHammer", {Remove(HAMMER "/_hammer")}, HAMMER "/_hammer", "missing required field"},
    {"HammerWithoutSwing",
     {Set(HAMMER "/_minAndMaxLocalAngle", {10, 10})},
     HAMMER "/_minAndMaxLocalAngle",
     "swing"},
    {"HammerSwingMissing",
     {Remove(HAMMER "/_minAndMaxLocalAngle")},
     HAMMER "/_minAndMaxLocalAngle",
     "missing"},
    {"HammerCockedAtRest", {Set(HAMMER "/_lockNormalized", 0)}, HAMMER "/_lockNormalized", "above 0"},
    {"HammerNeverCocks", {Set(HAMMER "/_lockNormalized", 1)}, HAMMER "/_lockNormalized", "below 1"},
    // The cylinder
    {"CylinderWithoutChambers",
     {Set(CYLINDER "/_bulletHolders", json::array())},
     CYLINDER "/_bulletHolders",
     "at least one chamber"},
    {"ChamberWithoutPoint",
     {Set(CYLINDER "/_bulletHolders/3/point", nullptr)},
     CYLINDER "/_bulletHolders/3/point",
     "missing required field"},
    {"CylinderWithoutPicture",
     {Remove(CYLINDER "/_cylinder")},
     CYLINDER "/_cylinder",
     "missing required field"},
    {"CylinderPictureUnknown",
     {Set(CYLINDER "/_cylinderSprites/2", "NoSuchPicture")},
     CYLINDER "/_cylinderSprites/2",
     "no texture"},
    {"RodWithoutDelta",
     {Remove(CYLINDER "/_handleDelta")},
     CYLINDER "/_handleDelta",
     "missing required field"},
    {"RodWithoutTravel",
     {Set(CYLINDER "/_handleDelta/deltaPos", 0)},
     CYLINDER "/_handleDelta/deltaPos",
     "travel"},
    {"RodTurnedInsteadOfPushed",
     {Set(CYLINDER "/_handleDelta",
          {{"moveDirection", "Left"}, {"rotDirection", "Forward"}, {"deltaRot", 30}})},
     CYLINDER "/_handleDelta",
     "isPositionMainDriver"},
    {"CylinderWithoutCartridge",
     {Remove(CYLINDER "/_bullet")},
     CYLINDER "/_bullet",
     "missing required field"},
    {"CartridgeWithoutBullet",
     {Remove(CYLINDER "/_bullet/components/1")},
     CYLINDER "/_bullet",
     "no Bullet component"},
    {"IndexPastTheChambers",
     {Set(CYLINDER "/_currentBulletIndex", 6)},
     CYLINDER "/_currentBulletIndex",
     "chambers"},
    // The crane
    {"CraneWithoutCylinder", {Remove(CRANE "/_barrel")}, CRANE "/_barrel", "missing required field"},
    {"CraneWithoutDelta",
     {Remove(CRANE "/_barrelHolderDelta")},
     CRANE "/_barrelHolderDelta",
     "missing required field"},
    {"CraneMarkersOnEachOther",
     {Set(CRANE "/_barrelHolderDelta/maxPoint", "@Body/CraneClosed")},
     CRANE "/_barrelHolderDelta/maxPoint",
     "no travel"},
    {"CraneWithoutLatch", {Remove(CRANE "/_switch")}, CRANE "/_switch", "missing required field"},
    {"LatchWithoutRestMarker", {Set(CRANE "/_minSwitchPoint", nullptr)}, CRANE "/_minSwitchPoint", "missing"},
};

INSTANTIATE_TEST_SUITE_P(Revolver, RevolverContentCheckTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
