/*
 * Drives a strip of five tiles by touch and by direct calls, and checks which tile ends up in the
 * middle and which item is reported. Each test sets the strip up first, then taps, drags or calls
 * SetPostion, steps frames until the strip rests, and compares the content position with the
 * committed index and the list of reported names. Content x is -120 times the index of the centred
 * tile.
 */
#include "TileStripFixture.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST_F(TileStripTest, SetUpBuildsOneTilePerItemAndRestsOnTheFirst) {
    std::vector<ITileUI<StripItemRef>*> created;
    // Subscribed before set-up, because the tiles are announced during it and a later listener
    // would miss them.
    platform::Subscription made(panel->OnTileCreated,
                                [&](const std::vector<ITileUI<StripItemRef>*>& tiles) { created = tiles; });
    // Without the first commit, tile 0 sits in the middle yet is not active, and the last selected
    // index is still -1.
    SetUpStrip(false);
    ASSERT_EQ(created.size(), 5u);
    ASSERT_EQ(scroller->TileCount(), 5);
    EXPECT_TRUE(scroller->Initialized());
    EXPECT_EQ(panel->GetUITileForTile(panel->items[2]), created[2]);
    EXPECT_EQ(panel->GetUITileForTile(std::make_shared<StripItem>(StripItem{"Steel"})), nullptr)
        << "the very item, not an equal one";
    EXPECT_FLOAT_EQ(ContentX(), 0.f);
    EXPECT_EQ(scroller->SelectedIndex(), 0);
    EXPECT_EQ(scroller->LastSelectedIndex(), -1) << "nothing is committed before the panel says so";
    EXPECT_FALSE(TileAt(0).IsActive());
    EXPECT_FLOAT_EQ(scroller->OffsetFromMiddle(0), 0.f);
    EXPECT_FLOAT_EQ(scroller->OffsetFromMiddle(3), 3 * Pitch);
}

TEST_F(TileStripTest, ADragLetGoSlowlySnapsToTheNearestTile) {
    SetUpStrip();
    // 150 to the left, held still a frame, then lifted: tile 1 (30 away) is nearer than tile 2 (90 away).
    Tap({Middle, Row}, {{Middle - 40, Row}, {Middle - 100, Row}, {Middle - 150, Row}, {Middle - 150, Row}});
    EXPECT_FALSE(scroller->IsDragging());
    Settle();
    EXPECT_FLOAT_EQ(ContentX(), -Pitch);
    EXPECT_EQ(scroller->LastSelectedIndex(), 1);
    EXPECT_EQ(selected, (Names{"Steel"})) << "passing the middle made it the current one";
    EXPECT_TRUE(TileAt(1).IsActive());
    EXPECT_FALSE(TileAt(0).IsActive());
    // The snap must leave scrolling enabled, or the next drag would do nothing.
    EXPECT_TRUE(scroll->Enabled());
    EXPECT_EQ(scroll->MovementType(), platform::ScrollMovement::Unrestricted);
    EXPECT_EQ(panel->selectTaps + panel->unlockTaps, 0) << "a drag is no tap";
}

TEST_F(TileStripTest, AFlingIsCaughtByATileAndComesToRestOnIt) {
    SetUpStrip();
    // Still moving 50 a frame (500 a second) when lifted: the strip glides on by itself.
    Tap({Middle + 200, Row}, {{Middle + 150, Row}, {Middle + 100, Row}, {Middle + 50, Row}});
    EXPECT_GT(std::abs(scroll->Velocity().x), scroller->minSpeedRequireForDamping);
    Settle();
    const int resting = scroller->LastSelectedIndex();
    // The finger moved the strip 150, where tile 1 is nearest, so resting at 2 or beyond shows
    // that the glide went on after the lift.
    EXPECT_GE(resting, 2);
    EXPECT_NEAR(ContentX(), -Pitch * static_cast<float>(resting), 0.5f);
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.f));
    // Tiles passed on the way may be reported as well, so just the last name is compared.
    EXPECT_EQ(selected.back(), panel->items[static_cast<std::size_t>(resting)]->name);
}

