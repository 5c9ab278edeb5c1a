// Cases and links thrown out of the guns land on the bench and lie there behind the controls, and no
// finger ever takes one.
#include "gun/BoltCarrier.h"
#include "gun/Bullet.h"
#include "gun/Gun.h"
#include "gun/GunBenchFixture.h"
#include "interaction/InputController.h"
#include "platform/Rigidbody2D.h"
#include "platform/ShapeRenderer.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Opens the bench with a chosen gun, throws cases the way a bolt does and measures where they end
// up. The lookup helpers throw when something is absent, which ends the test with a readable
// message.
class EjectedCasesTest : public GunBenchTest {
protected:
    explicit EjectedCasesTest(const std::string& id = "ak47") : GunBenchTest(id) {}

    // Guns stand on the bench under the name Gun_ followed by their id, for example Gun_ak47.
    platform::SceneObject& GunOnBench(const std::string& id) const {
        platform::SceneObject* gun = engine->Find("Gun_" + id);
        if (!gun) throw std::runtime_error("no " + id + " on the bench");
        return *gun;
    }
    const platform::Ground2D& Bench() const {
        const platform::SceneObject* bench = engine->Find("Backdrop")->Find("Bench");
        const auto* ground = bench ? bench->GetComponent<platform::Ground2D>() : nullptr;
        if (!ground) throw std::runtime_error("the bench has no ground");
        return *ground;
    }
    // A round of the gun on the bench, thrown out of its bolt as a case is.
    platform::SceneObject& ThrowCase(glm::vec2 velocity, const std::string& id = "ak47") {
        const BoltCarrier* carrier = GunOnBench(id).GetComponent<::Gun>()->BoltCarrier();
        if (!carrier) throw std::runtime_error("the gun has no bolt");
        // A new copy of the round that this gun's bolt uses, so the gun's own store and chamber
        // are not touched.
        platform::SceneObject& round = engine->Instantiate(carrier->BulletPrefab());
        round.Transform().SetPosition(carrier->Transform().Position());
        // Must follow the placing, because it moves the round towards the viewer from where it
        // stands. Setting the position afterwards would undo that depth.
        round.GetComponent<Bullet>()->SetFront(true);
        auto* body = round.GetComponent<platform::Rigidbody2D>();
        // A kinematic body is not moved by gravity, so this has to be off for the round to fly and
        // fall.
        body->SetIsKinematic(false);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(500);
        return round;
    }
    // The lowest point of a piece as drawn, in the world.
    static float LowestDrawn(const platform::SceneObject& piece) {
        const auto* look = piece.GetComponent<platform::ShapeRenderer>();
        if (!look) throw std::runtime_error(piece.Name() + " is not drawn");
        const glm::vec2 low = look->BoundsMin(), high = look->BoundsMax();
        float lowest = std::numeric_limits<float>::max();
        // Two opposite corners are not enough: depending on the rotation, any of the four can be
        // the lowest.
        for (const glm::vec2 corner : {low, high, glm::vec2(low.x, high.y), glm::vec2(high.x, low.y)})
            lowest = std::min(lowest, piece.Transform().TransformPoint(glm::vec3(corner, 0)).y);
        return lowest;
    }
    // A loose case or link has come to rest lying on the bench, inside it.
    void ExpectRestingOnTheBench(const platform::SceneObject& piece) {
        const auto* body = piece.GetComponent<platform::Rigidbody2D>();
        ASSERT_TRUE(body);
        SCOPED_TRACE(piece.Name());
        EXPECT_TRUE(body->Solid());
        EXPECT_TRUE(body->OnGround());
        EXPECT_LT(glm::length(body->Velocity()), 0.05f) << "at rest";
        EXPECT_NEAR(LowestDrawn(piece), Bench().Top(), 0.04f) << "lying on the bench as drawn";
        // The centre must be less than half the bench's width from the bench's middle, on either
        // side.
        EXPECT_LT(std::abs(piece.Transform().Position().x - Bench().Transform().Position().x),
                  Bench().Size().x / 2);
    }
    // Finds pieces by the start of their name. Objects with a parent are left out, so a round
    // still attached to a gun does not count as loose, and neither do those already destroyed.
    std::vector<platform::SceneObject*> LoosePieces(std::string_view prefix) const {
        std::vector<platform::SceneObject*> pieces;
        engine->ForEachObject([&pieces, prefix](platform::SceneObject& object) {
            if (!object.Parent() && !object.IsDestroyed() && object.Name().starts_with(prefix))
                pieces.push_back(&object);
            return true;
        });
        return pieces;
    }
};

