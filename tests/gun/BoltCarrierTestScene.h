#pragma once

#include "gun/BoltCarrier.h"
#include "gun/Bullet.h"
#include "gun/GunTestScene.h"
#include "gun/SimpleBulletProvider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody2D.h"
#include "support/Need.h"

#include <string>
#include <vector>

// A rifle action laid out along the x axis, the muzzle to the right. The handle sits at the origin and
// travels 2 units to the left when the bolt is fully back. The chamber is at (1, 0); an extracted round
// rides back to (0.2, 0). The feed path runs from the top of the store (0.5, -1) up to the chamber
// entrance (0.5, 0), so the bolt face reaches the entrance at 0.25. Feeding runs from 0.8 to 0.4, the
// bolt has the round below 0.1, and pulling back to 0.7 ejects and loads. The spring brings the bolt
// home at 2 per second (0.2 a frame); it clicks "bolt" fully back and "click" home. Cases fly towards
// (1, 3) at 6 units per second, spinning at 90, weightless so that their flight is easy to follow.
//
// `carrier` is the component entry of the bolt carrier without its closing brace, so a case can add
// its own fields; `store` is the rounds in the store (0: an empty store of three).
// `gun` is an optional gun component on the rifle and `more` further children of the rifle.
inline std::string BoltRifle(const std::string& carrier, int store = 3, const std::string& gun = "",
                             const std::string& more = "") {
    return R"({
  "name": "Rifle",
  "components": [)" +
           gun + R"(],
  "children": [
    {"name": "Store", "components": [
      {"type": "SimpleBulletProvider", "_maxBullets": )" +
           std::to_string(store > 0 ? store : 3) + (store > 0 ? "" : R"(, "_loadAtStart": false)") +
           R"(, "_maxReloadableBullet": 3}]},
    {"name": "Pivot"},
    {"name": "Bolt", "components": [)" +
           carrier + R"(,
      "handle": "@Bolt/Handle",
      "handleMoveDelta": {"moveDirection": "Left", "deltaPos": 2},
      "bulletExitNormalized": 0.7,
      "loadBulletDetails": {
        "innerBulletPoint": "@Bolt/Inner", "outerBulletPoint": "@Bolt/Outer",
        "wayPath": {"startPoint": "@Bolt/Bottom", "pathPoints": ["@Bolt/Enter"], "speedFactors": [1]},
        "loadStartAndEndNormalizedOfHandle": [0.8, 0.4], "maxLockNormalized": 0.1},
      "bulletPrefab": {
        "name": "Round",
        "components": [
          {"type": "Bullet2D", "_bulletHead": "@Head"},
          {"type": "Rigidbody2D", "isKinematic": true, "gravityScale": 0},
          {"type": "ShapeRenderer", "shape": "circle", "radius": 0.1}],
        "children": [{"name": "Head", "components": [{"type": "ShapeRenderer", "shape": "circle", "radius": 0.05}]}]},
      "handleReturnSpeed": 2,
      "boltForwardAudio": "@Bolt/Back", "boltBackwardAudio": "@Bolt/Home",
      "gunMinMaxRotationWhenDrag": [2, 10],
      "throwToPoints": ["@Bolt/Port"], "throwMinAndMaxSpeed": [6, 6], "bulletAngSpeedRange": [90, 90]}],
     "children": [
       {"name": "Handle", "components": [{"type": "BoxCollider2D", "size": [1, 1]}],
        "children": [
          {"name": "Down"}, {"name": "Half", "active": false}, {"name": "Up", "active": false}]},
       {"name": "ChargingHandle", "transform": {"position": [0, 1]}},
       {"name": "ChargingRest", "transform": {"position": [0, 1]}},
       {"name": "Inner", "transform": {"position": [1, 0]}},
       {"name": "Outer", "transform": {"position": [0.2, 0]}},
       {"name": "Bottom", "transform": {"position": [0.5, -1], "rotation": 30}},
       {"name": "Enter", "transform": {"position": [0.5, 0]}},
       {"name": "Port", "transform": {"position": [1, 3]}},
       {"name": "Back", "components": [{"type": "AudioSource", "clip": "synth:bolt"}]},
       {"name": "Home", "components": [{"type": "AudioSource", "clip": "synth:click"}]},
       {"name": "LiftSound", "components": [{"type": "AudioSource", "clip": "synth:magazine"}]},
       {"name": "DropSound", "components": [{"type": "AudioSource", "clip": "synth:silenced"}]}]})" +
           (more.empty() ? "" : "," + more) + R"(
  ]
})";
}

class BoltCarrierTest : public GunTest {
protected:
    template <class Carrier = BoltCarrier>
    Carrier& Load(const std::string& json) {
        rifle = &Build(json);
        handle = rifle->Find("Bolt/Handle");
        store = &Need(Need(rifle->Find("Store")).GetComponent<SimpleBulletProvider>());
        carrier = &Need(Need(rifle->Find("Bolt")).GetComponent<BoltCarrier>());
        carrier->SetInteractionProvider(controller);
        carrier->SetBulletProvider(store);
        Step(); // the store fills and the detectors are made before the first frame
        carrier->SetEnableInteraction(true);
        auto* typed = dynamic_cast<Carrier*>(carrier);
        EXPECT_NE(typed, nullptr);
        return *typed;
    }

    // Racks by the part's own API: fully back, a little forward (still past the exit, as a spring's
    // first step would be), then home.
    void Rack() {
        carrier->SetNormalized(1);
        carrier->SetNormalized(0.8f);
        carrier->SetNormalized(0);
    }

    // Racks by touch: the handle is pulled fully back and let go; the spring brings it home.
    void RackByHand() {
        PressOn(*handle);
        MoveBy({-2, 0});
        Release();
        StepSeconds(1);
    }

    // The rounds and cases thrown out of a gun: free objects of their own in the scene.
    std::vector<Bullet*> Thrown() {
        std::vector<Bullet*> thrown;
        engine->ForEachObject([&](platform::SceneObject& object) {
            if (auto* bullet = object.GetComponent<Bullet>();
                bullet && !object.Parent() && !object.IsDestroyed())
                thrown.push_back(bullet);
            return true;
        });
        return thrown;
    }

    platform::SceneObject* rifle = nullptr;
    platform::SceneObject* handle = nullptr;
    SimpleBulletProvider* store = nullptr;
    BoltCarrier* carrier = nullptr;
};
