/*
 * Spawns shooting targets from small JSON prefabs and checks how they appear, score, fall and free
 * their places. StartRig builds a rig from spawn points, sets it up and runs the first frame;
 * after that the rig puts a new wave on free points once the old one is down. A hit on a zone's
 * Points reaches the target's ShootedScript and ends in the LevelManager's score and a floating
 * text, so tests call AddPoints or TakeDamage in place of a bullet and then step frames. Standing
 * reads rig, so StartRig must come first.
 */
#include "app/FloatingText.h"
#include "app/FloatingTextController.h"
#include "missions/HTargetShootedScript.h"
#include "missions/HealthBarScript.h"
#include "missions/InstiateTragetForMoveTraget.h"
#include "missions/InstiateTragets.h"
#include "missions/LevelManager.h"
#include "missions/Points.h"
#include "missions/ShootedScript.h"
#include "missions/TragetManagerScript.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Collider3D.h"
#include "platform/Physics3D.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A range without the mission around it: camera, score keeper, the HUD's health-bar layer and one rig.
class TargetsTest : public UiTest {
protected:
    TargetsTest() {
        platform::SceneObject& cameraObject = engine->CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.Transform().SetPosition({0, 2, -60});
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        camera.SetOrthographic(false);
        camera.SetFieldOfView(30);
        level = &engine->CreateObject("LevelManager").AddComponent<LevelManager>();
        engine->Content().Put("test/RangeUi.json", {{"name", "RangeUi"},
                                                    {"components",
                                                     {{{"type", "UIManagerScript"},
                                                       {"healthBarUIPrefab", "ui/HealthBar.json"},
                                                       {"healBarPannelRect", "@Bars"}}}},
                                                    {"children",
                                                     {{{"name", "Bars"},
                                                       {"components",
                                                        {{{"type", "RectTransform"},
                                                          {"anchorMin", {0, 0}},
                                                          {"anchorMax", {1, 1}},
                                                          {"sizeDelta", {0, 0}}}}}}}}});
        engine->Instantiate("test/RangeUi.json", &canvas->Object());
        FloatingTextController::Initialize();
    }

    // Spreads the points four units apart along x: 0 stands at -10, 5 at 10.
    static json FixedPoint(int i, const std::string& target = "missions/targets/Man.json") {
        return {{"name", "Fixed" + std::to_string(i)},
                {"tag", "SimpleSpawnPoints"},
                {"transform", {{"position", {i * 4 - 10, 0, 0}}}},
                {"components", {{{"type", "InstiateTragets"}, {"tragetPref", target}}}}};
    }
    // The waypoints are found by a path that starts with the point's own name, so each i in a rig
    // must be different. Start and End lie 20 units apart, which sets the period used in the test.
    static json MovingPoint(int i) {
        return {{"name", "Moving" + std::to_string(i)},
                {"tag", "SpawnPointsForMove"},
                {"transform", {{"position", {0, 0, i}}}},
                {"components",
                 {{{"type", "InstiateTragetForMoveTraget"},
                   {"tragetPref", "missions/targets/Man.json"},
                   {"waitTime", 0.5},
                   {"start", "@Moving" + std::to_string(i) + "/Start"},
                   {"end", "@Moving" + std::to_string(i) + "/End"}}}},
                {"children",
                 {{{"name", "Start"}, {"transform", {{"position", {-10, 0, 0}}}}},
                  {{"name", "End"}, {"transform", {{"position", {10, 0, 0}}}}}}}};
    }
    // Builds the rig, sets it up as the mission start does, and lets its first frame spawn.
    TragetManagerScript& StartRig(json children, TragetManagerScript::InitObj settings) {
        engine->Content().Put("test/Rig.json", {{"name", "Rig"},
                                                {"components", {{{"type", "TragetManagerScript"}}}},
                                                {"children", std::move(children)}});
        rig = engine->Instantiate("test/Rig.json").GetComponent<TragetManagerScript>();
        // Init comes before the first frame, because that frame already spawns and needs the cap,
        // speed, scale and health from the settings.
        rig->Init(settings);
        Step();
        return *rig;
    }
    // Targets standing and alive at the rig's points.
    std::vector<ShootedScript*> Standing() const {
        std::vector<ShootedScript*> standing;
        // Passes over empty points and over dead targets that a point may still hold. Moving
        // points are not searched, so a rig made of those alone gives an empty list.
        for (const auto& point : rig->SimpleTragets())
            if (platform::SceneObject* held = point->Held())
                if (auto* target = held->GetComponent<ShootedScript>(); target && !target->IsDead())
                    standing.push_back(target);
        return standing;
    }
    // Neither lookup is checked: the name must be a child of the target's Figure and carry Points.
    static Points& Zone(ShootedScript& target, const std::string& name) {
        return *target.Object().Find("Figure/" + name)->GetComponent<Points>();
    }
    // Takes the last text in child order as the newest, inactive ones included, and gives an empty
    // string when there is none.
    std::string LastFloatingText() const {
        const auto texts = canvas->Object().GetComponentsInChildren<FloatingText>(true);
        return texts.empty() || !texts.back()->DamageText() ? "" : texts.back()->DamageText()->Text();
    }