TEST_F(EjectedCasesTest, EveryGunsCasesLandOnTheBenchAndComeToRest) {
    for (const char* id : {"ak47", "american-rifle", "m249", "pistol", "shotgun", "sniper"}) {
        SCOPED_TRACE(id);
        // The gun has to be chosen before the simulator is opened, as ThrowCase then looks it up
        // on the bench by the same id.
        SimulatorStage::ChooseGun(id);
        OpenSimulator();
        // A flat throw, a steep one and one to the other side, so that the cases land at different
        // speeds and places.
        const std::vector<glm::vec2> throws = {{2.f, 3.f}, {4.f, 1.f}, {-1.f, 4.f}};
        std::vector<platform::Ref<platform::SceneObject>> cases;
        for (const glm::vec2 velocity : throws) cases.emplace_back(&ThrowCase(velocity, id));
        // These cases were made by the test and not by a bolt's ejection, and they are still there
        // to be measured after three seconds.
        WaitSeconds(3.f);
        for (const auto& thrown : cases) ExpectRestingOnTheBench(*thrown);
    }
}

// The same helpers with the machine gun, which is already on the bench when a test body starts.
class MachineGunCasesTest : public EjectedCasesTest {
protected:
    MachineGunCasesTest() : EjectedCasesTest("m249") { PutOnBench(); }
};

TEST_F(MachineGunCasesTest, CasesAndLinksOfABurstLandOnTheBenchNeverThroughItAndAreCleanedUp) {
    // Charges the gun by hand. The way forward is longer than the way back, so the handle surely
    // ends at its front stop.
    Press("Body/ChargingHandle/Handle");
    Drag({-1.6f, 0.f});
    Drag({1.8f, 0.f});
    Lift();
    // Taps the safety until it reports continuous fire. The limit of three taps keeps a switch
    // that does not get there from looping forever.
    for (int tap = 0; tap < 3 && State("Body/Safety", "SafetySwitch")["CurrentSafetyMode"] != "Continues";
         ++tap) {
        Tap("Body/Safety/Button");
        WaitSeconds(0.3f);
    }
    Press("Body/Trigger/Blade");
    Drag({-0.5f, 0.f}, 3);
    // The trigger stays held for half a second, which has to give more than three shots.
    WaitSeconds(0.5f);
    Lift();
    ASSERT_GT(Count("Fired"), 3u);
    // Each piece lies two seconds before it goes: it falls and lands, sinking a few pixels into the
    // bench at most as it strikes it.
    int landed = 0;
    // Looks at every frame and not only at the end, since a piece that passed through the bench
    // might be cleaned up before a later look.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        for (const char* kind : {"Cartridge", "Link"})
            for (const platform::SceneObject* piece : LoosePieces(kind)) {
                // 0.1 is allowed here because a piece sinks in briefly as it strikes. The check
                // for pieces at rest allows only 0.04.
                EXPECT_GT(LowestDrawn(*piece), Bench().Top() - 0.1f)
                    << piece->Name() << " sank into the bench";
                // Adds 1 for a piece on the ground in each frame, so this counts sightings and not
                // separate pieces.
                landed += piece->GetComponent<platform::Rigidbody2D>()->OnGround();
            }
    }
    // Without at least one landing, the loop above could pass with nothing to check.
    EXPECT_GT(landed, 0);
    WaitSeconds(2.f);
    EXPECT_TRUE(LoosePieces("Cartridge").empty()) << "cleaned up as before";
    EXPECT_TRUE(LoosePieces("Link").empty());
}

