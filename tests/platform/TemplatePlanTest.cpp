// Later instances of a template are built from its plan, made by the first one: they must come out the same
// as the first, refer to their own objects and surroundings, and never come from content that has changed.
#include "PlatformFixture.h"
#include "app/SceneDump.h"
#include "platform/Error.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <fstream>
#include <gmock/gmock.h>
#include <string>
#include <utility>

using namespace platform_test;
using platform::ContentError;
using platform::ObjectTemplate;
using platform::SceneObject;
using ::testing::HasSubstr;

namespace {

ObjectTemplate Inline(const std::string& text) {
    return ObjectTemplate{std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)), "inline.json",
                          ""};
}

nlohmann::json ReadContent(const std::string& folder, const std::string& file) {
    std::ifstream stream(folder + "/" + file);
    return nlohmann::json::parse(stream);
}

using RiflePlanTest = EngineTest;

TEST_F(RiflePlanTest, LaterRiflesAreBuiltFromOnePlanAndComeOutTheSameAsTheFirst) {
    constexpr const char* Rifle = "guns/Ak47.json";
    const ObjectTemplate rifle = engine->Content().Template(Rifle);
    SceneObject& first = engine->Instantiate(rifle);
    const nlohmann::json firstDump = DumpScene(*engine);
    const auto plan = engine->Plans().Find(rifle, engine->Content().Generation());
    ASSERT_NE(plan, nullptr);
    EXPECT_GE(plan->objectCount, 70);
    engine->Destroy(first);

    for (int copy = 0; copy < 2; ++copy) {
        SceneObject& again = engine->Instantiate(Rifle);
        EXPECT_EQ(DumpScene(*engine), firstDump) << "copy " << copy;
        EXPECT_EQ(engine->Plans().Find(rifle, engine->Content().Generation()), plan);
        engine->Destroy(again);
    }
    // And it plays the same: a few frames of the built rifle change nothing between the two kinds.
    SceneObject& planned = engine->Instantiate(Rifle);
    Step(5);
    const nlohmann::json plannedDump = DumpScene(*engine);
    engine->Destroy(planned);
    Restart();
    engine->Instantiate(Rifle);
    Step(5);
    nlohmann::json firstBuiltDump = DumpScene(*engine);
    // Same frame count and time after the restart: the dumps compare whole.
    EXPECT_EQ(plannedDump["objects"], firstBuiltDump["objects"]);
}

class TemplatePlanTest : public PlatformTest {};

TEST_F(TemplatePlanTest, AChangedFileOrIncludedFileIsBuiltFromTheNewContent) {
    const std::string folder = TestContentFolder().string();
    nlohmann::json rifle = ReadContent(folder, "templates/rifle.json");
    nlohmann::json scope = ReadContent(folder, "templates/scope.json");
    auto speedOf = [&] {
        SceneObject& built = engine->Instantiate("templates/rifle.json");
        const float speed = Need(built.GetComponent<TestHolder>()).speed;
        const std::string tag = Need(built.Find("Scope")).Tag();
        engine->Destroy(built);
        return std::make_pair(speed, tag);
    };
    EXPECT_EQ(speedOf(), std::make_pair(1.5f, std::string("Optic")));
    EXPECT_EQ(speedOf(), std::make_pair(1.5f, std::string("Optic")));
    EXPECT_EQ(engine->Plans().Count(), 1u);

    rifle["components"][0]["speed"] = 4;
    engine->Content().Put("templates/rifle.json", rifle);
    EXPECT_EQ(speedOf(), std::make_pair(4.f, std::string("Optic")));

    // The included file is written out in the rifle's plan: changing it alone must not leave the old one.
    scope["tag"] = "Sight";
    engine->Content().Put("templates/scope.json", scope);
    EXPECT_EQ(speedOf(), std::make_pair(4.f, std::string("Sight")));

    engine->Content().ClearCache();
    EXPECT_EQ(speedOf(), std::make_pair(1.5f, std::string("Optic")));
    EXPECT_EQ(speedOf(), std::make_pair(1.5f, std::string("Optic")));
}

