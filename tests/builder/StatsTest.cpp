/*
 * Checks stats from plain numbers up to drawn tiles: conversion between real units and a 0 to 100
 * scale, arithmetic on groups of stats, and the panel showing them. The conversion and group tests
 * need no scene. The panel tests get a fresh panel from their fixture, feed it through
 * SetCurrentStats or SetStats, and read the outcome from the tiles, the tile counts or the values
 * currently shown.
 */
#include "builder/SliderWithDifference.h"
#include "builder/StatExtension.h"
#include "builder/StatGroup.h"
#include "builder/StatTileUI.h"
#include "builder/StatsPanel.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/UiText.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

TEST(StatExtensionTest, ConvertsRealUnitsToTheDisplayScaleAndBack) {
    struct Case {
        StatsType type;
        float real;
        float display;
    };
    // Damage 25.5 lies halfway between 1 and 50, hence 50, while 80 is past the top and stays at
    // 100. Accuracy and FireRate run backwards, a smaller real value scoring higher: 0.25 gives 75
    // and 0.03 gives 100.
    const Case toDisplay[] = {
        {StatsType::Damage, 25.5f, 50},     {StatsType::Damage, 1, 0},
        {StatsType::Damage, 80, 100},       {StatsType::MagazineSize, 2, 0},
        {StatsType::MagazineSize, 60, 100}, {StatsType::Accuracy, 0.25f, 75},
        {StatsType::Accuracy, 1.5f, 0},     {StatsType::FireRate, 3, 0},
        {StatsType::FireRate, 0.03f, 100},  {StatsType::FireRate, 0.01f, 100},
    };
    for (const Case& c : toDisplay)
        EXPECT_NEAR(StatExtension::GetStatValue(c.type, c.real), c.display, 1e-3)
            << static_cast<int>(c.type) << " " << c.real;

    // Here display is the input and real the expected result. Input outside the scale is held at
    // its ends: Damage 150 gives 50 and -20 gives 1.
    const Case toReal[] = {
        {StatsType::Damage, 50, 150},      {StatsType::Damage, 1, -20},      {StatsType::Damage, 25.5f, 50},
        {StatsType::MagazineSize, 5, 0},   {StatsType::Accuracy, 0.25f, 75}, {StatsType::FireRate, 3, 0},
        {StatsType::FireRate, 0.03f, 100},
    };
    for (const Case& c : toReal)
        EXPECT_NEAR(StatExtension::GetRealValue({c.type, c.display}), c.real, 1e-4)
            << static_cast<int>(c.type) << " " << c.display;
}

TEST(StatExtensionTest, NamesTheFourStatsAndRefusesOtherTypes) {
    EXPECT_EQ(StatExtension::ToFormatString(StatsType::FireRate), "Fire Rate");
    EXPECT_EQ(StatExtension::ToFormatString(StatsType::MagazineSize), "Magazine Size");
    const auto unknown = static_cast<StatsType>(7);
    EXPECT_THROW(StatExtension::ToFormatString(unknown), std::out_of_range);
    EXPECT_THROW(StatExtension::GetStatValue(unknown, 1), std::logic_error);
    EXPECT_THROW(StatExtension::GetRealValue({unknown, 1}), std::out_of_range);
}

TEST(StatGroupTest, AddsAndSubtractsTypeByTypeAppendingMissingTypes) {
    // Damage is held twice, so the sum is Damage 50, Accuracy 60, Damage 5 and an appended
    // FireRate 20: four entries.
    const StatGroup base{{StatsType::Damage, 40}, {StatsType::Accuracy, 60}, {StatsType::Damage, 5}};
    const StatGroup bonus{{StatsType::Damage, 10}, {StatsType::FireRate, 20}};
    const StatGroup sum = base + bonus;
    ASSERT_EQ(sum.Count(), 4u);
    EXPECT_EQ(sum[StatsType::Damage].value, 50) << "only the first stat of a type changes";
    EXPECT_EQ(sum.Stats()[2].value, 5);
    EXPECT_EQ(sum[StatsType::FireRate].value, 20);
    // A type missing on the left counts as zero, so 0 - 20 appends FireRate -20.
    const StatGroup difference = base - bonus;
    EXPECT_EQ(difference[StatsType::Damage].value, 30);
    EXPECT_EQ(difference[StatsType::FireRate].value, -20);
    EXPECT_EQ(difference.Stats().back().type, StatsType::FireRate);
    // A lookup that finds nothing returns a FireRate stat of value 0 instead of failing. A caller
    // must compare the type to notice, and for FireRate itself a miss looks like a stored zero.
    const ::Stat none = base[StatsType::MagazineSize];
    EXPECT_EQ(none.type, StatsType::FireRate);
    EXPECT_EQ(none.value, 0);
}