TEST_F(EjectedCasesTest, NoFingerTakesACaseLyingOnTheBench) {
    SimulatorStage::ChooseGun("ak47");
    OpenSimulator();
    platform::SceneObject& thrown = ThrowCase({1.f, 2.f});
    // Waits until the case lies still, so that the point taken below still matches it when the
    // finger goes down.
    WaitSeconds(3.f);
    ASSERT_TRUE(thrown.GetComponent<platform::Rigidbody2D>()->OnGround());
    const InputController* input = InputController::Instance();
    ASSERT_TRUE(input);
    const glm::vec2 onIt = ScreenOfWorld(thrown.Transform().Position());
    EXPECT_EQ(input->ObjectAt(onIt), nullptr) << "neither the case nor the bench under it";
    // The physics query finds nothing there either, so the case is left out of the picking itself
    // and not merely filtered by the input controller.
    EXPECT_EQ(engine->Physics2D().OverlapPoint(glm::vec2(thrown.Transform().Position())), nullptr);
    // A finger put down there takes nothing and the case stays where it lies.
    const glm::vec3 before = thrown.Transform().Position();
    // Held for three frames, which gives a drag time to start if anything had been picked up.
    engine->Input().PressFinger(0, onIt);
    Frames(3);
    engine->Input().ReleaseFinger(0);
    Frames(1);
    EXPECT_LT(glm::distance(thrown.Transform().Position(), before), 1e-3f);
}

TEST_F(EjectedCasesTest, ACaseUnderAControlIsDrawnBehindIt) {
    SimulatorStage::ChooseGun("ak47");
    OpenSimulator();
    // The frame has a fixed size that may differ from the screen's, so positions taken from the
    // layout have to be scaled before they are used as pixels.
    platform::OffscreenFrame frame({1280, 720});
    const platform::SceneObject& button = *engine->Find("Hud")->Find("SettingsButton");
    const platform::UiPlacement placement = platform::PlaceUi(button);
    const glm::vec2 low = placement.ToScreen(placement.rect.min);
    const glm::vec2 high = placement.ToScreen(placement.rect.max);
    const glm::vec2 centre = (low + high) / 2.f;
    // Frame pixels per screen pixel, separately for x and y. On a screen of 640 x 360 this would
    // be 2 in both directions.
    const glm::vec2 scale = glm::vec2(1280, 720) / glm::vec2(engine->ScreenSize());
    // Copies the pixels inside the button out of a picture, four bytes for each, always in the
    // same order so that two results can be compared byte by byte.
    auto under = [&](const platform::Image& image) {
        std::vector<std::uint8_t> pixels;
        // Stays a pixel inside the edges. Screen y counts up from the bottom while the picture's
        // rows start at the top, hence the flip: in a picture 720 high, y = 0 is row 719.
        for (int y = static_cast<int>(low.y * scale.y) + 1; y < static_cast<int>(high.y * scale.y) - 1; ++y)
            for (int x = static_cast<int>(low.x * scale.x) + 1; x < static_cast<int>(high.x * scale.x) - 1;
                 ++x)
                for (int c = 0; c < 4; ++c)
                    pixels.push_back(image.rgba[static_cast<std::size_t>(
                        ((image.height - 1 - y) * image.width + x) * 4 + c)]);
        return pixels;
    };
    // Taken before the case exists, as the picture that the later ones are compared with.
    const platform::Image without = frame.Render(*engine);

    // A case held still right under the button, drawn in front of the gun as a flying case is.
    platform::SceneObject& thrown = ThrowCase({0.f, 0.f});
    // Turned kinematic again after the throw so that gravity does not pull it away from the button
    // between the pictures.
    thrown.GetComponent<platform::Rigidbody2D>()->SetIsKinematic(true);
    const glm::vec3 world = platform::Camera::Main()->ScreenToWorldPoint(glm::vec3(centre, 10.f));
    // Only x and y come from the button. The depth stays as the throw left it, in front of the
    // gun.
    thrown.Transform().SetPosition({world.x, world.y, thrown.Transform().Position().z});
    Frames(1);
    const platform::Image with = frame.Render(*engine);
    // Without the controls the case shows there plainly; with them it shows at most through the
    // button's soft edges.
    platform::SceneObject& hud = *engine->Find("Hud");
    hud.SetActive(false);
    Frames(1);
    const platform::Image uncovered = frame.Render(*engine);
    hud.SetActive(true);
    // Counts pixels whose red, green or blue differs at all; alpha is ignored. Both lists must be
    // equally long, since only the first one's size is checked.
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 3 < a.size(); i += 4)
            count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return count;
    };
    const std::size_t area = under(with).size() / 4;
    const std::size_t shownPlainly = differing(under(uncovered), under(without));
    // The controls are showing in both of these pictures, so what differs is the case coming
    // through.
    const std::size_t showsThrough = differing(under(with), under(without));
    ASSERT_GT(shownPlainly, area / 20) << "the case lies under the button";
    EXPECT_LT(showsThrough, shownPlainly / 4) << "the button is drawn over the case";
}

} // namespace
