/*
 * Checks how a gun treats its parts as one group: which parts it lists, how switching interaction
 * reaches them, which parts stay off, and how one moving part puts the whole gun in transition.
 * Further tests cover the gun's rotation, preview objects, one-off clips, the trigger during a
 * reload, and settings taken from content. Make has to run first in each test, because the gun and
 * the part pointers are read straight after it.
 */
#include "gun/Ak47.h"
#include "gun/GunFixture.h"
#include "gun/IIntractableGunPart.h"
#include "gun/SimpleGunWithMagazine.h"
#include "platform/AnimationClip.h"
#include "platform/DebugLog.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class GunPartsTest : public GunFixture {
protected:
    // The holder comes back as another type, so it is cast here. The loops below dereference each
    // entry without a check, so the holder must be an interactable part as well.
    std::vector<IIntractableGunPart*> Parts() const {
        return {trigger, dynamic_cast<IIntractableGunPart*>(gun->BulletProviderHolder()), bolt, safety};
    }
};

TEST_F(GunPartsTest, ListsTriggerHolderOthersThenBoltAndSwitch) {
    Make();
    const std::vector<GunPart*> parts = gun->GunParts();
    // Asserted rather than expected, because the lines below index up to 3.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], trigger);
    EXPECT_EQ(parts[1], gun->BulletProviderHolder());
    EXPECT_EQ(parts[2], bolt);
    EXPECT_EQ(parts[3], safety);
    EXPECT_NE(dynamic_cast<Ak47*>(gun), nullptr);
    EXPECT_TRUE(gun->HasLoad());
    EXPECT_TRUE(gun->HasSafetySwitch());
}

TEST_F(GunPartsTest, InteractionAndProviderReachEveryPartAndTransitionIsAnyPartsMotion) {
    Make();
    for (IIntractableGunPart* part : Parts()) {
        EXPECT_TRUE(part->EnableInteraction());
        EXPECT_EQ(part->InteractionProvider(), controller);
    }
    gun->SetInteraction(false);
    for (IIntractableGunPart* part : Parts()) EXPECT_FALSE(part->EnableInteraction());

    EXPECT_FALSE(gun->IsInTransition());
    // One moving part out of the four is enough to put the gun in transition.
    bolt->SetLockTransition(true);
    EXPECT_TRUE(gun->IsInTransition());
}

TEST_F(GunPartsTest, DisabledPartsStayOffUntilRemovedAndOnlyListedOnesComeBack) {
    Make();
    // The same part given twice is kept once, so a single removal later is enough to free it.
    gun->AddDisableParts({trigger, trigger});
    EXPECT_FALSE(trigger->EnableInteraction());
    EXPECT_EQ(gun->disableGunParts.size(), 1u);

    // Switching the gun off and on again must skip the listed trigger, while the safety does come
    // back.
    gun->SetInteraction(false);
    gun->SetInteraction(true);
    EXPECT_FALSE(trigger->EnableInteraction());
    EXPECT_TRUE(safety->EnableInteraction());

    gun->RemoveDisableParts({safety}); // never disabled: nothing changes
    EXPECT_TRUE(safety->EnableInteraction());
    EXPECT_EQ(gun->disableGunParts.size(), 1u);

    // The gun is off when the trigger leaves the list, so a removal that simply switched the part
    // on would fail here.
    gun->SetInteraction(false);
    gun->RemoveDisableParts({trigger});
    EXPECT_FALSE(trigger->EnableInteraction()); // back to the gun's current Interaction
    EXPECT_TRUE(gun->disableGunParts.empty());
    gun->SetInteraction(true);
    EXPECT_TRUE(trigger->EnableInteraction());
}

TEST_F(GunPartsTest, RotationReadsWithinAHalfTurnEitherWayAndKeepsTheOtherAngles) {
    Make();
    platform::Transform& pivot = *gun->Pivot();
    // x and y are not zero, so a rotation that overwrote them would show.
    pivot.SetLocalEulerAngles({10, 20, 0});
    gun->SetGunRoatation(-15);
    EXPECT_NEAR(gun->GunRoatation(), -15, 1e-3f);
    // The transform reports -15 as 345, which is -15 + 360, and the gun's getter folds it back to
    // -15.
    EXPECT_NEAR(pivot.LocalEulerAngles().z, 345, 1e-3f);
    EXPECT_NEAR(pivot.LocalEulerAngles().x, 10, 1e-3f);
    EXPECT_NEAR(pivot.LocalEulerAngles().y, 20, 1e-3f);
    // The edge of the range: a half turn reads as 180, not -180.
    gun->SetGunRoatation(180);
    EXPECT_NEAR(gun->GunRoatation(), 180, 1e-3f);
}

TEST_F(GunPartsTest, PreviewModeShowsThePreviewObjects) {
    Make();
    platform::SceneObject& stand = *root->Find("Body/Stand");
    gun->SetPreviewMode(true);
    EXPECT_TRUE(stand.ActiveSelf());
    gun->SetPreviewMode(false);
    EXPECT_FALSE(stand.ActiveSelf());
}

TEST_F(GunPartsTest, PlaysAnAddedClipToItsEndAndRemovesItWarningWhenAnotherIsPlaying) {
    Make();
    Rack();
    Pull(); // the recoil is playing
    auto clip = std::make_shared<platform::AnimationClip>("Inspect", 0.5f);
    bool completed = false;
    gun->PlayAnimationClip(clip, true, [&] { completed = true; });
    EXPECT_TRUE(engine->Log().Contains("Animation is Already Playing", platform::LogLevel::Warning));
    EXPECT_NE(gun->Anim()->GetClip("Inspect"), nullptr);
    // The clip lasts 0.5 s: at 0.4 s the callback must not have run, at 0.7 s it must have.
    StepSeconds(0.4f);
    EXPECT_FALSE(completed);
    StepSeconds(0.3f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(gun->Anim()->GetClip("Inspect"), nullptr);
    EXPECT_NE(gun->Anim()->GetClip("Recoil"), nullptr); // the gun's own clips stay
}

TEST_F(GunPartsTest, ReloadingIgnoresTheTriggerUntilItEnds) {
    Make();
    Rack();
    gun->OnReloadStart();
    Pull();
    // Both lists are empty, so the pull was dropped outright and not recorded as a refused shot.
    EXPECT_TRUE(shots.empty());
    EXPECT_TRUE(refusals.empty());
    // The finger lets go before the reload ends, so the pull that fires below is a new one.
    LetGo();
    StepSeconds(0.3f);
    gun->OnReloadEnd();
    EXPECT_FALSE(gun->Reloading());
    EXPECT_EQ(bolt->BulletProvider(), Store());
    Pull();
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(GunPartsTest, ASimpleGunTakesItsSwitchAndShootTypeFromContent) {
    GunSetup setup;
    setup.type = "SimpleGunWithMagazine";
    setup.shootType = "Continues";
    Make(setup);
    auto* simple = dynamic_cast<SimpleGunWithMagazine*>(gun);
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->GunShootType(), GunShootType::Continues);
    EXPECT_EQ(simple->SafetySwitch(), root->Find("Body/Selector")->GetComponent<SafetySwitch>());
}

} // namespace
