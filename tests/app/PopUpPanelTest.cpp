/*
 * Drives the shared pop-up the way a player meets it: a model or preset fills its labels and
 * buttons, simulated taps and the back key close it, and the tests read back its state, the
 * answers given and the drawn pixels. A show starts in ShowAnimation and a hide in HideAnimation,
 * so the tests call Settle, or step several frames, before relying on the end state. Most tests
 * use the fixture's pop-up, while the overlay tests build a small shared manager of their own.
 */
#include "app/PopUpPanel.h"

#include "HudTestScene.h"
#include "app/SharedUIManager.h"
#include "persistence/IItem.h"
#include "platform/Error.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "support/Need.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using PopUpPanelTest = HudTest;

std::string LabelOf(platform::SceneObject& button) {
    return Need(button.GetComponentInChildren<platform::UiText>(true)).Text();
}

// The titles of the buttons the pop-up shows, in order.
std::vector<std::string> ShownButtons(PopUpPanel& popUp) {
    // Walks the button slots, not the model's entries. A one-entry model still leaves two slots,
    // and the ActiveSelf check drops the unused one, so the result has one title.
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < popUp.ButtonCount(); ++i)
        if (platform::SceneObject& button = Need(popUp.ButtonObject(i)); button.ActiveSelf())
            titles.push_back(LabelOf(button));
    return titles;
}

TEST_F(PopUpPanelTest, AModelWithMoreButtonsThanThePopUpIsRefused) {
    ASSERT_EQ(popUp->ButtonCount(), 2u);
    PopUpPanel::ViewModel model{"Title", "Message", {{"One", {}}, {"Two", {}}, {"Three", {}}}};
    try {
        popUp->SetMViewModel(model);
        // Reached only when nothing was thrown. FAIL records the failure and returns from the
        // test, so the catch below sees only the pop-up's own refusal.
        FAIL() << "three buttons were accepted";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Too Many Buttons");
    }
}

// The models shrink from two entries to one to none, so a button left on by an earlier model would
// show up in the list. No frame runs in between: labels and active flags must be right as soon as
// SetMViewModel returns.
TEST_F(PopUpPanelTest, TheModelFillsTheLabelsAndShowsOneButtonPerEntry) {
    popUp->SetMViewModel({"First", "One", {{"A", {}}, {"B", {}}}});
    EXPECT_EQ(ShownButtons(*popUp), (std::vector<std::string>{"A", "B"}));

    popUp->SetMViewModel({"Second", "Two", {{"Only", {}}}});
    EXPECT_EQ(Need(Need(popUp->Object().Find("Window/Title")).GetComponent<platform::UiText>()).Text(),
              "Second");
    EXPECT_EQ(Need(Need(popUp->Object().Find("Window/Message")).GetComponent<platform::UiText>()).Text(),
              "Two");
    EXPECT_EQ(ShownButtons(*popUp), (std::vector<std::string>{"Only"}));

    popUp->SetMViewModel({"Third", "None", {}});
    EXPECT_TRUE(ShownButtons(*popUp).empty());
}

// Each preset, the buttons it shows, and what a tap on each of them answers.
struct Preset {
    const char* name;
    // The callback made here writes into the caller's vector, which must live until the pop-up has
    // answered.
    std::function<void(PopUpPanel&, std::vector<std::string>& answers)> show;
    std::string title;
    std::string message;
    // In slot order and as long as the answers below, because the test uses one index for both
    // lists.
    std::vector<std::string> buttons;
    std::vector<std::string> answers; // per button
};

// Turns the answer into text so that yes/no presets and the info preset, whose callback takes no
// argument, can share one list type. The vector is captured by reference and must outlive the
// returned function.
std::function<void(bool)> Record(std::vector<std::string>& answers) {
    return [&answers](bool answer) { answers.push_back(answer ? "true" : "false"); };
}

const std::vector<Preset>& Presets() {
    static const std::vector<Preset> presets{
        {"confirmation",
         [](PopUpPanel& p, auto& a) { p.ShowAsConfirmation("Sure?", "Really?", Record(a)); },
         "Sure?",
         "Really?",
         {"No", "Yes"},
         {"false", "true"}},
        {"not enough coins",
         [](PopUpPanel& p, auto& a) { p.ShowAsNotEnoughCoins("Coins", "Too few", Record(a)); },
         "Coins",
         "Too few",
         {"No", "WATCH AD TO UNLOCK"},
         {"false", "true"}},
        {"info",
         [](PopUpPanel& p, auto& a) { p.ShowAsInfo("Note", "Saved", [&a] { a.push_back("closed"); }); },
         "Note",
         "Saved",
         {"Ok"},
         {"closed"}},
        {"rate on store",
         [](PopUpPanel& p, auto& a) { p.ShowForRateOnStore(Record(a)); },
         "Rate us on store?",
         "If you enjoy using our game, please take a moment to rate it? <color=#008000ff>Thank you for your "
         "support!</color>",
         {"No, Thank you", "Yes"},
         {"false", "true"}},
    };
    return presets;
}

