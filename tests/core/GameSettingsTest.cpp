#include "core/GameSettings.h"

#include "platform/Preferences.h"
#include "support/EngineFixture.h"

#include <vector>

namespace {

using GameSettingsTest = EngineTest;

TEST_F(GameSettingsTest, AFreshPlayerHasTheDefaults) {
    EXPECT_FLOAT_EQ(GameSettings::NormalizedSimulationSpeed(), 1.f);
    EXPECT_FLOAT_EQ(GameSettings::SimulationSpeed(), 1.f);
    EXPECT_TRUE(GameSettings::EnableShakeFire());
    EXPECT_FALSE(GameSettings::EnableVibration());
    EXPECT_TRUE(GameSettings::EnableSmoke());
}

TEST_F(GameSettingsTest, SettingsSurviveARestart) {
    GameSettings::SetNormalizedSimulationSpeed(0.5f);
    GameSettings::SetEnableShakeFire(false);
    GameSettings::SetEnableVibration(true);
    GameSettings::SetEnableSmoke(false);
    Restart();
    EXPECT_FLOAT_EQ(GameSettings::NormalizedSimulationSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(GameSettings::SimulationSpeed(), 0.65f);
    EXPECT_FALSE(GameSettings::EnableShakeFire());
    EXPECT_TRUE(GameSettings::EnableVibration());
    EXPECT_FALSE(GameSettings::EnableSmoke());
}

TEST_F(GameSettingsTest, SwitchesAreStoredAsOneOrZeroAndOnlyOneReadsOn) {
    auto& prefs = engine->Prefs();
    GameSettings::SetEnableVibration(true);
    GameSettings::SetEnableSmoke(false);
    EXPECT_EQ(prefs.GetInt("EnableVibration", -1), 1);
    EXPECT_EQ(prefs.GetInt("EnableSmoke", -1), 0);

    prefs.SetInt("EnableSmoke", 2);
    prefs.SetInt("EnableShakeFire", -1);
    prefs.SetInt("EnableVibration", 1);
    EXPECT_FALSE(GameSettings::EnableSmoke());
    EXPECT_FALSE(GameSettings::EnableShakeFire());
    EXPECT_TRUE(GameSettings::EnableVibration());
}

TEST_F(GameSettingsTest, SimulationSpeedRunsFromThreeTenthsToOne) {
    for (auto [normalized, speed] : {std::pair{-1.f, 0.3f}, {0.f, 0.3f}, {0.5f, 0.65f}, {1.f, 1.f}, {2.f, 1.f}}) {
        SCOPED_TRACE(normalized);
        engine->Prefs().SetFloat("NormalizedSimulationSpeed", normalized);
        EXPECT_FLOAT_EQ(GameSettings::SimulationSpeed(), speed);
    }
}

TEST_F(GameSettingsTest, WritingTheSpeedRaisesTheEventForThisRunOnly) {
    std::vector<float> raised;
    GameSettings::SimulationSpeedChanged().Subscribe([&](float value) { raised.push_back(value); });
    GameSettings::SetNormalizedSimulationSpeed(0.25f);
    EXPECT_EQ(raised, std::vector<float>{0.25f});
    Restart();
    EXPECT_TRUE(GameSettings::SimulationSpeedChanged().Empty());
    GameSettings::SetNormalizedSimulationSpeed(0.75f);
    EXPECT_EQ(raised.size(), 1u);
}

} // namespace
