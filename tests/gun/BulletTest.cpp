/*
 * Checks what the cartridge kinds share through the Bullet interface: hiding the head once fired,
 * coming to the front, and offering their physics body as an IRigid2D. The scenes differ only in
 * the cartridge type and the body placed beside it. A 2D body is passed through unchanged, whereas
 * a 3D body is reduced to the screen's plane on reading and written back with the other parts at
 * zero.
 */
#include "gun/Bullet2D.h"
#include "gun/Bullet3D.h"
#include "gun/BulletPKM.h"
#include "gun/CustomRigidBody3D.h"
#include "gun/GunTestScene.h"
#include "platform/Renderer.h"
#include "platform/Rigidbody.h"
#include "platform/Rigidbody2D.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr float Tolerance = 1e-4f;

using BulletTest = GunTest;

// A cartridge of the given kind at depth 1 with its head, both drawn.
std::string Cartridge(const char* kind, const char* body) {
    // The body is a complete component in JSON and goes in as it is, while the kind fills in only
    // the type name. The start at depth 1 is what the depth check below counts from.
    return std::string(R"({"name": "Round", "transform": {"position": [1, 2, 1]}, "components": [
        {"type": ")") + kind + R"(", "_bulletHead": "@Head"}, )" + body + R"(,
        {"type": "ShapeRenderer", "shape": "circle", "radius": 0.1}],
      "children": [{"name": "Head", "components": [{"type": "ShapeRenderer", "shape": "circle", "radius": 0.05}]}]})";
}

TEST_F(BulletTest, FiringHidesTheHeadAndComingToTheFrontMovesTowardsTheViewerOnce) {
    struct Kind {
        const char* type;
        const char* body;
        // How far coming to the front lowers z, which differs between the kinds.
        float towardsViewer;
    };
    for (const Kind& kind : {Kind{"Bullet2D", R"({"type": "Rigidbody2D", "isKinematic": true})", 7},
                             Kind{"Bullet3D", R"({"type": "Rigidbody", "isKinematic": true})", 7},
                             Kind{"BulletPKM", R"({"type": "Rigidbody2D", "isKinematic": true})", 5}}) {
        SCOPED_TRACE(kind.type);
        platform::SceneObject& round = Build(Cartridge(kind.type, kind.body));
        auto* bullet = round.GetComponent<Bullet>();
        platform::SceneObject* head = round.Find("Head");

        bullet->SetShooted(true);
        EXPECT_TRUE(bullet->Shooted());
        EXPECT_FALSE(head->ActiveSelf());
        bullet->SetShooted(false);
        EXPECT_TRUE(head->ActiveSelf());

        EXPECT_FALSE(bullet->Front());
        bullet->SetFront(true);
        // The second call must change nothing. A shift of 7 takes z from 1 to -6, and applying it
        // twice would give -13.
        bullet->SetFront(true);
        EXPECT_TRUE(bullet->Front());
        EXPECT_NEAR(round.Transform().Position().z, 1 - kind.towardsViewer, Tolerance);
        EXPECT_NEAR(round.Transform().Position().x, 1, Tolerance);
        // Covers the head as well as the round, so no drawn part is left behind the others.
        for (auto* renderer : round.GetComponentsInChildren<platform::Renderer>(true))
            EXPECT_TRUE(renderer->Front()) << renderer->Object().Name();
        ASSERT_NE(bullet->Rigid(), nullptr);
        EXPECT_EQ(bullet->Rigid(), bullet->Rigid()); // wrapped once and kept
    }
}

TEST_F(BulletTest, A2DBodyPassesStraightThroughAndCanBeReplaced) {
    platform::SceneObject& round = Build(Cartridge("Bullet2D", R"({"type": "Rigidbody2D", "isKinematic": true})"));
    auto* bullet = &Need(round.GetComponent<Bullet2D>());
    auto* body = &Need(round.GetComponent<platform::Rigidbody2D>());
    IRigid2D* rigid = bullet->Rigid();
    // Written through the wrapper and read from the body, then read back through the wrapper, so
    // both directions are covered.
    rigid->SetIsKinematic(false);
    rigid->SetVelocity({3, 4});
    rigid->SetAngularVelocity(-45);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_EQ(body->Velocity(), glm::vec2(3, 4));
    EXPECT_EQ(body->AngularVelocity(), -45);
    EXPECT_EQ(rigid->velocity(), glm::vec2(3, 4));
    EXPECT_FALSE(rigid->isKinematic());

    platform::SceneObject& other = Build(Cartridge("Bullet2D", R"({"type": "Rigidbody2D"})"));
    // The other cartridge keeps ownership of its wrapper. The empty deleter stops this pointer
    // from deleting it a second time.
    auto shared = std::shared_ptr<IRigid2D>(other.GetComponent<Bullet>()->Rigid(), [](IRigid2D*) {});
    bullet->SetRigid(shared);
    EXPECT_EQ(bullet->Rigid(), shared.get());
}

TEST_F(BulletTest, A3DBodyIsSeenInTheScreensPlane) {
    platform::SceneObject& round = Build(Cartridge("Bullet3D", R"({"type": "Rigidbody", "isKinematic": true})"));
    auto* body = &Need(round.GetComponent<platform::Rigidbody>());
    IRigid2D* rigid = Need(round.GetComponent<Bullet>()).Rigid();
    // The calls below go through the interface, so this makes sure that the 3D wrapper is really
    // behind it.
    ASSERT_NE(dynamic_cast<CustomRigidBody3D*>(rigid), nullptr);

    body->SetVelocity({1, 2, 3});
    EXPECT_EQ(rigid->velocity(), glm::vec2(1, 2));
    // Writing sets the depth part to 0, so the 3 set above is lost and not kept.
    rigid->SetVelocity({5, 6});
    EXPECT_EQ(body->Velocity(), glm::vec3(5, 6, 0));

    body->SetAngularVelocity({3, 0, 4});
    // Reading gives the length of the spin vector: the root of 3 x 3 + 4 x 4 is 5.
    EXPECT_NEAR(rigid->angularVelocity(), 5, Tolerance);
    // Writing puts the whole spin on the z axis and keeps its sign.
    rigid->SetAngularVelocity(-30);
    EXPECT_EQ(body->AngularVelocity(), glm::vec3(0, 0, -30));

    rigid->SetIsKinematic(false);
    EXPECT_FALSE(body->IsKinematic());
}

} // namespace
