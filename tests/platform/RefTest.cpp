#include "PlatformFixture.h"

#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace platform_test;
using platform::Ref;
using platform::SceneObject;

namespace {

using RefTest = PlatformTest;

// Going through a handle whose object is gone (or that was never set) is a programming error that says
// so, instead of a read of freed memory; asking the handle itself stays safe.
TEST_F(RefTest, GoingThroughAnEmptyHandleThrowsInsteadOfTouchingFreedMemory) {
    Ref<SceneObject> gone = engine->CreateObject("Gone");
    Ref<Recorder> component = engine->CreateObject("Holder").AddComponent<Recorder>();
    EXPECT_EQ(gone->Name(), "Gone");
    engine->Destroy(*gone);
    engine->Destroy(component->Object());
    Step();

    Ref<SceneObject> neverSet;
    for (const Ref<SceneObject>* handle : {&gone, &neverSet}) {
        EXPECT_FALSE(*handle);
        EXPECT_EQ(handle->Get(), nullptr);
        EXPECT_THROW((void)(*handle)->Name(), platform::Error);
        EXPECT_THROW((void)**handle, platform::Error);
    }
    EXPECT_THROW((void)component->Enabled(), platform::Error);
}

} // namespace
