/*
 * Checks how an event treats its list of callbacks, above all when that list changes while a raise
 * is walking through it. Callbacks are added with Subscribe, which gives back a token for
 * Unsubscribe, or with a Subscription, which removes its callback when it ends. The cases cover
 * removal, addition, clearing and exceptions in the middle of a raise, and then raise again to
 * show that the event is still in order.
 */
#include "platform/Event.h"

#include <gmock/gmock.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using platform::Event;
using platform::EventToken;
using platform::Subscription;
using ::testing::ElementsAre;

namespace {

TEST(EventTest, CallbacksRunInSubscriptionOrderWithTheRaisedValues) {
    Event<int, const std::string&> fired;
    std::vector<std::string> calls;
    fired.Subscribe(
        [&](int count, const std::string& gun) { calls.push_back("a " + gun + std::to_string(count)); });
    fired.Subscribe(
        [&](int count, const std::string& gun) { calls.push_back("b " + gun + std::to_string(count)); });
    fired.Raise(2, "ak");
    EXPECT_THAT(calls, ElementsAre("a ak2", "b ak2"));
    EXPECT_EQ(fired.Count(), 2u);
}

TEST(EventTest, ACallbackRemovedDuringARaiseIsNotCalledAfterItsRemoval) {
    Event<> fired;
    std::vector<std::string> calls;
    // Both tokens are declared before the callbacks because the first callback captures them by
    // reference, and later is assigned only after that callback is subscribed.
    EventToken self, later;
    self = fired.Subscribe([&] {
        calls.push_back("self");
        fired.Unsubscribe(self);
        fired.Unsubscribe(later);
    });
    fired.Subscribe([&] { calls.push_back("kept"); });
    later = fired.Subscribe([&] { calls.push_back("later"); });
    fired.Raise();
    fired.Raise();
    // The first raise gives "self" and "kept", the second only "kept". The last callback was
    // removed before its turn came, so it never ran.
    EXPECT_THAT(calls, ElementsAre("self", "kept", "kept"));
    // Unsubscribe empties the token passed to it, so a stale one can be told from a live one.
    EXPECT_FALSE(self);
    EXPECT_EQ(fired.Count(), 1u);
}

TEST(EventTest, ACallbackAddedDuringARaiseIsFirstCalledByTheNextRaise) {
    Event<> fired;
    std::vector<std::string> calls;
    // Enough new subscribers to make the list grow while the first callback still runs.
    fired.Subscribe([&] {
        calls.push_back("first");
        for (int i = 0; i < 20; ++i)
            fired.Subscribe([&calls, i] { calls.push_back("added" + std::to_string(i)); });
    });
    fired.Raise();
    EXPECT_THAT(calls, ElementsAre("first"));
    calls.clear();
    fired.Raise();
    // The first raise added 20 callbacks, so the second runs 1 + 20. It also adds 20 more, which
    // have to wait for the next raise.
    ASSERT_EQ(calls.size(), 21u);
    EXPECT_EQ(calls[1], "added0");
}

TEST(EventTest, ClearDuringARaiseStopsTheRest) {
    Event<> fired;
    int later = 0;
    // The callback clears the list that holds it, so the event must keep the running callback
    // usable until it returns.
    fired.Subscribe([&] { fired.Clear(); });
    fired.Subscribe([&] { ++later; });
    fired.Raise();
    fired.Raise();
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(fired.Empty());
}

TEST(EventTest, ASubscriptionUnsubscribesWhenItGoesAway) {
    Event<int> fired;
    int total = 0;
    {
        Subscription subscription(fired, [&](int value) { total += value; });
        fired.Raise(1);
        Subscription moved = std::move(subscription);
        // Moving hands over the duty to unsubscribe. If the source still held it, the callback
        // would have two owners.
        EXPECT_FALSE(subscription);
        fired.Raise(2);
        EXPECT_EQ(fired.Count(), 1u);
    }
    fired.Raise(4);
    // 1 and 2 arrived while a subscription was alive; 4 was raised after the block and reached
    // nobody.
    EXPECT_EQ(total, 3);
    EXPECT_TRUE(fired.Empty());

    Subscription reassigned(fired, [&](int value) { total += 10 * value; });
    // Assigning over a live subscription must remove the callback it held, or the old one would
    // stay subscribed with no owner.
    reassigned = Subscription(fired, [&](int value) { total += 100 * value; });
    fired.Raise(1);
    // The total was 3 and only the new callback adds 100. Had the replaced one still run, the
    // result would be 113.
    EXPECT_EQ(total, 103);
    reassigned.Reset();
    EXPECT_TRUE(fired.Empty());
}

TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
    int calls = 0;
    // Declared outside the block so that it is still there when the event is destroyed.
    Subscription subscription;
    {
        auto fired = std::make_unique<Event<>>();
        subscription = Subscription(*fired, [&] { ++calls; });
        fired->Raise();
    }
    subscription.Reset(); // its event is gone: nothing to remove
    EXPECT_EQ(calls, 1);
}

