#include "platform/Camera.h"
#include "platform/Physics3D.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The perspective test range: its scenery and targets carry colliders that a shot from the scope finds.
class ScopeRangeSceneTest : public EngineTest {
protected:
    ScopeRangeSceneTest() {
        engine->Scenes().LoadScene("ScopeRange");
        Step();
    }

    // The tag and name of what a ray from the scope towards `aim` hits first, or "nothing".
    std::string Hit(glm::vec3 aim) {
        const glm::vec3 scope = engine->Find("Sniper")->Transform().Position();
        const auto hit = engine->Physics3D().Raycast(scope, aim - scope);
        return hit ? hit->Object().Tag() + " " + hit->Object().Name() : "nothing";
    }
};

TEST_F(ScopeRangeSceneTest, ShotsFromTheScopeFindTargetsAndTheWall) {
    const glm::vec3 nearTarget = engine->Find("Target Near")->Transform().Position();
    EXPECT_EQ(Hit(nearTarget + glm::vec3(0, 1.1f, 0)), "ShootTraget Body");
    EXPECT_EQ(Hit(nearTarget + glm::vec3(0, 1.5f, 0)), "ShootTraget Head");
    EXPECT_EQ(Hit(nearTarget + glm::vec3(0.7f, 1.1f, 0)), "Wall Wall") << "beside the target";
    const glm::vec3 farTarget = engine->Find("Target Far")->Transform().Position();
    EXPECT_EQ(Hit(farTarget + glm::vec3(0, 1.5f, 0)), "ShootTraget Head");
    EXPECT_EQ(Hit({0, 30, 100}), "nothing") << "over the wall";

    const platform::Camera* camera = platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->Orthographic());
    EXPECT_TRUE(camera->Object().IsDescendantOf(*engine->Find("Sniper"))) << "the view moves with the rifle";
}

} // namespace
