/*
 * Checks that a group of interchangeable gun parts behaves as whichever member is fitted. The
 * fixture puts two levers under one holder, hides the second and lists both in the group; the
 * tests then act on the members or the list and read the group, or the other way round.
 */
#include "builder/IntractableBuildPartGroup.h"

#include "gun/SimpleIntractableGunPart.h"
#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

// Two interchangeable levers under one group; the first is the one fitted.
class PartGroupTest : public EngineTest {
protected:
    PartGroupTest() {
        platform::SceneObject& holder = engine->CreateObject("Levers");
        group = &holder.AddComponent<IntractableBuildPartGroup>();
        fitted = &engine->CreateObject("Fitted", &holder).AddComponent<SimpleIntractableGunPart>();
        spare = &engine->CreateObject("Spare", &holder).AddComponent<SimpleIntractableGunPart>();
        spare->Object().SetActive(false);
        group->gunParts = {fitted, spare};
        Step();
    }

    IntractableBuildPartGroup* group = nullptr;
    SimpleIntractableGunPart* fitted = nullptr;
    SimpleIntractableGunPart* spare = nullptr;
};

TEST_F(PartGroupTest, TheGroupIsItsFittedMember) {
    std::vector<std::pair<IIntractableGunPart*, bool>> moves;
    // Declared after moves, which its callback fills by reference, so it goes out of scope before
    // the vector does.
    platform::Subscription moving(group->TransitionStateChanged(),
                                  [&](IIntractableGunPart* part, bool now) { moves.emplace_back(part, now); });
    EXPECT_EQ(group->ActivePart(), fitted);
    fitted->SetIsInTransition(true);
    EXPECT_TRUE(group->IsInTransition());
    EXPECT_TRUE(group->IsInInteraction()) << "reads the member's motion";
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, group) << "raised as the group";

    fitted->SetEnableInteraction(true);
    // Both members start out enabled, so a call on the group that reached the spare as well would
    // show below.
    spare->SetEnableInteraction(true);
    group->SetEnableInteraction(false);
    EXPECT_FALSE(group->EnableInteraction());
    EXPECT_FALSE(fitted->EnableInteraction());
    EXPECT_TRUE(spare->EnableInteraction()) << "only the fitted one";
    // Unlike EnableInteraction, the two motion flags cannot be written through the group: it
    // throws instead of passing them on.
    EXPECT_THROW(group->SetIsInTransition(false), platform::Error);
    EXPECT_THROW(group->SetIsInInteraction(false), platform::Error);

    // A member that is not fitted has no say.
    EXPECT_THROW(spare->SetIsInTransition(true), platform::Error);
    fitted->Object().SetActive(false);
    spare->Object().SetActive(true);
    // No engine step follows the swap, so the fitted member is found from the objects' active
    // flags when asked.
    EXPECT_EQ(group->ActivePart(), spare);
    EXPECT_TRUE(group->IsInTransition());
}

TEST_F(PartGroupTest, AnEmptyGroupIsAtRest) {
    group->gunParts.clear();
    EXPECT_EQ(group->ActivePart(), nullptr);
    EXPECT_FALSE(group->IsInTransition());
    EXPECT_EQ(group->InteractionProvider(), nullptr);
}

} // namespace
