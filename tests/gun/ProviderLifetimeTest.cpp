// The provider that works a gun's parts may stop, go or be swapped for another at any time (the touch
// screen's controller goes with its scene, scripted fingers come and go): no part or detector is left
// holding it, held by it, or deaf to its successor.
#include "gun/GunFixture.h"
#include "gun/SimpleIntractableGunPart.h"
#include "interaction/InputController.h"
#include "interaction/InteractionDetector.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A part of the test gun and how a finger works it: pressed on its touch object (at a world offset from
// its centre) and moved by world units.
struct WorkedPart {
    std::string name;
    std::string part;  // the part's object
    std::string touch; // its touch object
    glm::vec2 offset{0.f};
    glm::vec2 move{0.f};
};

enum class Loss { Destroyed, Disabled, Replaced };

struct LifetimeCase {
    std::string name;
    WorkedPart worked;
    Loss loss;
};

// Besides the parts of every test gun (a sliding trigger, a tapped selector, a magazine and a bolt, all
// linear or tap detectors), a lever turned about its pivot by an angular detector, a flashlight and a
// tapped holder, all listed on the gun so that it hands them its provider.
class ProviderLifetimeTest : public GunFixture, public ::testing::WithParamInterface<LifetimeCase> {
protected:
    static nlohmann::json WithEveryPartKind() {
        GunSetup setup;
        setup.magazineHolder = true;
        nlohmann::json root = Describe(setup);
        root["components"][1]["otherGunParts"] = {"@Body/Lever", "@Body/Light", "@Body/Holder"};
        nlohmann::json& body = root["children"][0]["children"];
        for (auto& part : body)
            if (part["name"] == "Selector") part["components"].push_back({{"type", "BoxCollider2D"}});
        body.push_back(nlohmann::json::parse(R"({"name": "Lever", "transform": {"position": [-5, 2]},
            "components": [{"type": "Handle", "_handle": "@Body/Lever/Arm",
              "_handleTransformDelta": {"isPositionMainDriver": false, "rotDirection": "Forward", "deltaRot": 90}}],
            "children": [{"name": "Arm", "components": [{"type": "BoxCollider2D", "size": [2, 0.5]}]}]})"));
        body.push_back(nlohmann::json::parse(R"({"name": "Light", "transform": {"position": [-5, -2]},
            "components": [{"type": "FlashLight", "_touchGo": "@Body/Light/Switch", "_light": "@Body/Light/Beam"}],
            "children": [{"name": "Switch", "components": [{"type": "BoxCollider2D"}]},
                         {"name": "Beam", "active": false}]})"));
        body.push_back(nlohmann::json::parse(R"({"name": "Holder", "transform": {"position": [5, 3]},
            "components": [{"type": "SimpleTapIntractableGunPart"}, {"type": "BoxCollider2D"}]})"));
        return root;
    }

    platform::SceneObject& Instantiate() {
        return engine->Instantiate(platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(WithEveryPartKind()), "every-part.json", ""});
    }

    void MakeWithEveryPartKind() {
        root = &Instantiate();
        gun = &Need(root->GetComponent<Gun>());
        gun->Init();
        Step();
        gun->SetInteractionProvider(controller);
        gun->SetInteraction(true);
    }

    SimpleIntractableGunPart& PartOf(const WorkedPart& worked) const {
        auto* part = root->Find(worked.part)->GetComponent<SimpleIntractableGunPart>();
        if (!part) throw std::runtime_error("no part on " + worked.part);
        return *part;
    }
    platform::SceneObject& TouchOf(const WorkedPart& worked) const { return *root->Find(worked.touch); }

    // A finger down on the touch object at its offset (which turns with the object), moving the part.
    void PressOnPart(const WorkedPart& worked) {
        const platform::Transform& touch = TouchOf(worked).Transform();
        const glm::vec3 offset = touch.TransformPoint(glm::vec3(worked.offset, 0.f)) - touch.Position();
        PressOn(TouchOf(worked), glm::vec2(offset));
    }
    void StartWorking(const WorkedPart& worked) {
        PressOnPart(worked);
        MoveBy(worked.move * 0.5f);
    }

    // A new touch screen controller, ready before its first frame.
    InputController& NewController() {
        auto& made = engine->CreateObject("Input 2").AddComponent<InputController>();
        Step();
        return made;
    }
};