    LevelManager* level = nullptr;
    TragetManagerScript* rig = nullptr;
};

TEST_F(TargetsTest, FirstWaveIsOneTargetAndLaterWavesStayBelowTheCap) {
    json points = json::array();
    for (int i = 0; i < 6; ++i) points.push_back(FixedPoint(i));
    StartRig(points, {.maxTragetAtTime = 3});
    EXPECT_EQ(Standing().size(), 1u);
    EXPECT_EQ(rig->currentTragetCount, 1);
    EXPECT_EQ(rig->totalCountForProbality, 1 + 2 + 3);
    std::set<std::size_t> sizes;
    for (int wave = 0; wave < 40; ++wave) {
        for (ShootedScript* target : Standing()) Zone(*target, "Body").AddPoints();
        StepSeconds(1.0f); // the fall, the leave routine and the next wave
        const std::size_t size = Standing().size();
        ASSERT_GE(size, 1u);
        ASSERT_LE(size, 2u);
        // Dead targets must have given back their points by now; one still held would make the
        // free count too small.
        ASSERT_EQ(rig->FreeSimpleCount(), 6 - size);
        sizes.insert(size);
    }
    // Both sizes must turn up within the 40 waves, so a rig that keeps sending a single target
    // fails here.
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));
    // A spawned target is either shot or still standing, so the two counts must add up to the
    // total.
    EXPECT_EQ(level->totalTraget, level->shootedTraget + static_cast<int>(Standing().size()));
}

TEST_F(TargetsTest, HitZonesScoreAndNameTheHitOnce) {
    struct Case {
        const char* zone;
        float points;
        const char* text;
    };
    const Case cases[] = {{"Head", 50, "HEAD SHOT 50 POINTS!"},
                          {"Heart", 40, "PERFECT 40 POINTS!"},
                          {"Eye", 100, "GREAT SHOT 100 POINTS!"},
                          {"Body", 25, "25 POINTS!"}};
    StartRig({FixedPoint(0), FixedPoint(1)}, {.maxTragetAtTime = 1});
    for (const Case& hit : cases) {
        ASSERT_EQ(Standing().size(), 1u) << hit.zone;
        ShootedScript& target = *Standing().front();
        const float before = level->score;
        const int counted = level->shootedTraget;
        Zone(target, hit.zone).AddPoints();
        EXPECT_FLOAT_EQ(level->score - before, hit.points) << hit.zone;
        EXPECT_EQ(level->shootedTraget, counted + 1);
        EXPECT_EQ(LastFloatingText(), hit.text);
        // Dead: its zones are off and a second bullet scores nothing.
        EXPECT_TRUE(target.IsDead());
        EXPECT_TRUE(target.Anim()->GetBool("Shooted"));
        Zone(target, "Head").AddPoints();
        EXPECT_FLOAT_EQ(level->score - before, hit.points);
        // Gives the dead target time to fall and the next to come up, as the next case needs one
        // standing.
        StepSeconds(1.0f);
    }
    // A fraction is printed as it is, while 25 above comes without decimals; with both flags false
    // no praise goes in front.
    EXPECT_EQ(ShootedScript::HitText(12.5f, false, false), "12.5 POINTS!");
}