TEST_F(TemplatePlanTest, PlannedInstancesReferToTheirOwnSurroundings) {
    // One template, kept, so that every instance after the first is built from its plan.
    const ObjectTemplate clip = Inline(R"({"name": "Clip",
        "components": [{"type": "TestHolder", "target": "@/Wall/Slot", "self": "@..", "part": "@Round:TestPart",
                        "list": ["@Round", "@../Label"]}],
        "children": [{"name": "Round", "components": [{"type": "TestPart"}]}]})");
    SceneObject& wall = engine->CreateObject("Wall");
    for (const char* rackName : {"RackA", "RackB", "RackC"}) {
        SceneObject& rack = engine->CreateObject(rackName);
        SceneObject& label = engine->CreateObject("Label", &rack);
        SceneObject& slot = engine->CreateObject("Slot", &wall);
        SceneObject& built = engine->Instantiate(clip, &rack);
        const TestHolder& holder = Need(built.GetComponent<TestHolder>());
        EXPECT_EQ(holder.target.Get(), &slot) << rackName;
        EXPECT_EQ(holder.self.Get(), &rack) << rackName;
        EXPECT_EQ(holder.part.Get(), Need(built.Find("Round")).GetComponent<TestPart>()) << rackName;
        ASSERT_EQ(holder.list.size(), 2u);
        EXPECT_EQ(holder.list[0].Get(), built.Find("Round")) << rackName;
        EXPECT_EQ(holder.list[1].Get(), &label) << rackName;
        // The next rack's slot is the one found by the path.
        engine->Destroy(slot);
    }
    EXPECT_EQ(engine->Plans().Count(), 1u);

    // Without a slot on the wall, a planned instance fails as the first build would, and leaves nothing.
    SceneObject& rack = engine->CreateObject("RackD");
    try {
        engine->Instantiate(clip, &rack);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "inline.json");
        EXPECT_EQ(error.Pointer(), "/components/0/target");
        EXPECT_THAT(error.Problem(), HasSubstr("no object '/Wall/Slot'"));
    }
    EXPECT_EQ(rack.ChildCount(), 0u);
}

// A loader whose questions depend on something besides its content, and one that catches a content error
// and goes on: a planned build must answer them as the JSON would.
class Fickle : public platform::Component {
public:
    inline static bool readsExtra = false;
    inline static bool ignoresExtra = false; // not even marked as read
    float speed = 0;
    float extra = 0;
    bool speedRefused = false;
    platform::Ref<platform::SceneObject> target;

    static void Load(Fickle& self, platform::FieldReader& fields) {
        if (readsExtra) fields.Read("extra", self.extra);
        try {
            fields.Read("speed", self.speed);
        } catch (const ContentError&) {
            self.speedRefused = true;
            fields.MarkRead("speed");
        }
        fields.Read("target", self.target);
        if (!readsExtra && !ignoresExtra) fields.MarkRead("extra");
    }
};

TEST_F(TemplatePlanTest, LoadersThatAskOtherwiseOrCatchErrorsGetWhatTheJsonSays) {
    engine->Registry().Register<Fickle>("Fickle", &Fickle::Load);
    struct Case {
        const char* fields;
        bool readsExtraLater;
        float speed;
        float extra;
        bool refused;
    };
    const Case cases[] = {
        {R"("speed": 2, "extra": 3)", false, 2, 0, false},
        {R"("speed": 2, "extra": 3)", true, 2, 3, false},
        {R"("speed": "fast", "extra": 3)", false, 0, 0, true},
        {R"("speed": "fast", "extra": 3)", true, 0, 3, true},
    };
    for (const Case& c : cases) {
        const ObjectTemplate gun =
            Inline(std::string(R"({"name": "Gun", "components": [{"type": "Fickle", )") + c.fields +
                   R"(, "target": "@Body"}], "children": [{"name": "Body"}]})");
        for (bool readsExtra : {false, c.readsExtraLater}) {
            Fickle::readsExtra = readsExtra;
            SceneObject& built = engine->Instantiate(gun);
            const Fickle& fickle = Need(built.GetComponent<Fickle>());
            EXPECT_FLOAT_EQ(fickle.speed, c.speed) << c.fields;
            EXPECT_FLOAT_EQ(fickle.extra, readsExtra ? c.extra : 0) << c.fields;
            EXPECT_EQ(fickle.speedRefused, c.refused) << c.fields;
            EXPECT_EQ(fickle.target.Get(), built.Find("Body")) << c.fields;
            engine->Destroy(built);
        }
    }

    // A field the loader stops reading is an unknown field again, though the plan had it read.
    const ObjectTemplate gun = Inline(R"({"name": "Gun", "components": [{"type": "Fickle", "extra": 1}]})");
    Fickle::readsExtra = true;
    engine->Destroy(engine->Instantiate(gun));
    Fickle::readsExtra = false;
    Fickle::ignoresExtra = true;
    try {
        engine->Instantiate(gun);
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.Pointer(), "/components/0/extra");
        EXPECT_THAT(error.Problem(), HasSubstr("unknown field"));
    }
    Fickle::ignoresExtra = false;
    EXPECT_EQ(engine->Find("Gun"), nullptr);
}

} // namespace