// A stats panel of tiles from the game's own tile template, on the reference canvas.
class StatsPanelTest : public UiTest {
protected:
    StatsPanelTest() {
        platform::ObjectTemplate panelTemplate{
            std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({"name": "Stats",
                "components": [{"type": "RectTransform", "sizeDelta": [1100, 80]},
                               {"type": "StatsPanel", "_statsTileUIPrefab": "ui/StatTile.json", "_contentPanel": "@Content"}],
                "children": [{"name": "Content", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                    "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "HorizontalLayoutGroup", "spacing": 20}]}]})")),
            "inline", ""};
        panel = &Need(engine->Instantiate(panelTemplate, &canvas->Object()).GetComponent<StatsPanel>());
        Step();
    }

    // Types cycle through 0 to 3 to stay within the known four, so a fifth value repeats the first
    // one's type.
    static std::vector<StatsAndDifference> Stats(std::initializer_list<float> values) {
        std::vector<StatsAndDifference> stats;
        int type = 0;
        for (float value : values) stats.push_back({{static_cast<StatsType>(type++ % 4), value}, 0});
        return stats;
    }

    StatsPanel* panel = nullptr;
};

TEST_F(StatsPanelTest, BarsKeepTheValueAndDifferenceInsideTheScaleAndLabelTheChange) {
    panel->SetCurrentStats(Stats({0}));
    StatTileUI& tile = *panel->Tiles().at(0);
    SliderWithDifference& slider =
        Need(tile.Object().FindInChildren("Bar")->GetComponent<SliderWithDifference>());
    const float width = Need(slider.RectTransform()).Size().x;
    struct Case {
        float value, difference;
        float drawnValue, drawnDifference;
        const char* label;
    };
    // The value is clamped first and the difference gets the room left: 90 + 20 draws 10, 120
    // leaves nothing for the 5, and 10 - 30 draws -10. A drawn difference of 0 hides label and
    // bar. Halves round to the even number, so 2.5 reads +2 and 3.5 reads +4.
    const Case cases[] = {
        {90, 20, 90, 10, "+10"},    {120, 5, 100, 0, nullptr},  {10, -30, 10, -10, "-10"},
        {50, 2.5f, 50, 2.5f, "+2"}, {50, 3.5f, 50, 3.5f, "+4"}, {40, 0, 40, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // One tile takes the cases in turn, so what 120 hides must come back for 10.
        tile.SetStat({{StatsType::Damage, c.value}, c.difference});
        EXPECT_FLOAT_EQ(slider.CurrentProgress().value, c.drawnValue);
        EXPECT_FLOAT_EQ(slider.CurrentProgress().difference, c.drawnDifference);
        platform::SceneObject& label = Need(tile.Object().Find("DifferenceText"));
        platform::SceneObject& bar = Need(tile.Object().Find("Bar/Difference"));
        EXPECT_EQ(label.ActiveSelf(), c.label != nullptr);
        EXPECT_EQ(bar.ActiveSelf(), c.label != nullptr);
        const auto& main = Need(tile.Object().Find("Bar/Main")->GetComponent<platform::RectTransform>());
        EXPECT_NEAR(main.Size().x, c.drawnValue * width / 100, 1e-3);
        if (!c.label) continue;
        EXPECT_EQ(Need(label.GetComponent<platform::UiText>()).Text(), c.label);
        const auto& difference = Need(bar.GetComponent<platform::RectTransform>());
        const float differenceWidth = std::abs(c.drawnDifference) * width / 100;
        EXPECT_NEAR(difference.Size().x, differenceWidth, 1e-3);
        // A gain starts at the main bar's right end; a loss is pulled back by its own width to
        // overlay that end. For 10 with -10 the offset is 0.
        EXPECT_NEAR(difference.AnchoredPosition().x,
                    main.Size().x - (c.drawnDifference < 0 ? differenceWidth : 0), 1e-3);
        EXPECT_EQ(Need(bar.GetComponent<platform::UiImage>()).Color(),
                  c.drawnDifference > 0 ? slider.IncrementColor() : slider.DecrementColor());
    }
    EXPECT_EQ(Need(tile.Object().Find("Name")->GetComponent<platform::UiText>()).Text(), "Damage");
}

TEST_F(StatsPanelTest, FewerStatsPutTheFirstTilesAsideAndMoreTakeThemBack) {
    panel->SetCurrentStats(Stats({10, 20, 30, 40, 50}));
    ASSERT_EQ(panel->VisibleTiles(), 5u);
    const std::vector<StatTileUI*> five = panel->Tiles();
    // The two tiles set aside come from the front, so the former third to fifth remain and take
    // 60, 70 and 80 in order.
    panel->SetCurrentStats(Stats({60, 70, 80}));
    EXPECT_EQ(panel->VisibleTiles(), 3u);
    EXPECT_EQ(panel->SpareTiles(), 2u);
    EXPECT_FALSE(five[0]->Object().ActiveSelf());
    EXPECT_FALSE(five[1]->Object().ActiveSelf());
    const std::vector<StatTileUI*> three = panel->Tiles();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], five[2]) << "the tiles show in their order under the content panel";
    EXPECT_EQ(three[0]->Stat().Stat.value, 60);
    EXPECT_EQ(three[2]->Stat().Stat.value, 80);

    // Both spares return to their old places at the front, so the list equals the first one
    // pointer for pointer.
    panel->SetCurrentStats(Stats({1, 2, 3, 4, 5}));
    EXPECT_EQ(panel->VisibleTiles(), 5u);
    EXPECT_EQ(panel->SpareTiles(), 0u);
    EXPECT_EQ(panel->Tiles(), five) << "no new tile was made";
    EXPECT_EQ(panel->Tiles()[0]->Stat().Stat.value, 1);

    // Having no stats sets the tiles aside without destroying them, which is why the old pointers
    // can still be read.
    panel->SetCurrentStats(std::nullopt);
    EXPECT_EQ(panel->VisibleTiles(), 0u);
    EXPECT_EQ(panel->SpareTiles(), 5u);
    for (StatTileUI* tile : five) EXPECT_FALSE(tile->Object().ActiveSelf());
}

TEST_F(StatsPanelTest, AnimatedChangeRunsFromTheShownValuesToTheTarget) {
    // A zero second argument applies the stats at once, even though the count changes here from
    // none to two.
    panel->SetStats(Stats({20, 80}), 0);
    EXPECT_EQ(panel->CurrentStats()[0].Stat.value, 20);
    std::vector<StatsAndDifference> target = Stats({60, 40});
    target[1].Difference = -10;
    panel->SetStats(target, 0.25f);
    ASSERT_TRUE(panel->Animating());
    Step();
    // One frame in, each value must lie strictly between its start and its target, one rising and
    // one falling. The difference moves too, from 0 towards -10.
    const float first = panel->CurrentStats()[0].Stat.value, second = panel->CurrentStats()[1].Stat.value;
    EXPECT_GT(first, 20);
    EXPECT_LT(first, 60);
    EXPECT_LT(second, 80);
    EXPECT_GT(second, 40);
    EXPECT_LT(panel->CurrentStats()[1].Difference, 0);
    StepSeconds(4);
    EXPECT_FALSE(panel->Animating());
    // Exact comparison: the run must end on the target itself, not merely near it.
    EXPECT_EQ(panel->CurrentStats()[0].Stat.value, 60);
    EXPECT_EQ(panel->CurrentStats()[1].Stat.value, 40);
    EXPECT_EQ(panel->CurrentStats()[1].Difference, -10);

    // A new target while one runs takes over from where the shown values are.
    panel->SetStats(Stats({0, 0}), 1);
    Step();
    // The zero argument must also end the running change, or later frames could pull the values
    // back towards 0.
    panel->SetStats(Stats({100, 100}), 0);
    EXPECT_FALSE(panel->Animating());
    EXPECT_EQ(panel->CurrentStats()[1].Stat.value, 100);

    EXPECT_THROW(
        try {
            // Two stats are showing, so animating to three is refused.
            panel->SetStats(Stats({1, 2, 3}), 1);
        } catch (const std::logic_error& error) {
            // EXPECT_THROW checks just the type, so the message is compared here and the exception
            // passed on to it.
            EXPECT_STREQ(error.what(), "Not Implemented for the stats count changed!");
            throw;
        },
        std::logic_error);
}

} // namespace
