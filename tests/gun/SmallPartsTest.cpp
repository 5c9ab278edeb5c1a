/*
 * Checks two small tap-driven parts, a flashlight and a plain tap part, built together on one gun.
 * The constructor gives both the same interaction provider, enables them and runs one frame. The
 * tests then tap objects and look at the light's state or the parts reported by Tapped.
 */
#include "gun/FlashLight.h"
#include "gun/GunTestScene.h"
#include "gun/SimpleTapIntractableGunPart.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Switch and Holder stand four units apart so that a tap on one misses the other. The light is
// tapped through a child object, the holder on its own collider.
const char* const Accessories = R"({
  "name": "Gun",
  "children": [
    {"name": "Light", "components": [{"type": "FlashLight", "_touchGo": "@Light/Switch", "_button": "@Light/Button",
       "_light": "@Light/Beam"}],
     "children": [
       {"name": "Switch", "transform": {"position": [-2, 0]}, "components": [{"type": "BoxCollider2D"}]},
       {"name": "Button"},
       {"name": "Beam", "active": false}]},
    {"name": "Holder", "transform": {"position": [2, 0]},
     "components": [{"type": "SimpleTapIntractableGunPart"}, {"type": "BoxCollider2D"}]}]
})";

class SmallPartsTest : public GunTest {
protected:
    SmallPartsTest()
        : gun(Build(Accessories)), light(*gun.Find("Light")->GetComponent<FlashLight>()),
          holder(*gun.Find("Holder")->GetComponent<SimpleTapIntractableGunPart>()) {
        // The casts give both list entries the common base type, without which the loop could not
        // deduce one.
        for (SimpleIntractableGunPart* part : {static_cast<SimpleIntractableGunPart*>(&light),
                                               static_cast<SimpleIntractableGunPart*>(&holder)}) {
            part->SetInteractionProvider(controller);
            part->SetEnableInteraction(true);
        }
        Step();
    }

    platform::SceneObject& gun;
    FlashLight& light;
    SimpleTapIntractableGunPart& holder;
};

// The button is active exactly when the light is off, so each tap flips both.
TEST_F(SmallPartsTest, AFlashLightTogglesOnEveryTapAndShowsItsButtonWhileOff) {
    platform::SceneObject& button = *gun.Find("Light/Button");
    EXPECT_FALSE(light.ActiveLight());
    Tap(*gun.Find("Light/Switch"));
    EXPECT_TRUE(light.ActiveLight());
    EXPECT_FALSE(button.ActiveSelf());
    Tap(*gun.Find("Light/Switch"));
    EXPECT_FALSE(light.ActiveLight());
    EXPECT_TRUE(button.ActiveSelf());
}

TEST_F(SmallPartsTest, ATapPartReportsEachTapOnItsOwnObjectOnly) {
    std::vector<SimpleTapIntractableGunPart*> taps;
    holder.Tapped.Subscribe([&](SimpleTapIntractableGunPart* part) { taps.push_back(part); });
    Tap(*gun.Find("Holder"));
    Tap(*gun.Find("Light/Switch"));
    Tap(*gun.Find("Holder"));
    // The tap on the light's switch in between adds nothing, and the holder passes itself as the
    // argument.
    EXPECT_EQ(taps, (std::vector<SimpleTapIntractableGunPart*>{&holder, &holder}));

    holder.SetEnableInteraction(false);
    Tap(*gun.Find("Holder"));
    // Still the two taps from before: a disabled part does not report the third.
    EXPECT_EQ(taps.size(), 2u);
}

} // namespace
