#include "PlatformFixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace platform_test;
using platform::SceneObject;

namespace {

// Shapes of component types the game has: an interface beside Component, a subclass, and an interface
// reached through a virtual base (as the gun parts' pose deltas are).
class IGrip {
public:
    virtual ~IGrip() = default;
    int grip = 0;
};
class IPose {
public:
    virtual ~IPose() = default;
    int pose = 0;
};
class ISlide : public virtual IPose {};
class Stock : public platform::Component, public IGrip {};
class FoldingStock : public Stock {};
class Slide : public platform::Component, public ISlide, public IGrip {};

class ComponentLookupTest : public PlatformTest {};

// Each look-up must give exactly what dynamic_cast gives, on every object, however often it is asked: the
// answers are kept per pair of types, and a kept answer must never leak to another object or type.
TEST_F(ComponentLookupTest, TypedLookUpsMatchTheComponentsTheyFind) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : {"Rifle", "Pistol"}) {
            SceneObject& gun = engine->CreateObject(name);
            auto& part = gun.AddComponent<TestPart>();
            auto& stock = gun.AddComponent<Stock>();
            auto& folding = gun.AddComponent<FoldingStock>();
            auto& slide = gun.AddComponent<Slide>();

            EXPECT_EQ(gun.GetComponent<TestPart>(), &part);
            EXPECT_EQ(gun.GetComponent<Stock>(), &stock);
            EXPECT_EQ(gun.GetComponent<FoldingStock>(), &folding);
            EXPECT_EQ(gun.GetComponent<Slide>(), &slide);
            EXPECT_EQ(gun.GetComponent<platform::Component>(), &part);
            // Cross casts land on the interface part, not on the component's own address.
            EXPECT_EQ(gun.GetComponent<IGrip>(), static_cast<IGrip*>(&stock));
            EXPECT_EQ(gun.GetComponent<const IPose>(), static_cast<const IPose*>(&slide));
            EXPECT_EQ(gun.GetComponent<ISlide>(), static_cast<ISlide*>(&slide));
            EXPECT_EQ(gun.GetComponents<IGrip>(),
                      (std::vector<IGrip*>{&stock, &folding, static_cast<IGrip*>(&slide)}));
            EXPECT_EQ(gun.GetComponents<Stock>(), (std::vector<Stock*>{&stock, &folding}));
            EXPECT_EQ(gun.GetComponent<TestHolder>(), nullptr);
            EXPECT_EQ(gun.GetComponents<TestHolder>(), std::vector<TestHolder*>{});

            // What is found is usable through the pointer it came back as.
            gun.GetComponent<IPose>()->pose = 7;
            EXPECT_EQ(slide.pose, 7);
            gun.Destroy();
        }
    }
}

// The walks below an object skip inactive branches (unless asked for them) at any depth, however the
// branch became inactive.
TEST_F(ComponentLookupTest, LookUpsInChildrenSkipInactiveBranches) {
    SceneObject& rack = engine->CreateObject("Rack");
    SceneObject& shelf = engine->CreateObject("Shelf", &rack);
    SceneObject& box = engine->CreateObject("Box", &shelf);
    SceneObject& locker = engine->CreateObject("Locker", &rack);
    SceneObject& drawer = engine->CreateObject("Drawer", &locker);
    auto& onRack = rack.AddComponent<Stock>();
    auto& inBox = box.AddComponent<Stock>();
    auto& inDrawer = drawer.AddComponent<Stock>();

    EXPECT_EQ(rack.GetComponentsInChildren<Stock>(), (std::vector<Stock*>{&onRack, &inBox, &inDrawer}));
    EXPECT_EQ(shelf.GetComponentInChildren<Stock>(), &inBox);

    locker.SetActive(false);
    EXPECT_EQ(rack.GetComponentsInChildren<Stock>(), (std::vector<Stock*>{&onRack, &inBox}));
    EXPECT_EQ(rack.GetComponentsInChildren<Stock>(true), (std::vector<Stock*>{&onRack, &inBox, &inDrawer}));
    EXPECT_EQ(locker.GetComponentInChildren<Stock>(), nullptr);
    EXPECT_EQ(locker.GetComponentInChildren<Stock>(true), &inDrawer);
    EXPECT_EQ(drawer.GetComponentsInChildren<Stock>(), std::vector<Stock*>{});

    shelf.SetActive(false);
    EXPECT_EQ(rack.GetComponentsInChildren<Stock>(), (std::vector<Stock*>{&onRack}));
    EXPECT_EQ(rack.GetComponentInChildren<IGrip>(), static_cast<IGrip*>(&onRack));
    rack.SetActive(false);
    EXPECT_EQ(rack.GetComponentInChildren<Stock>(), nullptr);
    EXPECT_EQ(box.GetComponentInChildren<Stock>(true), &inBox);
}

} // namespace