TEST_P(ProviderLifetimeTest, APartWorkedWhenItsProviderGoesIsLetGoAndAnswersTheNextOne) {
    const LifetimeCase& test = GetParam();
    MakeWithEveryPartKind();
    SimpleIntractableGunPart& part = PartOf(test.worked);
    StartWorking(test.worked);
    ASSERT_TRUE(part.IsInInteraction()) << "the finger is on the part";

    HandFinger scripted;
    switch (test.loss) {
    case Loss::Destroyed:
        controller->Object().Destroy();
        Step();
        EXPECT_FALSE(part.IsInInteraction()) << "the going controller ended its drag";
        EXPECT_EQ(gun->InteractionProvider(), nullptr);
        EXPECT_EQ(part.InteractionProvider(), nullptr);
        for (InteractionDetector* detector : part.InteractionDetectors())
            EXPECT_EQ(detector->InteractionProvider(), nullptr);
        Release();
        StepSeconds(1.5f);
        // The scene gets a new controller.
        controller = &NewController();
        gun->SetInteractionProvider(controller);
        break;
    case Loss::Disabled:
        controller->SetEnabled(false);
        Step();
        EXPECT_FALSE(part.IsInInteraction()) << "the stopped controller ended its drag";
        MoveBy(test.worked.move * 0.5f);
        EXPECT_FALSE(part.IsInInteraction());
        Release();
        StepSeconds(1.5f);
        controller->SetEnabled(true);
        Step();
        break;
    case Loss::Replaced:
        gun->SetInteractionProvider(&scripted);
        MoveBy(test.worked.move * 0.5f);
        EXPECT_TRUE(part.IsInInteraction()) << "the drag under way goes on to its end";
        Release();
        EXPECT_FALSE(part.IsInInteraction());
        StepSeconds(1.5f);
        for (InteractionDetector* detector : part.InteractionDetectors())
            EXPECT_EQ(detector->InteractionProvider(), &scripted) << "taken once the drag ended";
        EXPECT_EQ(controller->DragStart().Count(), 0u) << "nothing listens to the old provider";

        PressOnPart(test.worked);
        EXPECT_FALSE(part.IsInInteraction()) << "the touch screen no longer works the part";
        Release();
        scripted.dragStart.Raise(&TouchOf(test.worked));
        EXPECT_TRUE(part.IsInInteraction()) << "the scripted finger does";
        scripted.dragEnd.Raise({0, 0});
        EXPECT_FALSE(part.IsInInteraction());
        StepSeconds(1.5f);
        gun->SetInteractionProvider(controller);
        break;
    }

    StartWorking(test.worked);
    EXPECT_TRUE(part.IsInInteraction()) << "the provider the part has now works it";
    Release();
    EXPECT_FALSE(part.IsInInteraction());
}

std::vector<LifetimeCase> Cases() {
    const std::vector<WorkedPart> parts = {
        {"LinearTrigger", "Body/Trigger", "Body/Trigger/Blade", {0, 0}, {-0.4f, 0}},
        {"LinearBolt", "Body/Bolt", "Body/Bolt/Handle", {0, 0}, {-1.f, 0}},
        {"LinearMagazine", "Body/Well", "Body/Well/Handle/Magazine", {0, 0}, {0, -0.4f}},
        {"AngularLever", "Body/Lever", "Body/Lever/Arm", {0.8f, 0}, {0, 0.6f}},
        {"TapSelector", "Body/Selector", "Body/Selector", {0, 0}, {0, 0}},
        {"TapLight", "Body/Light", "Body/Light/Switch", {0, 0}, {0, 0}},
        {"TapHolder", "Body/Holder", "Body/Holder", {0, 0}, {0, 0}},
    };
    const std::pair<Loss, const char*> losses[] = {
        {Loss::Destroyed, "Destroyed"}, {Loss::Disabled, "Disabled"}, {Loss::Replaced, "Replaced"}};
    std::vector<LifetimeCase> cases;
    for (const WorkedPart& part : parts)
        for (const auto& [loss, name] : losses) cases.push_back({part.name + name, part, loss});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPartAndDetectorKind, ProviderLifetimeTest, ::testing::ValuesIn(Cases()),
                         CaseName{});

// A gun given the touch screen before its parts' first frame, when the controller goes before that frame:
// the parts make their detectors with no provider at all, and take the scene's next controller.
TEST_F(ProviderLifetimeTest, DetectorsMadeAfterTheProviderWentHaveNone) {
    root = &Instantiate();
    gun = root->GetComponent<Gun>();
    root->SetActive(false);
    gun->SetInteractionProvider(controller);
    gun->SetInteraction(true);
    controller->Object().Destroy();
    Step();
    root->SetActive(true);
    gun->Init();
    Step(); // the parts make their detectors now
    for (const LifetimeCase& test : Cases()) {
        SimpleIntractableGunPart& part = PartOf(test.worked);
        EXPECT_EQ(part.InteractionProvider(), nullptr) << test.worked.name;
        for (InteractionDetector* detector : part.InteractionDetectors())
            EXPECT_EQ(detector->InteractionProvider(), nullptr) << test.worked.name;
    }
    gun->SetInteraction(true);
    PressOn(*root->Find("Body/Bolt/Handle"));
    Release();

    controller = &NewController();
    gun->SetInteractionProvider(controller);
    SimpleIntractableGunPart& carrier = PartOf({"", "Body/Bolt", "Body/Bolt/Handle"});
    PressOn(*root->Find("Body/Bolt/Handle"));
    EXPECT_TRUE(carrier.IsInInteraction());
    Release();
}

// A scripted finger that is no component is followed through its own events: once it is gone, the parts
// and detectors it worked read it as absent and a new one can take over.
TEST_F(ProviderLifetimeTest, AScriptedFingerThatGoesReadsAsAbsent) {
    MakeWithEveryPartKind();
    auto scripted = std::make_unique<HandFinger>();
    gun->SetInteractionProvider(scripted.get());
    SimpleIntractableGunPart& carrier = PartOf({"", "Body/Bolt", "Body/Bolt/Handle"});
    scripted.reset();
    EXPECT_EQ(gun->InteractionProvider(), nullptr);
    EXPECT_EQ(carrier.InteractionProvider(), nullptr);
    for (InteractionDetector* detector : carrier.InteractionDetectors())
        EXPECT_EQ(detector->InteractionProvider(), nullptr);
    gun->SetInteractionProvider(controller);
    PressOn(*root->Find("Body/Bolt/Handle"));
    EXPECT_TRUE(carrier.IsInInteraction());
    Release();
}

} // namespace
