/*
 * Checks that a 2D collider button in the world clicks only when it is both pressed and released
 * on, and not through the UI. The fixture adds a camera and the button to the HUD scene, so that
 * one screen point lies on the collider and the settings button and another on the collider alone.
 * The tests tap these points and read the click count, the settings panel's state and the drags
 * reported by the input controller.
 */
#include "app/ColliderButton.h"

#include "HudTestScene.h"
#include "interaction/InputController.h"
#include "platform/Camera.h"
#include "platform/Physics2D.h"

#include <gtest/gtest.h>

namespace {

// A 2D collider button in the world that reaches under the HUD's settings button.
class ColliderButtonTest : public HudTest {
protected:
    ColliderButtonTest() {
        platform::SceneObject& cameraObject = engine->CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.Transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<platform::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5);

        // Its right half lies under the settings button, its left half is open.
        settingsButton = ScreenRect(*Under("SettingsButton")).Center();
        openPoint = settingsButton - glm::vec2(150, 0);
        platform::SceneObject& object = engine->CreateObject("WorldButton");
        // The depth of 10 is the distance from the camera at z -10 to the button's plane at z 0.
        const glm::vec3 middle = camera->ScreenToWorldPoint({(settingsButton + openPoint) * 0.5f, 10});
        object.Transform().SetPosition({middle.x, middle.y, 0});
        object.AddComponent<platform::BoxCollider2D>().SetSize({6, 2});
        button = &object.AddComponent<ColliderButton>();
        button->onClick.Handlers.Subscribe([this] { ++clicks; });
    }

    platform::Camera* camera = nullptr;
    ColliderButton* button = nullptr;
    glm::vec2 settingsButton{0.f}, openPoint{0.f};
    int clicks = 0;
};

TEST_F(ColliderButtonTest, OnlyATapOnTheColliderAwayFromTheUiClicksIt) {
    struct Case {
        const char* name;
        glm::vec2 down, up;
        bool intractable;
        int clicks;
    };
    // This is 550 to the left of the settings button's centre, 150 for openPoint and 400 more,
    // which is clear of the collider.
    const glm::vec2 offCollider = openPoint - glm::vec2(400, 0);
    const Case cases[] = {
        {"tap on the collider", openPoint, openPoint, true, 1},
        {"tap on the collider under the settings button", settingsButton, settingsButton, true, 0},
        {"tap while not intractable", openPoint, openPoint, false, 0},
        {"dragged off before release", openPoint, offCollider, true, 0},
        {"pressed beside it, released on it", offCollider, openPoint, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        button->SetIntractable(c.intractable);
        // Equal points make a plain tap; otherwise the press goes down at one point and moves to
        // the other before release.
        if (c.down == c.up)
            Tap(c.down);
        else
            Tap(c.down, {c.up});
        EXPECT_EQ(clicks, c.clicks);
        // The tap on the settings button can open its panel, which would then be in the way of the
        // cases that follow.
        settings->Hide(false, {});
    }
}

TEST_F(ColliderButtonTest, ATapOnTheSettingsButtonOpensSettingsAndStartsNoDragOfTheGun) {
    auto& controller = engine->CreateObject("Input").AddComponent<InputController>();
    int drags = 0;
    controller.DragStart().Subscribe([&drags](platform::SceneObject*) { ++drags; });
    controller.Drag().Subscribe([&drags](glm::vec2) { ++drags; });
    // The pointer moves by 20 while down, so the press would have a drag to report if the
    // controller took it.
    Tap(settingsButton, {settingsButton + glm::vec2(0, -20)});
    EXPECT_EQ(settings->CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(controller.CurrentState(), InputController::State::None);
    EXPECT_EQ(clicks, 0);
}

} // namespace
