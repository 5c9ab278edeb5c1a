/*
 * Checks a gun whose magazine is pulled out by hand: dragging it starts a reload, which ends when
 * a magazine is seated again or, if there is a reload clip, when that clip has played. The
 * magazine holder appears twice in the gun's part list, and the tests make sure its motion is
 * still reported once. MakeWithMagazine sets the holder and magazine pointers, so the drag helper
 * works only after it.
 */
#include "gun/GunFixture.h"
#include "gun/GunWithMagazine.h"
#include "gun/MagazineHolder.h"
#include "gun/SimpleGunWithMagazine.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Writes down what the gun hears of its parts' motion.
class WatchingGun : public SimpleGunWithMagazine {
public:
    // One entry for each notification, in the order heard: the part, and whether its motion began
    // or ended.
    std::vector<std::pair<IIntractableGunPart*, bool>> heard;

protected:
    // The base method is not called, so this gun only records the change and does not act on it.
    void GunPartOnTransitionStateChanged(IIntractableGunPart* part, bool active) override {
        heard.emplace_back(part, active);
    }
};

// The magazine hangs under the gun and is pulled straight down: seated at y -1, dropped beyond -2.
class GunWithMagazineTest : public GunFixture {
protected:
    void MakeWithMagazine(bool reloadClip = false) {
        GunSetup setup;
        setup.magazineHolder = true;
        setup.reloadClip = reloadClip;
        Make(setup);
        // The cast result is used at once, so the gun type named in the setup must be a
        // GunWithMagazine.
        holder = dynamic_cast<GunWithMagazine*>(gun)->MagazineHolder();
        magazine = root->Find("Body/Well/Handle/Magazine");
    }
    // Pulls the magazine out and lets it drop away.
    void DropTheMagazine() {
        PressOn(*magazine);
        // From the seat at -1 this reaches -2.5, past the leave point at -2.
        MoveBy({0, -1.5f});
        Release();
    }

    MagazineHolder* holder = nullptr;
    platform::SceneObject* magazine = nullptr;
};

TEST_F(GunWithMagazineTest, ListsTheHolderTwice) {
    MakeWithMagazine();
    const std::vector<GunPart*> parts = gun->GunParts();
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[1], holder);
    EXPECT_EQ(parts[4], holder);
}

TEST_F(GunWithMagazineTest, HearsEachPartsMotionOnceThoughTheHolderIsListedTwice) {
    // Registered before Make, because the setup names the type by string and the engine must know
    // it when the gun is built.
    engine->Registry().Register<WatchingGun>("WatchingGun", [](WatchingGun& watching, platform::FieldReader& fields) {
        watching.LoadFields(fields);
    });
    GunSetup setup;
    setup.type = "WatchingGun";
    setup.magazineHolder = true;
    Make(setup);
    auto& watching = dynamic_cast<WatchingGun&>(*gun);
    holder = watching.MagazineHolder();
    PressOn(*root->Find("Body/Well/Handle/Magazine"));
    // The finger is still down, so only the start of the motion has been reported. Listening once
    // per list entry would give two entries here.
    ASSERT_EQ(watching.heard.size(), 1u);
    EXPECT_EQ(watching.heard[0].first, holder);
    EXPECT_TRUE(watching.heard[0].second);
}

TEST_F(GunWithMagazineTest, ATriggerPulledWhileTheMagazineIsDraggedDoesNothing) {
    MakeWithMagazine();
    Rack();
    PressOn(*magazine);
    // This reaches -1.3, short of the leave point at -2, yet the reload has already begun.
    MoveBy({0, -0.3f});
    EXPECT_TRUE(gun->Reloading());
    Pull();
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(refusals.empty());
    LetGo();

    Release(); // not past the leave point: it slides back in and the reload ends
    StepSeconds(1);
    EXPECT_EQ(holder->CurrentState(), MagazineHolder::State::None);
    EXPECT_FALSE(gun->Reloading());
    Pull();
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(GunWithMagazineTest, ADroppedMagazineComesBackFullAndEndsTheReload) {
    MakeWithMagazine();
    Rack();
    Pull();
    LetGo();
    StepSeconds(0.5f);
    // Fewer than the five expected below, so the refill can be seen.
    ASSERT_EQ(Store()->CurrentBullets(), 3);

    DropTheMagazine();
    EXPECT_TRUE(gun->Reloading());
    StepSeconds(3);
    EXPECT_EQ(holder->CurrentState(), MagazineHolder::State::None);
    EXPECT_FALSE(gun->Reloading());
    EXPECT_EQ(Store()->CurrentBullets(), 5);
    EXPECT_EQ(bolt->BulletProvider(), Store());
}

TEST_F(GunWithMagazineTest, WithAReloadClipTheReloadEndsWhenTheClipHasPlayed) {
    MakeWithMagazine(true);
    DropTheMagazine();
    bool seated = false;
    // Stepped frame by frame to catch the moment of seating, while the clip is still playing. The
    // 10 s limit turns a magazine that never seats into a failed assertion instead of an endless
    // loop.
    while (!seated && engine->Clock().Time() < 10) {
        Step();
        seated = holder->CurrentState() == MagazineHolder::State::None;
    }
    ASSERT_TRUE(seated);
    EXPECT_TRUE(gun->Reloading());
    EXPECT_TRUE(gun->Anim()->IsPlaying("Reload"));
    StepSeconds(1.2f);
    EXPECT_FALSE(gun->Reloading());
    EXPECT_EQ(gun->Anim()->GetClip("Reload"), nullptr);
}

} // namespace
