#include "core/LateCall.h"

#include "support/EngineFixture.h"

namespace {

using LateCallTest = EngineTest;

TEST_F(LateCallTest, CallsOnceTheConditionHoldsThenRemovesItself) {
    bool ready = false;
    int calls = 0;
    auto& own = LateCall::Create(nullptr);
    platform::Ref<platform::SceneObject> ownObject = &own.Object();
    EXPECT_TRUE(own.OwnsObject());
    EXPECT_EQ(own.Object().Name(), "LateCall");
    own.Call([&] { return ready; }, [&] { ++calls; });

    auto& host = engine->CreateObject("Host");
    platform::Ref<LateCall> onHost = &LateCall::Create(&host);
    onHost->Call([] { return true; }, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << "a condition that already holds calls at once";

    Step(3);
    EXPECT_EQ(calls, 1);
    ready = true;
    Step();
    EXPECT_EQ(calls, 2);
    Step();
    EXPECT_FALSE(ownObject);
    EXPECT_FALSE(onHost);
    EXPECT_NE(engine->Find("Host"), nullptr);
}

TEST_F(LateCallTest, WithoutAConditionNothingHappens) {
    auto& helper = LateCall::Create(nullptr);
    platform::Ref<LateCall> ref = &helper;
    bool called = false;
    helper.Call(nullptr, [&] { called = true; });
    Step(3);
    EXPECT_FALSE(called);
    EXPECT_TRUE(ref);
}

} // namespace