TEST_F(PopUpPanelTest, EachPresetShowsItsButtonsAndATapHidesThePopUpThenAnswers) {
    for (const Preset& preset : Presets()) {
        // One full show, tap and hide per button, seven rounds over the four presets. The same
        // pop-up serves them all, so each round has to end hidden for the next to start with
        // ShowAnimation.
        for (std::size_t button = 0; button < preset.buttons.size(); ++button) {
            SCOPED_TRACE(std::string(preset.name) + ", button " + preset.buttons[button]);
            std::vector<std::string> answers;
            ShowState stateWhenAnswered = ShowState::Show;
            preset.show(*popUp, answers);
            EXPECT_EQ(popUp->CurrentShowState(), ShowState::ShowAnimation);
            Settle(*popUp);
            // An assertion rather than an expectation, since tapping a pop-up that has not
            // finished opening would make the later checks meaningless.
            ASSERT_EQ(popUp->CurrentShowState(), ShowState::Show);
            EXPECT_EQ(popUp->MViewModel().Title, preset.title);
            EXPECT_EQ(popUp->MViewModel().Message, preset.message);
            EXPECT_EQ(ShownButtons(*popUp), preset.buttons);

            Need(Need(popUp->ButtonObject(button)).GetComponent<platform::Button>()).Click.Subscribe([&] {
                stateWhenAnswered = popUp->CurrentShowState();
            });
            TapOn(*popUp->ButtonObject(button));
            // Checked before Settle: the answer has to arrive with the tap, not after the hide
            // animation. Comparing the whole list also catches a button that answers twice.
            EXPECT_EQ(answers, std::vector<std::string>{preset.answers[button]});
            Settle(*popUp);
            EXPECT_EQ(popUp->CurrentShowState(), ShowState::Hide);
            EXPECT_FALSE(popUp->Showing());
        }
    }
}

TEST_F(PopUpPanelTest, ATapAnswersOnlyThePopUpShownLast) {
    // The buttons drop the previous model's answers when a new model arrives.
    std::vector<std::string> first, second;
    popUp->ShowAsConfirmation("One", "First", Record(first));
    Settle(*popUp);
    popUp->ShowAsInfo("Two", "Second", [&second] { second.push_back("closed"); });
    Settle(*popUp);
    // Slot 0 was "No" in the first pop-up and is "Ok" in the second. A handler left over from the
    // first would add "false" to its list here.
    TapOn(*popUp->ButtonObject(0));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"closed"});
}

TEST_F(PopUpPanelTest, TheBackKeyHidesThePopUpWithoutAnAnswer) {
    std::vector<std::string> answers;
    popUp->ShowAsConfirmation("Quit?", "Leave the range?", Record(answers));
    Settle(*popUp);
    engine->Input().PressBack();
    Step();
    EXPECT_EQ(popUp->CurrentShowState(), ShowState::HideAnimation);
    Settle(*popUp);
    EXPECT_FALSE(popUp->Showing());
    // Looked at after the hide has finished, so an answer sent at the end of the animation would
    // be caught too.
    EXPECT_TRUE(answers.empty());
}

// The shared manager with a tutorial overlay beside the pop-up.
class PopUpWithOverlayTest : public UiTest {
protected:
    // The two overlays are bare, inactive objects, because the test only switches them on and off.
    // The pop-up is fetched through the static accessor, which ties the test to the manager built
    // here.
    PopUpWithOverlayTest() {
        auto node = std::make_shared<nlohmann::json>(nlohmann::json::parse(R"({
            "name": "Shared",
            "components": [{"type": "Canvas"},
                           {"type": "SharedUIManager", "_popUpPanel": "@PopUp:PopUpPanel", "_gestureHighlightPanel": "@Gesture",
                            "_uiHighlightPanel": "@Highlight"}],
            "children": [{"name": "PopUp", "template": "ui/PopUpPanel.json"},
                         {"name": "Gesture", "active": false}, {"name": "Highlight", "active": false}]})"));
        shared = &engine->Instantiate(platform::ObjectTemplate{node, "overlay test", ""});
        popUp = SharedUIManager::PopUpPanel();
    }
    platform::SceneObject* shared = nullptr;
    PopUpPanel* popUp = nullptr;
};

TEST_F(PopUpWithOverlayTest, TheBackKeyIsIgnoredWhileATutorialOverlayIsShown) {
    for (const char* overlay : {"Gesture", "Highlight"}) {
        SCOPED_TRACE(overlay);
        popUp->ShowAsInfo("Tip", "Drag the bolt", {});
        shared->Find(overlay)->SetActive(true);
        engine->Input().PressBack();
        Step(10);
        // Ten steps are enough for a hide to finish, as the second half of the loop shows, so Show
        // here means the key was ignored and not that a hide is still under way.
        EXPECT_EQ(popUp->CurrentShowState(), ShowState::Show);

        shared->Find(overlay)->SetActive(false);
        engine->Input().PressBack();
        Step(10);
        EXPECT_EQ(popUp->CurrentShowState(), ShowState::Hide);
    }
}