TEST_F(TargetsTest, RaysStraightAheadFindTheZonesAndPassADeadTarget) {
    StartRig({FixedPoint(0), FixedPoint(1)}, {.maxTragetAtTime = 1, .scaleOfTraget = 1.5f});
    StepSeconds(0.5f); // risen
    ShootedScript& target = *Standing().at(0);
    const glm::vec3 at = target.Transform().Position();
    // Where the rifle's ray goes: straight ahead, along +z. Local points scale with the target.
    const auto shoot = [&](glm::vec2 local) {
        // The ray starts 50 units before the target. A local point is scaled by 1.5: the eye at
        // height 3.55 is met 5.325 above the target's origin.
        return engine->Physics3D().Raycast(glm::vec3(at.x + local.x * 1.5f, at.y + local.y * 1.5f, at.z - 50),
                                           {0, 0, 1});
    };
    const std::pair<glm::vec2, const char*> zones[] = {
        {{0, 3.55f}, "Eye"}, {{0.3f, 3.5f}, "Head"}, {{0.18f, 2.1f}, "Heart"}, {{-0.4f, 1.0f}, "Body"}};
    for (const auto& [local, zone] : zones) {
        const auto hit = shoot(local);
        ASSERT_TRUE(hit) << zone;
        EXPECT_EQ(hit->Object().Name(), zone);
        EXPECT_EQ(hit->Object().Tag(), "ShootTraget");
    }
    shoot({0.3f, 3.5f})->Object().GetComponent<Points>()->AddPoints();
    EXPECT_EQ(LastFloatingText(), "HEAD SHOT 50 POINTS!");
    // No frame runs after the hit, so the dead target's colliders must be off at once. The ray may
    // hit nothing or something else, but not this target.
    const auto after = shoot({0, 1.0f});
    EXPECT_TRUE(!after || after->Object().Root().GetComponent<ShootedScript>() != &target);
}

TEST_F(TargetsTest, MovingTargetsWaitThenPingPongAndStopWhenShot) {
    StartRig({MovingPoint(0), MovingPoint(1)}, {.maxTragetAtTime = 2, .speedOfTheTraget = 2});
    const auto& moving = rig->MoveTragets();
    ASSERT_EQ(moving.size(), 2u);
    // The first wave sends one target although the cap is 2, so one of the two points stays free.
    EXPECT_EQ(rig->FreeMoveCount(), 1u);
    auto* first = moving[0].Get();
    EXPECT_EQ(first->MovingCount(), 0u); // still waiting
    StepSeconds(0.6f);
    ASSERT_EQ(first->MovingCount(), 1u);
    EXPECT_EQ(moving[1]->MovingCount(), 0u);
    // Period 20 / speed = 10 s: the target walks from start to end and back.
    const double now = engine->Clock().Time();
    const glm::vec3 at = first->PositionAt(now);
    // One leg of 20 units takes 5 s, counted from clock zero and not from the spawn: at 1 s, x is
    // -10 + 20 * 0.2 = -6. At 7.5 s the target is halfway back, at 0.
    EXPECT_NEAR(at.x, -10 + 20 * (now * 2 / 10), 1e-3);
    EXPECT_NEAR(first->PositionAt(7.5).x, 10 - 20 * 0.5, 1e-3);

    ShootedScript* target = engine->FindObjectOfType<ShootedScript>();
    ASSERT_TRUE(target);
    Step();
    // Read after a frame, so it is the place the target was last moved to; three frames after the
    // hit it must still be there.
    const glm::vec3 shotAt = target->Transform().Position();
    Zone(*target, "Head").AddPoints();
    Step(3);
    EXPECT_EQ(first->MovingCount(), 0u);
    EXPECT_NEAR(target->Transform().Position().x, shotAt.x, 1e-4);
    StepSeconds(1.0f);
    EXPECT_EQ(rig->FreeMoveCount() + static_cast<std::size_t>(rig->currentTragetCount), 2u);
}

