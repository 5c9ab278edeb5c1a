// The real launcher's template with one field removed or set to a value its parts cannot work with: each
// must be refused when the template loads, naming the file, the field's JSON pointer and the problem.
#include "gun/TemplateCheck.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

constexpr const char* LauncherFile = "guns/RPG.json";

#define GUN "/components/3"
#define HAMMER "/children/0/children/17/components/0"

struct Case {
    std::string name;
    std::string pointer;       // the field changed, and where the error must point
    std::optional<json> value; // removed when there is none
    std::string problem;
    std::string at = {}; // where the error points, when not at the field itself
};

json RealLauncher() { return RealTemplate(LauncherFile); }

class LauncherContentCheckTest : public EngineTest, public ::testing::WithParamInterface<Case> {};
using LauncherTemplateTest = EngineTest;

TEST_F(LauncherTemplateTest, LoadsWithEveryCheck) {
    engine->Content().Put(LauncherFile, RealLauncher());
    EXPECT_NO_THROW(engine->Instantiate(LauncherFile));
}

TEST_P(LauncherContentCheckTest, IsRefusedWhenTheTemplateLoads) {
    const Case& row = GetParam();
    ExpectRefusedOnLoad(*engine, LauncherFile, {TemplateEdit{row.pointer, row.value}},
                        row.at.empty() ? row.pointer : row.at, row.problem);
}

const Case Cases[] = {
    {"NoStickHolder", GUN "/_stickHolder", std::nullopt, "missing required field"},
    {"NoRocketHolder", GUN "/_rocketHolder", std::nullopt, "missing required field"},
    {"NoHammer", GUN "/_hammer", std::nullopt, "missing required field"},
    {"NoStore", GUN "/bulletProviderHolder", std::nullopt, "missing required field"},
    {"WithABolt", GUN "/boltCarrier", "@Body/Hammer", "no bolt carrier"},
    {"NoRocketBody", GUN "/_bulletPrefabRocketLauncher", std::nullopt, "missing required field"},
    {"RocketThatCannotFly", GUN "/_bulletPrefabRocketLauncher/components/0", json{{"type", "Bullet2D"}},
     "Rigidbody2D", GUN "/_bulletPrefabRocketLauncher"},
    {"NoStick", GUN "/_stickPrefab", std::nullopt, "missing required field"},
    {"NoWarhead", GUN "/_rocketPrefab", std::nullopt, "missing required field"},
    {"StageWithoutClip", GUN "/_connectClip", std::nullopt, "missing required field"},
    {"StageClipNull", GUN "/_stickLoadClip", nullptr, "missing required field"},
    {"HammerWithOnePose", HAMMER "/positionPoints", json{"@Body/HammerDown"}, "2 markers"},
    {"HammerPoseMissing", HAMMER "/positionPoints/1", nullptr, "missing entry"},
    {"HammerNeverArrives", HAMMER "/speed", 0, "above 0"},
    {"HammerWithoutTouchArea", HAMMER "/_touchableGO", std::nullopt, "missing required field"},
};

INSTANTIATE_TEST_SUITE_P(Launcher, LauncherContentCheckTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