TEST_F(PopUpPanelTest, TheSharedPopUpOutlivesSceneLoadsAndTheNextScenesCopyGoesAway) {
    // A Ref turns false once its object is destroyed, whereas the plain hud pointer could not be
    // tested after the load.
    const platform::Ref<platform::SceneObject> testHud(hud);
    engine->Scenes().LoadScene("Simulator");
    Step();
    EXPECT_FALSE(testHud) << "the HUD itself belongs to its scene";
    EXPECT_EQ(SharedUIManager::PopUpPanel(), popUp) << "the first manager and its pop-up stay";
    ASSERT_TRUE(engine->Find("Hud")) << "the scene's own HUD";
    EXPECT_FALSE(engine->Find("Hud")->Find("SharedUI")) << "its copy of the shared panels removed itself";
    popUp->ShowAsInfo("Still here", "", {});
    EXPECT_TRUE(popUp->Showing());
}

// A minimal item with a fixed name and price. It stays locked whatever SetLocked is told, so the
// test sees only the question and its answer, not the effect of a purchase.
class NamedItem : public IItem {
public:
    NamedItem(std::string name, int coins) : _name(std::move(name)) { _details.coins = coins; }
    std::string Id() const override { return "gun_" + _name; }
    bool Locked() const override { return true; }
    void SetLocked(bool) override {}
    std::string Name() const override { return _name; }
    // The leading :: is needed because this method's name hides the type of the same name inside
    // the class.
    const ::LockDetails& LockDetails() const override { return _details; }

private:
    std::string _name;
    ::LockDetails _details;
};

TEST_F(PopUpPanelTest, ThePurchaseConfirmationAsksAboutTheItemByNameAndPrice) {
    auto& confirmation = SharedUIManager::BuyItemConfirmation();
    ASSERT_TRUE(confirmation) << "the manager sets one up";
    EXPECT_EQ(engine->Clock().TargetFrameRate(), 45);
    NamedItem ak("AK", 500);
    confirmation->SetItem(&ak);
    // Empty until the callback runs, so the final comparison with true fails both for "no" and for
    // no answer at all.
    std::optional<bool> bought;
    confirmation->ShowForResult([&bought](bool yes) { bought = yes; });
    EXPECT_EQ(popUp->MViewModel().Title, "Locked?");
    EXPECT_EQ(popUp->MViewModel().Message,
              "Do you want to Buy  <color=#00ff00ff>AK</color> for  <color=#ffff00ff>500</color> coins?");
    Settle(*popUp);
    TapOn(*popUp->ButtonObject(1));
    EXPECT_EQ(bought, true);
}

TEST_F(PopUpPanelTest, TheShownPopUpIsDrawnWithItsTitleMessageAndColouredWords) {
    popUp->ShowForRateOnStore({});
    Settle(*popUp);
    platform::OffscreenFrame frame({1280, 720});
    const platform::Image image = frame.Render(*engine);

    // Counts the pixels close to a colour inside an object's rectangle on the screen.
    auto count = [&image](const platform::SceneObject& object, glm::vec3 colour) {
        const platform::UiRect rect = ScreenRect(object);
        int found = 0;
        for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y)
            for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x) {
                // Rectangles count y from the bottom and image rows run from the top, hence the
                // flip. In a 1280 by 720 frame x 10, y 100 lies in row 619 and starts at byte (619
                // * 1280 + 10) * 4 = 3169320. Nothing clamps the index, so the rectangle must lie
                // inside the frame.
                const std::size_t at = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
                const glm::vec3 pixel(image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]);
                // The distance is in 0 to 255 units and leaves room for smoothed glyph edges.
                // Against the green (0, 128, 0), a pixel (20, 120, 20) is about 29 away and
                // counts, while (30, 128, 30) is about 42 away and does not.
                if (glm::length(pixel - colour * 255.f) < 40) ++found;
            }
        return found;
    };
    const glm::vec3 gold(0xf2 / 255.f, 0xb6 / 255.f, 0x3c / 255.f), green(0, 0x80 / 255.f, 0),
        light(0xe4 / 255.f, 0xe8 / 255.f, 0xef / 255.f);
    platform::SceneObject& window = *popUp->Object().Find("Window");
    EXPECT_GT(count(*window.Find("Title"), gold), 50) << "the title in its own colour";
    EXPECT_GT(count(*window.Find("Message"), light), 50) << "the message's plain words";
    EXPECT_GT(count(*window.Find("Message"), green), 50) << "the words in the colour tag";
    EXPECT_GT(count(*window.Find("Buttons/First"), glm::vec3(1.f)), 30) << "a button's label";
}

} // namespace
