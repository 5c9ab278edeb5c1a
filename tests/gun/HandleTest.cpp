/*
 * Checks a sliding handle on a small cover built from inline JSON. A finger drags the piece, the
 * handle turns its travel into a value from 0 to 1 and reports it through HandleMoved, and the
 * button and end sounds follow only while it is held. The fixture switches interaction on and
 * steps once before each test begins.
 */
#include "gun/GunTestScene.h"
#include "gun/Handle.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A cover sliding two units up, with a button that sinks a quarter unit while the cover is held.
const char* const Cover = R"({
  "name": "Gun",
  "children": [{
    "name": "Cover",
    "components": [{
      "type": "Handle", "_handle": "@Cover/Piece",
      "_handleTransformDelta": {"isPositionMainDriver": true, "moveDirection": "Up", "deltaPos": 2},
      "_haveButton": true, "_button": "@Cover/Button",
      "_buttonTransformDelta": {"isPositionMainDriver": true, "moveDirection": "Down", "deltaPos": 0.25},
      "_soundStart": "@Cover/Closed", "_soundEnd": "@Cover/Open"}],
    "children": [
      {"name": "Piece", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
      {"name": "Button", "transform": {"position": [3, 0]}},
      {"name": "Closed", "components": [{"type": "AudioSource", "clip": "synth:click"}]},
      {"name": "Open", "components": [{"type": "AudioSource", "clip": "synth:bolt"}]}]
  }]
})";

class HandleTest : public GunTest {
protected:
    HandleTest() : gun(Build(Cover)), handle(Need(Need(gun.Find("Cover")).GetComponent<Handle>())) {
        handle.SetInteractionProvider(controller);
        handle.SetEnableInteraction(true);
        handle.HandleMoved.Subscribe([this](float value) { moves.push_back(value); });
        Step();
    }

    // Must stay declared before handle: members are initialised in declaration order, and handle
    // is looked up inside gun.
    platform::SceneObject& gun;
    Handle& handle;
    std::vector<float> moves;
};

TEST_F(HandleTest, StaysWhereItIsLeftAndItsButtonIsPressedOnlyWhileHeld) {
    platform::SceneObject& piece = *gun.Find("Cover/Piece");
    platform::SceneObject& button = *gun.Find("Cover/Button");
    PressOn(piece);
    EXPECT_TRUE(handle.IsInTransition());
    // The button sinks its full quarter unit on the press alone, before the finger has moved.
    EXPECT_NEAR(button.Transform().LocalPosition().y, -0.25f, 1e-4f);
    // One unit of a two unit travel gives 0.5.
    MoveBy({0, 1});
    Release();
    EXPECT_FALSE(handle.IsInTransition());
    StepSeconds(0.5f);
    EXPECT_NEAR(handle.Normalized(), 0.5f, 1e-4f);
    EXPECT_NEAR(piece.Transform().LocalPosition().y, 1.f, 1e-4f);
    EXPECT_NEAR(button.Transform().LocalPosition().y, 0.f, 1e-4f);
    // The single move gave one event; the press, the release and the wait gave none.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0], 0.5f, 1e-4f);
}

TEST_F(HandleTest, ClicksAtTheEndsOnlyWhenCrossingIntoThemWhileHeld) {
    platform::SceneObject& piece = *gun.Find("Cover/Piece");
    PressOn(piece);
    // 1.8 of 2 units is 0.9, just short of the end, so there is no sound yet.
    MoveBy({0, 1.8f});
    EXPECT_EQ(Played("synth:bolt"), 0u);
    MoveBy({0, 0.2f});
    MoveBy({0, 0.5f}); // beyond the end: held at 1, no second click
    EXPECT_FLOAT_EQ(handle.Normalized(), 1.f);
    EXPECT_EQ(Played("synth:bolt"), 1u);
    // The finger had gone to 2.5 and is now at 0.5, yet the handle reaches 0. Moves count from the
    // clamped position, so the overshoot does not have to be undone first.
    MoveBy({0, -2.f});
    EXPECT_NEAR(handle.Normalized(), 0.f, 1e-4f);
    EXPECT_EQ(Played("synth:click"), 1u);
    Release();

    handle.SetIsInTransition(true); // moved by code, not by a finger: silent
    handle.SetNormalized(1);
    handle.SetNormalized(0);
    EXPECT_EQ(Played("synth:bolt"), 1u);
    EXPECT_EQ(Played("synth:click"), 1u);
}

} // namespace
