/*
 * Builds a small gun from a JSON text and lets tests work it by code. Describe adapts a fresh copy
 * of the text to a GunSetup, and Make instantiates it, keeps pointers to its parts, subscribes to
 * its events and starts it. Make has to come before the other helpers, since the part pointers are
 * null until then. Rack, Pull and LetGo then move the bolt and trigger by holding them with a
 * transition lock and setting their normalized position. What the gun does in answer collects in
 * shots and refusals.
 */
#pragma once

#include "gun/BoltCarrier.h"
#include "gun/BulletProviderHolder.h"
#include "gun/Gun.h"
#include "gun/GunTestScene.h"
#include "gun/IBulletProvider.h"
#include "gun/SafetySwitch.h"
#include "gun/Trigger.h"
#include "platform/Animation.h"
#include "support/Need.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// What a test gun is made of.
struct GunSetup {
    // Also decides the field names Describe uses, since the two types refer to their safety switch
    // by different keys.
    std::string type = "Ak47";        // or "SimpleGunWithMagazine"
    std::string shootType = "None";   // SimpleGunWithMagazine only
    // When false only the gun's reference to the selector is left out; the selector itself stays
    // among the parts.
    bool withSafety = true;
    // Goes to the selector even when withSafety is false, where the gun does not refer to it.
    std::string safetyMode = "Single";
    // When false both the gun's reference and the bolt object are dropped, so Rack must not be
    // used.
    bool withBolt = true;
    // Exactly one of the two stores is kept in the built gun.
    bool magazineHolder = false;      // a detachable magazine instead of the fixed tube
    // Reaches the fixed tube only; with a magazine holder it changes nothing.
    bool loaded = true;               // the store starts full
    // The capacity of whichever store is kept.
    int bullets = 5;
    float boltSpeed = 10;             // the bolt's return speed, normalized units per second
    bool autoLoad = true;             // the bolt cycles by itself after a shot
    // In seconds of the recoil clip, whose highest turn is keyed at 0.2. Another interval here
    // does not move that key.
    glm::vec2 rising{0, 0.2f};
    // The default leaves a stretch from 0.2 to 0.4 that belongs to neither interval.
    glm::vec2 lowering{0.4f, 1.f};
    bool reloadClip = false;
};

// A small gun built in code: a body that recoils, a sliding trigger, a three-position selector, a fixed
// tube or a magazine, a self-loading bolt, a muzzle with a silencer that can be fitted, flash, smoke and
// shot sounds. Its parts are worked by code unless a test touches them.
class GunFixture : public GunTest {
protected:
    // Parses the text anew on each call, so the changes for one gun never show up in another. It
    // reaches the gun and the body by index, which ties it to the order of the entries in
    // Template.
    static nlohmann::json Describe(const GunSetup& setup) {
        nlohmann::json root = nlohmann::json::parse(Template);
        // Entry 0 is the Animation and entry 1 the gun.
        nlohmann::json& gun = root["components"][1];
        // A reference into root: the edits below, and the new array assigned at the end, change
        // the document that is returned.
        nlohmann::json& body = root["children"][0]["children"];
        gun["type"] = setup.type;
        gun["shootDetails"]["gunRisingInterval"] = {setup.rising.x, setup.rising.y};
        gun["shootDetails"]["gunLoweringInterval"] = {setup.lowering.x, setup.lowering.y};
        if (setup.withBolt) gun["boltCarrier"] = "@Body/Bolt";
        if (setup.type == "Ak47" && setup.withSafety) gun["_safetySwitch"] = "@Body/Selector";
        if (setup.type == "SimpleGunWithMagazine") {
            gun["gunShootType"] = setup.shootType;
            if (setup.withSafety) gun["safetySwitch"] = "@Body/Selector";
        }
        if (setup.reloadClip) gun["reloadClip"] = nlohmann::json::parse(ReloadClip);
        // Has to name the store that the filter further down keeps, otherwise the reference would
        // point at a dropped part.
        gun["bulletProviderHolder"] = setup.magazineHolder ? "@Body/Well" : "@Body/Store";
        for (auto& part : body) {
            const std::string name = part["name"];
            if (name == "Selector") part["components"][0]["_defaultSafetyMode"] = setup.safetyMode;
            if (name == "Store") {
                // The provider is the first of the tube's two components; the second is the holder
                // that refers to it.
                part["components"][0]["_maxBullets"] = setup.bullets;
                part["components"][0]["_maxReloadableBullet"] = setup.bullets;
                part["components"][0]["_loadAtStart"] = setup.loaded;
            }
            // Child 4 of the well is its handle, after the four marker points, and the magazine is
            // the handle's first child. A marker added before the handle would shift this index.
            if (name == "Well") part["children"][4]["children"][0]["components"][0]["_maxBullets"] = setup.bullets;
            if (name == "Bolt") {
                part["components"][0]["handleReturnSpeed"] = setup.boltSpeed;
                part["components"][0]["autoLoadBullet"] = setup.autoLoad;
            }
        }
        // The parts to keep are gathered in a second array, so nothing is erased from the list
        // while it is being walked.
        nlohmann::json kept = nlohmann::json::array();
        for (auto& part : body) {
            const bool dropped = part["name"] == (setup.magazineHolder ? "Store" : "Well") ||
                                 (!setup.withBolt && part["name"] == "Bolt");
            // Moving empties the entry in the old array. That does no harm, as its name has been
            // read by then and the old array is replaced right after the loop.
            if (!dropped) kept.push_back(std::move(part));
        }
        body = std::move(kept);
        return root;
    }

