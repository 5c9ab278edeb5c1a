// The AR-type rifle's and the bolt-action rifle's templates with one field of a part removed or set to a
// value the part cannot work with: each must be refused when the template loads, naming the file, the
// field's JSON pointer and the problem.
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

using nlohmann::json;

constexpr const char* RifleFile = "guns/AmericanRiffle.json";
constexpr const char* SniperFile = "guns/Sniper.json";

json Real(const std::string& file) {
    std::ifstream stream(std::string(AF_TEST_CONTENT_DIR) + "/" + file);
    return json::parse(stream);
}

// Where the component of that type sits in the template ("" when there is none).
std::string PointerOf(const json& node, const std::string& type, const std::string& at = "") {
    if (node.is_object()) {
        if (node.contains("type") && node["type"] == type) return at;
        for (const auto& [key, value] : node.items())
            if (std::string found = PointerOf(value, type, at + "/" + key); !found.empty()) return found;
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            if (std::string found = PointerOf(node[i], type, at + "/" + std::to_string(i)); !found.empty())
                return found;
    }
    return "";
}

struct Case {
    std::string name;          // what the change breaks
    std::string file;          // the template
    std::string component;     // the type of the component changed
    std::string field;         // a JSON pointer inside that component
    std::optional<json> value; // none: the field is removed
    std::string errorField;    // where the error must point, inside the component
    std::string problem;       // a part of the message it must give
};

class AmericanRiffleAndSniperContentTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_F(AmericanRiffleAndSniperContentTest, BothTemplatesLoadWithEveryCheck) {
    for (const char* file : {RifleFile, SniperFile}) EXPECT_NO_THROW(engine->Instantiate(file)) << file;
}

TEST_P(AmericanRiffleAndSniperContentTest, IsRefusedWhenTheTemplateLoads) {
    const Case& row = GetParam();
    json gun = Real(row.file);
    const std::string component = PointerOf(gun, row.component);
    ASSERT_FALSE(component.empty()) << "no " << row.component << " in " << row.file;
    const json::json_pointer at(component + row.field);
    if (row.value) {
        gun[at] = *row.value;
    } else {
        json& parent = gun.at(at.parent_pointer());
        if (parent.is_array())
            parent.erase(std::stoul(at.back()));
        else
            parent.erase(at.back());
    }
    engine->Content().Put(row.file, gun);
    try {
        engine->Instantiate(row.file);
        FAIL() << "the gun loaded";
    } catch (const platform::ContentError& error) {
        EXPECT_EQ(error.File(), row.file);
        EXPECT_EQ(error.Pointer(), component + row.errorField) << error.what();
        EXPECT_NE(error.Problem().find(row.problem), std::string::npos) << error.what();
    }
}

const Case Cases[] = {
    // The AR-type rifle and its dust cover
    {"RifleWithoutItsCover", RifleFile, "AmericanRiffle", "/_bulletGate", std::nullopt, "/_bulletGate",
     "missing required field"},
    {"CoverWithoutItsDoor", RifleFile, "AmericanRiffleBulletGate", "/_gateHandle", std::nullopt,
     "/_gateHandle", "missing required field"},
    {"CoverWithoutTouchArea", RifleFile, "AmericanRiffleBulletGate", "/_touchableGO", nullptr,
     "/_touchableGO", "missing required field"},
    {"CoverWithoutPoses", RifleFile, "AmericanRiffleBulletGate", "/_openAndCloseEulerAngle", std::nullopt,
     "/_openAndCloseEulerAngle", "missing required field"},
    {"CoverWithOnePose", RifleFile, "AmericanRiffleBulletGate", "/_openAndCloseEulerAngle", json{{125, 0, 0}},
     "/_openAndCloseEulerAngle", "needs 2 entries"},
    {"CoverThatNeverOpens", RifleFile, "AmericanRiffleBulletGate", "/_openAndCloseEulerAngle",
     json{{0, 0, 0}, {0, 0, 0}}, "/_openAndCloseEulerAngle", "no travel"},
    {"ChargingHandleMissing", RifleFile, "AmericanRiffleBoltCarrier", "/_boltHandleOfHandle", std::nullopt,
     "/_boltHandleOfHandle", "missing required field"},
    {"ChargingHandleWithoutRest", RifleFile, "AmericanRiffleBoltCarrier", "/_boltHandleOfHandleMinPoint",
     nullptr, "/_boltHandleOfHandleMinPoint", "missing required field"},
    {"RifleBoltHeldOpenBeyondItsTravel", RifleFile, "AmericanRiffleBoltCarrier", "/_lockedNormalizedOfHandle",
     1.5, "/_lockedNormalizedOfHandle", "[0, 1]"},
    {"RifleSelectorWithoutAutoMarker", RifleFile, "SafetySwitch", "/positionPoints/2", std::nullopt,
     "/positionPoints", "needs 3 markers"},
    // The bolt-action rifle
    {"BoltLiftWithoutDistance", SniperFile, "SniperBoltCarrier", "/_unlockHandleDistance", 0,
     "/_unlockHandleDistance", "above 0"},
    {"BoltHandlePoseMissing", SniperFile, "SniperBoltCarrier", "/_handleUnLockStates/1", nullptr,
     "/_handleUnLockStates/1", "missing entry"},
    {"BoltWithoutTravel", SniperFile, "SniperBoltCarrier", "/handleMoveDelta/deltaPos", 0,
     "/handleMoveDelta/deltaPos", "travel"},
    {"SniperSafetyWithOneMarker", SniperFile, "SafetySwitch", "/positionPoints/1", std::nullopt,
     "/positionPoints", "needs 2 markers"},
    {"SniperMagazineWithNoRoom", SniperFile, "Magazine", "/_maxBullets", 0, "/_maxBullets",
     "at least one round"},
};

INSTANTIATE_TEST_SUITE_P(Templates, AmericanRiffleAndSniperContentTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