TEST_F(TargetsTest, HealthTargetScoresWhatIsLeftAndItsBarGoesWithIt) {
    StartRig({FixedPoint(0, "missions/targets/ArmouredMan.json")}, {.maxTragetAtTime = 1, .targetHP = 100});
    Step();
    auto* target = dynamic_cast<HTargetShootedScript*>(Standing().at(0));
    ASSERT_TRUE(target);
    auto* bar = dynamic_cast<HealthBarScript*>(target->HealthBar());
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->IsHidden());
    // A Ref turns empty once its object is destroyed, so it can be asked at the end, when the bar
    // pointer would dangle.
    const platform::Ref<platform::SceneObject> barObject(bar->Object());

    level->score = 0;
    // Of 100 health 60 go, which is the score and leaves 40 for the bar. The next 60 find 40 and
    // score 40, so the two hits together give 100.
    target->TakeDamage(60, false, false);
    EXPECT_FLOAT_EQ(level->score, 60);
    EXPECT_FALSE(target->IsDead());
    EXPECT_EQ(LastFloatingText(), "60 POINTS!");
    Step();
    EXPECT_TRUE(barObject->ActiveSelf());
    EXPECT_NEAR(bar->ShownHealth(), 0.4f, 1e-5);

    target->TakeDamage(60, false, true);
    EXPECT_FLOAT_EQ(level->score, 100);
    EXPECT_TRUE(target->IsDead());
    EXPECT_EQ(LastFloatingText(), "HEAD SHOT 40 POINTS!");
    StepSeconds(3.0f);
    EXPECT_FALSE(barObject); // faded and removed
}

TEST_F(TargetsTest, UndestroyableTargetStaysUpAndScoresNothingAtZero) {
    StartRig({FixedPoint(0, "missions/targets/Dummy.json")}, {.maxTragetAtTime = 1, .targetHP = 100});
    Step();
    ShootedScript* target = Standing().at(0);
    level->score = 0;
    target->TakeDamage(70, false, false);
    target->TakeDamage(70, false, false); // empties it: counted twice
    // One for the first hit, two for the one that empties it.
    EXPECT_EQ(level->shootedTraget, 3);
    target->TakeDamage(70, false, false);
    // 70 and then the remaining 30 make 100; the third hit finds nothing left and adds none.
    EXPECT_FLOAT_EQ(level->score, 100);
    EXPECT_FALSE(target->IsDead());
    StepSeconds(2.0f);
    EXPECT_EQ(Standing().size(), 1u);
}

TEST_F(TargetsTest, TimeOutBelongsToThePointAndReachesTheNextTarget) {
    // A point on its own, without a rig to hand its freed place to.
    engine->Content().Put("test/Point.json", FixedPoint(0));
    auto& point = *engine->Instantiate("test/Point.json").GetComponent<InstiateTragets>();
    ShootedScript* first = point.InstiateTra(5)->GetComponent<ShootedScript>();
    StepSeconds(1.0f);
    Zone(*first, "Body").AddPoints();
    StepSeconds(1.0f); // fallen and gone
    // Goes up on the same point at about 2 s, well before the first one's 5 s run out.
    ShootedScript* second = point.InstiateTra(0)->GetComponent<ShootedScript>();
    const platform::Ref<platform::SceneObject> secondObject(second->Object());
    // The first target's time-out (at 5 s) sends the second one down, which has none of its own.
    while (engine->Clock().Time() < 4.85) Step();
    EXPECT_TRUE(second->Anim()->IsInState("Up"));
    StepSeconds(0.3f);
    // Passing 5 s must send it down, not remove it at once: it is still there in its Down state
    // and goes within the next 0.6 s, leaving the point empty.
    ASSERT_TRUE(secondObject);
    EXPECT_TRUE(second->Anim()->IsInState("Down"));
    StepSeconds(0.6f);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(point.Held(), nullptr);
}

} // namespace