TEST(EventTest, ASubscriptionMayEndItselfWhileItsCallbackRuns) {
    Event<> fired;
    int calls = 0;
    Subscription subscription;
    subscription = Subscription(fired, [&] {
        ++calls;
        // This ends the subscription from inside the callback it owns, so the callback may not be
        // destroyed before it has returned.
        subscription.Reset();
    });
    fired.Raise();
    fired.Raise();
    EXPECT_EQ(calls, 1);
}

// A listener that throws ends that raise with the exception; the event goes on as if the raise had
// ended: removals made before the throw are applied, and later subscriptions and removals behave as
// they always do.
TEST(EventTest, AListenerThatThrowsLeavesTheEventAsAfterANormalRaise) {
    Event<int> fired;
    std::vector<int> calls;
    // Subscribed first, so it has already run with -1 by the time the next callback removes it and
    // throws.
    EventToken removed = fired.Subscribe([&](int value) { calls.push_back(-value); });
    fired.Subscribe([&](int value) {
        fired.Unsubscribe(removed);
        if (value == 1) throw std::runtime_error("jammed");
        calls.push_back(value);
    });
    fired.Subscribe([&](int value) { calls.push_back(100 + value); });
    EXPECT_THROW(fired.Raise(1), std::runtime_error);
    EXPECT_FALSE(fired.Raising());
    EXPECT_THAT(calls, ElementsAre(-1)) << "the raise stopped at the throw";
    EXPECT_EQ(fired.Count(), 2u);

    calls.clear();
    fired.Raise(2);
    // The removal made just before the throw still holds: -2 is missing, and the two remaining
    // callbacks run in their old order.
    EXPECT_THAT(calls, ElementsAre(2, 102));

    // Many subscriptions made and removed afterwards, some of them during raises.
    for (int round = 0; round < 10000; ++round) {
        // Each round leaves nothing behind: passing ends with its scope, during removes itself
        // while it runs, and inner is removed after the raise that added it. Any leftover would
        // make the count below differ from 2.
        Subscription passing(fired, [](int) {});
        EventToken inner;
        EventToken during = fired.Subscribe([&](int) {
            inner = fired.Subscribe([](int) {});
            fired.Unsubscribe(during);
        });
        fired.Raise(3);
        fired.Unsubscribe(inner);
        EXPECT_FALSE(fired.Raising());
    }
    EXPECT_EQ(fired.Count(), 2u);
    calls.clear();
    fired.Raise(4);
    EXPECT_THAT(calls, ElementsAre(4, 104));
}

// A listener may throw from a raise inside another raise: each raise ends as it should.
TEST(EventTest, AThrowThroughNestedRaisesEndsEachOfThem) {
    Event<> outer;
    Event<> inner;
    inner.Subscribe([] { throw std::runtime_error("jammed"); });
    outer.Subscribe([&] { inner.Raise(); });
    // The exception crosses two raises, and both must drop their raising state on the way out.
    EXPECT_THROW(outer.Raise(), std::runtime_error);
    EXPECT_FALSE(outer.Raising());
    EXPECT_FALSE(inner.Raising());
    EventToken token = outer.Subscribe([] {});
    outer.Unsubscribe(token);
    // Only the callback that raises inner is left; the token's removal took effect at once because
    // no raise was in progress.
    EXPECT_EQ(outer.Count(), 1u);
}

} // namespace
