/*
 * Runs the loading screen, the loader started by the back key and the progress bar in the world
 * against a live simulator scene. The fixture registers an empty scene to arrive in, loads the
 * simulator and steps once. The tests then start a load, step through game time and compare the
 * active scene's name with what is still on screen.
 */
#include "app/BackKeyQuitConfirmation.h"
#include "app/Loading.h"
#include "app/ScreenManager.h"
#include "app/SimpleProgressBar.h"
#include "core/CoreTestSupport.h"
#include "platform/Error.h"
#include "platform/TextRenderer.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <gtest/gtest.h>

namespace {

// The smaller loaders, from the simulator opened directly (its managers hold the screen manager).
class SceneLoadersTest : public EngineTest {
protected:
    SceneLoadersTest() {
        // The empty scene is where GoLoading(2) arrives, so nothing in it can disturb the timing.
        engine->Scenes().Register("Build", [](platform::TemplateBuild&) {});
        engine->Scenes().LoadScene("Simulator");
        // The back key belongs to the loaders under test, not to the bench's way back to the menu.
        Need(Need(engine->Find("Hud")).GetComponent<BackKeyQuitConfirmation>()).SetBackScene("");
        Step();
    }
    std::string SceneName() { return engine->Scenes().ActiveScene().Name(); }
};

// The loading screen stays at least its minimum time, and half a second over the new scene.
TEST_F(SceneLoadersTest, GoingThroughTheLoadingScreenHoldsItForItsMinimumTimeThenTakesItAway) {
    // The reference comes from the simulator scene, yet the load it starts runs on through two
    // changes of scene.
    ScreenManager& screens = Need(Need(engine->Find("Services")).GetComponent<ScreenManager>());
    // An index with no scene behind it throws at the call; the valid request after it still works.
    EXPECT_THROW(screens.GoLoading(6), platform::Error);
    screens.GoLoading(2);
    // The waits look in at about 1, 2.2 and 2.8 seconds: still loading, new scene with the loading
    // screen over it, new scene alone.
    StepSeconds(1);
    EXPECT_EQ(SceneName(), "LoadingScreen");
    StepSeconds(1.2f);
    EXPECT_EQ(SceneName(), "Build");
    EXPECT_TRUE(engine->Find("LoadingScreen")) << "still over the new scene";
    StepSeconds(0.6f);
    EXPECT_FALSE(engine->Find("LoadingScreen"));
    EXPECT_EQ(SceneName(), "Build");
}

TEST_F(SceneLoadersTest, TheBackKeyLoadsTheLevelShowingItsPercentageAndTheWorldBarSaysDownloading) {
    // Each "@Name:Type" value points at a component of a named child, so the names in the
    // references and in the children must stay in step.
    platform::SceneObject& loader = engine->Instantiate(core_test::Template(R"({"name": "Loader",
        "components": [{"type": "Canvas"}, {"type": "Loading", "levelToLoad": "AdTest", "background": "@Backdrop",
          "text": "@Label:Text", "progressBar": "@Bar:RectTransform"}],
        "children": [
          {"name": "Backdrop", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
          {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": ""}]},
          {"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [300, 20]}, {"type": "Image"}]}]})"));
    Step();
    // One frame is enough for the loader to hide its three parts; they stay hidden until the back
    // key is pressed.
    for (const char* part : {"Backdrop", "Label", "Bar"})
        EXPECT_FALSE(Need(loader.Find(part)).ActiveSelf()) << part;
    engine->Input().PressBack();
    Step();
    for (const char* part : {"Backdrop", "Label", "Bar"})
        EXPECT_TRUE(Need(loader.Find(part)).ActiveSelf()) << part;
    EXPECT_EQ(Need(loader.Find("Label")->GetComponent<platform::UiText>()).Text(), "Loading 0%");
    // Progress scales the width only: at 0% the 300 units shrink to 0 while the height stays 20.
    EXPECT_EQ(Need(loader.Find("Bar")->GetComponent<platform::RectTransform>()).Size(), glm::vec2(0, 20));
    Step(20);
    EXPECT_EQ(SceneName(), "AdTest");

    platform::SceneObject& bar = engine->Instantiate(core_test::Template(R"({"name": "Bar",
        "components": [{"type": "SimpleProgressBar", "_handle": "@Handle:SpriteRenderer", "_txt": "@Label:TextRenderer"}],
        "children": [{"name": "Handle", "components": [{"type": "SpriteRenderer"}]},
                     {"name": "Label", "components": [{"type": "TextRenderer", "text": ""}]}]})"));
    SimpleProgressBar& progress = Need(bar.GetComponent<SimpleProgressBar>());
    // 0.625 is exact in binary and makes 62.5%, which the label shows as 62: the half is not
    // rounded up.
    progress.SetProgress(0.625f);
    EXPECT_FLOAT_EQ(progress.Progress(), 0.625f);
    EXPECT_EQ(Need(bar.Find("Label")->GetComponent<platform::TextRenderer>()).Text(), "Downloading 62%");
}

} // namespace
