/*
 * Tests the panel shown when the coins do not suffice, on top of the HUD scene. The fixture
 * creates it under the canvas; each test sets the item, the adapter or the video flag, shows the
 * panel, lets it settle and then taps a button or presses back.
 */
#include "builder/NotEnoughToBuyPanel.h"

#include "app/BackKeyQuitConfirmation.h"

#include "../app/HudTestScene.h"
#include "PurchaseTestScene.h"
#include "support/Need.h"

namespace {

class NotEnoughToBuyPanelTest : public HudTest {
protected:
    NotEnoughToBuyPanelTest() {
        // The bench's back key would go back to the menu and take the panel with it: here it only asks.
        Need(hud->GetComponent<BackKeyQuitConfirmation>()).SetBackScene("");
        panel = &Need(engine->Instantiate("ui/NotEnoughToBuyPanel.json", &canvas->Object())
                          .GetComponent<NotEnoughToBuyPanel>());
    }
    // Waits for the panel to settle, so that taps meet a panel that has finished showing.
    void ShowIt() {
        panel->Show(true, {});
        Settle(*panel);
    }
    NotEnoughToBuyPanel* panel = nullptr;
};

TEST_F(NotEnoughToBuyPanelTest, TheWatchButtonRunsTheVideoAdapterOnceThenThePanelHides) {
    TestItem item("gun_m249", CoinTerms(3000));
    panel->SetItem(&item);
    EXPECT_EQ(panel->Item(), &item);
    int runs = 0;
    panel->SetWatchVideoToUnLockAdapter([&runs] { ++runs; });
    panel->SetUnlockWithVideo(true);
    ShowIt();
    ASSERT_TRUE(panel->IsActive());
    EXPECT_TRUE(panel->UnlockWithVideo());
    TapOn(*panel->Object().Find("Window/Buttons/WatchVideo"));
    EXPECT_EQ(runs, 1);
    // The adapter has already run while the panel is still in its hide animation; the panel goes
    // inactive only after settling.
    EXPECT_EQ(panel->CurrentShowState(), ShowState::HideAnimation);
    Settle(*panel);
    EXPECT_FALSE(panel->IsActive());
}

// The flag is set before showing. The close path differs from the watch path: the panel is
// inactive right after the tap, without settling.
TEST_F(NotEnoughToBuyPanelTest, WithoutAVideoOnlyTheCloseButtonShowsAndClosesAtOnce) {
    panel->SetUnlockWithVideo(false);
    ShowIt();
    EXPECT_FALSE(panel->UnlockWithVideo());
    EXPECT_FALSE(Need(panel->Object().Find("Window/Buttons/WatchVideo")).ActiveSelf());
    TapOn(*panel->Object().Find("Window/Buttons/Close"));
    EXPECT_FALSE(panel->IsActive()) << "no hide animation";
}

TEST_F(NotEnoughToBuyPanelTest, TheBackKeyHidesItWithoutRunningTheAdapter) {
    int runs = 0;
    panel->SetWatchVideoToUnLockAdapter([&runs] { ++runs; });
    ShowIt();
    engine->Input().PressBack();
    // The key press takes effect in the next step, which starts the hiding.
    Step();
    Settle(*panel);
    EXPECT_FALSE(panel->IsActive());
    EXPECT_EQ(runs, 0);
}

// The panel does not keep its item alive: once the object is gone, Item() gives null and not a
// dangling pointer.
TEST_F(NotEnoughToBuyPanelTest, TheItemOfAGoneObjectReadsAsNone) {
    platform::SceneObject& holder = engine->CreateObject("Tile");
    struct ItemComponent : platform::Component, TestItem {
        ItemComponent() : TestItem("tile_item", CoinTerms(10)) {}
    };
    panel->SetItem(&holder.AddComponent<ItemComponent>());
    EXPECT_TRUE(panel->Item());
    engine->Destroy(holder);
    Step();
    EXPECT_EQ(panel->Item(), nullptr);
}

} // namespace