    // Both keys hold the same position, so the clip runs for a second without moving the body.
    static constexpr const char* ReloadClip = R"({"name": "Reload", "length": 1,
        "curves": [{"path": "Body", "position": [[0, [0, 0]], [1, [0, 0]]]}]})";

    // References such as "@Body/Bolt" are paths from the gun's root, while "@Head" in bulletPrefab
    // names a child of the round itself. The values that GunSetup covers, such as the gun type,
    // the recoil intervals, the bolt's speed and the store sizes, are overwritten by Describe, so
    // changing those here has no effect. Fixed values are relied on by tests: the muzzle point at
    // 3 + 0.5, the bolt's hold at 0.5 and the marker order Lock, Auto, Semi.
    static constexpr const char* Template = R"({
  "name": "TestGun",
  "components": [
    {"type": "Animation"},
    {"type": "Ak47", "trigger": "@Body/Trigger",
     "shootDetails": {
       "shootClip": {"name": "Recoil", "length": 1, "curves": [{"path": "Body", "rotation": [[0, 0], [0.2, 8], [1, 0]]}]},
       "gunRisingInterval": [0, 0.2], "gunLoweringInterval": [0.4, 1]},
     "shootDetailsProvider": "@Body/Muzzle", "previewGos": ["@Body/Stand"],
     "_fireAudioSource": "@Body/Shot", "_fireSilencerAudioSource": "@Body/QuietShot", "pivot": "@Body",
     "_muzzleParticle": "@Body/Flash", "_smokeParticle": "@Body/Smoke"}],
  "children": [{"name": "Body", "children": [
    {"name": "Trigger", "transform": {"position": [0, -2]},
     "components": [{"type": "Trigger", "_handle": "@Body/Trigger/Blade", "activateNormalized": 0.6,
       "_handleTransformDelta": {"isPositionMainDriver": true, "moveDirection": "Left", "deltaPos": 0.5}}],
     "children": [{"name": "Blade", "components": [{"type": "BoxCollider2D"}]}]},
    {"name": "Lock", "transform": {"rotation": 0}},
    {"name": "Auto", "transform": {"rotation": 30}},
    {"name": "Semi", "transform": {"rotation": 60}},
    {"name": "Selector", "transform": {"position": [-1, -1]},
     "components": [{"type": "SafetySwitch", "positionPoints": ["@Body/Lock", "@Body/Auto", "@Body/Semi"],
       "speed": 5, "_switchType": "SingleAndContinues", "_defaultSafetyMode": "Single",
       "_touchableGO": "@Body/Selector"}]},
    {"name": "Store",
     "components": [
       {"type": "SimpleBulletProvider", "_maxBullets": 5, "_maxReloadableBullet": 5},
       {"type": "SimpleBulletProviderHolder", "_bulletProvider": "@Body/Store"}]},
    {"name": "Well",
     "components": [{"type": "MagazineHolder", "touchableGO": "@Body/Well/Handle/Magazine",
       "magazineHandle": "@Body/Well/Handle", "magHandleOriginalPoint": "@Body/Well/Seat",
       "magHandleLeavePoint": "@Body/Well/Leave", "magHandleMaximumPoint": "@Body/Well/Out",
       "magDestroyPoint": "@Body/Well/Away", "magazines": ["@Body/Well/Handle/Magazine"],
       "magHolderLeaveSpeed": 10}],
     "children": [
       {"name": "Seat", "transform": {"position": [2, -1]}},
       {"name": "Leave", "transform": {"position": [2, -2]}},
       {"name": "Out", "transform": {"position": [2, -3]}},
       {"name": "Away", "transform": {"position": [2, -6]}},
       {"name": "Handle", "transform": {"position": [2, -1]},
        "children": [{"name": "Magazine", "components": [
          {"type": "Magazine", "_maxBullets": 5}, {"type": "BoxCollider2D", "size": [0.8, 0.8]}]}]}]},
    {"name": "Bolt",
     "components": [{"type": "SimpleBoltCarrier", "handle": "@Body/Bolt/Handle",
       "handleMoveDelta": {"moveDirection": "Left", "deltaPos": 2},
       "bulletExitNormalized": 0.8,
       "loadBulletDetails": {"innerBulletPoint": "@Body/Bolt/Chamber", "outerBulletPoint": "@Body/Bolt/Extracted",
         "wayPath": {"startPoint": "@Body/Bolt/FeedStart", "pathPoints": ["@Body/Bolt/Entrance"], "speedFactors": [1]},
         "loadStartAndEndNormalizedOfHandle": [0.7, 0.4], "maxLockNormalized": 0.3},
       "bulletPrefab": {"name": "Round", "children": [{"name": "Head"}],
         "components": [{"type": "Rigidbody2D", "isKinematic": true}, {"type": "Bullet2D", "_bulletHead": "@Head"}]},
       "handleReturnSpeed": 10, "throwToPoints": ["@Body/Bolt/Throw"], "throwMinAndMaxSpeed": [3, 4],
       "bulletAngSpeedRange": [100, 200], "lockHandleIfNoBullet": true, "lockedNormalizedOfHandle": 0.5,
       "autoLoadBullet": true, "ejectBulletOnLoadIfLoaded": true}],
     "children": [
       {"name": "Handle", "transform": {"position": [0, 1]}, "components": [{"type": "BoxCollider2D"}]},
       {"name": "Chamber", "transform": {"position": [1, 0]}},
       {"name": "Extracted", "transform": {"position": [-0.5, 0]}},
       {"name": "FeedStart", "transform": {"position": [0.2, -0.3]}},
       {"name": "Entrance", "transform": {"position": [0.6, 0]}},
       {"name": "Throw", "transform": {"position": [0, 3]}}]},
    {"name": "Muzzle", "transform": {"position": [3, 0]},
     "components": [{"type": "ShootDetailsProvider", "_defPoint": "@Body/Muzzle/Point",
       "_muzzleBrakes": [{"transform": "@Body/Muzzle/Can", "point": "@Body/Muzzle/Can/Point", "isSliencer": true}]}],
     "children": [
       {"name": "Point", "transform": {"position": [0.5, 0]}},
       {"name": "Can", "active": false, "components": [{"type": "Silencer"}],
        "children": [{"name": "Point", "transform": {"position": [1.5, 0]}}]}]},
    {"name": "Flash", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "Smoke", "components": [{"type": "ParticleEffect", "burst": 3}]},
    {"name": "Shot", "components": [{"type": "AudioSource", "clip": "synth:shot"}]},
    {"name": "QuietShot", "components": [{"type": "AudioSource", "clip": "synth:silenced"}]},
    {"name": "Stand", "active": false}]}]
})";

    // Builds the gun, initialises it as its owner would and switches its parts on.
    void Make(const GunSetup& setup = {}) {
        // The template is handed over as a document in memory, so no file has to exist for it.
        root = &engine->Instantiate(platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(Describe(setup)), "test-gun.json", ""});
        // Looked up by the base type, so the same line serves both gun types.
        gun = &Need(root->GetComponent<Gun>());
        trigger = gun->Trigger();
        bolt = gun->BoltCarrier();
        safety = gun->SafetySwitch();
        // Both subscriptions come before Init, so that nothing the gun reports from then on is
        // missed. The time is stored instead of a count so that tests can measure the gaps between
        // shots.
        gun->Fired.Subscribe([this] { shots.push_back(engine->Clock().Time()); });
        // The list arrives by reference, so a copy is kept for the checks made after the event is
        // over.
        gun->ShootAttemptFailed.Subscribe(
            [this](Gun*, const std::vector<ShootFailReason>& reasons) { refusals.push_back(reasons); });
        gun->Init();
        Step(); // the parts make their detectors and fill their stores before the first frame
        // As the owner does once the gun is up: some parts' detectors follow Interaction only from the
        // next time it is set.
        gun->SetInteractionProvider(controller);
        gun->SetInteraction(true);
    }

    // Asked of the holder on each call and not cached, so it follows whatever provider the holder
    // has at that moment, tube or magazine.
    IBulletProvider* Store() const { return gun->BulletProviderHolder()->BulletProvider(); }

    // Pulls the bolt fully back by code and lets it go home.
    void Rack() {
        // The lock keeps the bolt where the next line puts it; releasing it afterwards is what
        // sends the bolt home.
        bolt->SetLockTransition(true);
        // Fully back is past the exit at 0.8 and the start of the feed at 0.7, so the way home
        // crosses the whole feeding stretch from 0.7 to 0.4.
        bolt->SetNormalized(1);
        bolt->SetLockTransition(false);
        // Enough for return speeds above 1 per second: at the default 10 the way home takes about
        // 0.1 s, at 2 about 0.5 s.
        StepSeconds(1);
    }
    // Steps no frame, so a test can look at the gun at the very moment of the shot. The trigger
    // stays held until LetGo, and full travel is well beyond the activation point at 0.6.
    void Pull() {
        trigger->SetLockTransition(true);
        trigger->SetNormalized(1);
    }
    // Only releases the hold. The way back takes frames, so step the engine before the next Pull.
    void LetGo() { trigger->SetLockTransition(false); }
    // The selector needs frames to turn to the new mode; half a second is the wait the tests also
    // use after a turn.
    void SelectAndWait(SafetySwitch::SafetyMode mode) {
        safety->SetMode(mode);
        StepSeconds(0.5f);
    }
    // Found by the name of the clip in Template, so the two have to change together.
    platform::AnimationState* Recoil() const { return gun->Anim()->State("Recoil"); }

    // Set by Make and null before it.
    platform::SceneObject* root = nullptr;
    Gun* gun = nullptr;
    Trigger* trigger = nullptr;
    BoltCarrier* bolt = nullptr;
    SafetySwitch* safety = nullptr;
    std::vector<double> shots;                            // game time of each shot
    // One entry for each refused attempt. An entry may itself be empty, so count attempts by the
    // size of the outer list.
    std::vector<std::vector<ShootFailReason>> refusals;
};