TEST_F(TileStripTest, TappingATileOffTheMiddleGlidesItThereAndTappingTheMiddleOneActsOnIt) {
    SetUpStrip();
    // Slow motion, so that the glide takes long enough to be touched on the way.
    engine->Clock().SetTimeScale(0.1f);
    // Tile 2 is at screen x 640 + 240 = 880 and not active, so the tap asks for centring and does
    // not select.
    Tap({TileScreenX(2), Row});
    EXPECT_TRUE(scroller->IsAutoPositioning());
    EXPECT_TRUE(scroller->IsFixedMoving());
    EXPECT_FALSE(scroll->Enabled()) << "the strip ignores the finger while it glides";
    EXPECT_EQ(panel->selectTaps, 0);
    // A tap on another tile on the way is ignored.
    Tap({TileScreenX(1), Row});
    // The selected index already names the destination while the strip is still moving.
    EXPECT_EQ(scroller->SelectedIndex(), 2);
    Settle();
    EXPECT_FLOAT_EQ(ContentX(), -2 * Pitch);
    EXPECT_FALSE(scroller->IsFixedMoving());
    EXPECT_EQ(selected, (Names{"Polymer"})) << "gliding over tile 1 did not make it current";

    engine->Clock().SetTimeScale(1);
    // Tile 2 is now active, so the same kind of tap selects it and stores the committed index as
    // the selection.
    Tap({Middle, Row});
    EXPECT_EQ(panel->selectTaps, 1);
    EXPECT_EQ(panel->selection, 2);
    // The locked one: brought to the middle first, then a tap asks to unlock it.
    Tap({TileScreenX(3), Row});
    // Carbon must come to rest and become active before the second tap can count as an unlock.
    Settle();
    EXPECT_EQ(panel->unlockTaps, 0);
    Tap({Middle, Row});
    EXPECT_EQ(panel->unlockTaps, 1);
    EXPECT_EQ(panel->selectTaps, 1);
    EXPECT_EQ(selected, (Names{"Polymer", "Carbon"}));
}

TEST_F(TileStripTest, SetPostionJumpsOrGlidesAndReportsOnlyRealChanges) {
    SetUpStrip();
    scroller->SetPostion(3, false);
    EXPECT_FLOAT_EQ(ContentX(), -3 * Pitch);
    EXPECT_EQ(selected, (Names{"Carbon"}));
    // Reports follow a change of the committed index, not the call, so the list keeps its single
    // entry.
    scroller->SetPostion(3, false);
    EXPECT_EQ(selected, (Names{"Carbon"})) << "the committed tile again changes nothing";

    int finished = -1;
    platform::Subscription done(scroller->OnAnimatingFinished, [&](int index) { finished = index; });
    scroller->SetPostion(1, true);
    EXPECT_EQ(selected, (Names{"Carbon", "Steel"})) << "an animated move commits at once";
    // A second glide while one runs is dropped and said so.
    scroller->SetPostion(4, true);
    EXPECT_NE(LogText().find("Already Auto Positioning"), std::string::npos);
    Settle();
    EXPECT_EQ(finished, 4) << "the running glide heads for the last selected tile";
    EXPECT_FLOAT_EQ(ContentX(), -Pitch);
}

TEST_F(TileStripTest, TheNearestTileIsTheFirstOfEquals) {
    SetUpStrip();
    // At -60 tiles 0 and 1 are both 60 from the middle and the lower index wins; one unit further
    // it is 61 against 59.
    scroll->SetContentPosition({-Pitch / 2, 0});
    EXPECT_EQ(scroller->NearestTile(), 0);
    scroll->SetContentPosition({-Pitch / 2 - 1, 0});
    EXPECT_EQ(scroller->NearestTile(), 1);
}

TEST_F(TileStripTest, TheEquippedMarkerFollowsTheCentredItemOnlyWithExactlyTwoMarkers) {
    SetUpStrip();
    std::vector<platform::SceneObject*> markers;
    for (const char* name : {"Equipped", "Equip", "Spare"}) markers.push_back(&engine->CreateObject(name));
    panel->selection = 0;
    for (std::size_t count : {1u, 3u}) {
        // One or three markers leave the refresh without effect, so the markers switched off below
        // must stay off.
        panel->equippedAndNonEquippedGos.assign(markers.begin(), markers.begin() + static_cast<long>(count));
        for (auto* marker : markers) marker->SetActive(false);
        panel->RefreshEquippedUI();
        for (auto* marker : markers) EXPECT_FALSE(marker->ActiveSelf()) << count << " markers";
    }
    panel->equippedAndNonEquippedGos.assign(markers.begin(), markers.begin() + 2);
    scroller->SetPostion(0, false);
    panel->RefreshEquippedUI();
    EXPECT_TRUE(markers[0]->ActiveSelf());
    EXPECT_FALSE(markers[1]->ActiveSelf());
    // The selection stays at 0 while tile 2 is centred, so the second marker replaces the first.
    scroller->SetPostion(2, false);
    panel->RefreshEquippedUI();
    EXPECT_FALSE(markers[0]->ActiveSelf());
    EXPECT_TRUE(markers[1]->ActiveSelf());
}

TEST_F(TileStripTest, AScrollerWithoutTilesIgnoresPositioning) {
    // Emptied before set-up, which reads the items. Set-up must still finish with none, and both
    // kinds of move must then return without a glide or a report.
    panel->items.clear();
    SetUpStrip(false);
    EXPECT_EQ(scroller->TileCount(), 0);
    scroller->SetPostion(0, true);
    scroller->SetPostion(0, false);
    EXPECT_FALSE(scroller->IsAutoPositioning());
    EXPECT_TRUE(selected.empty());
}

} // namespace
