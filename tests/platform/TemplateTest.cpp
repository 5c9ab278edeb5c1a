/*
 * Instantiates object trees from JSON content and checks the finished tree, the order in which its
 * components wake, and the errors for faulty content. Templates come from files in the test
 * content or from JSON text wrapped by Inline, and both take the same route through the engine's
 * Instantiate. The holder and recorder components expose what was bound and called, partly through
 * static counters and a shared call log that TakeCalls reads and empties. The last tests register
 * a component of their own to cover fields nested in records and arrays.
 */
#include "PlatformFixture.h"

#include "platform/Error.h"
#include "support/Need.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>

using namespace platform_test;
using platform::ContentError;
using platform::ObjectTemplate;
using platform::SceneObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Compares x, y and z separately, so each may be off by less than 1e-4; an exact comparison would
// trip over rounding in the rotation conversions.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Malformed text throws from the JSON parser here, before the engine sees it, so only well-formed
// JSON with faulty content can be tested this way. The name "inline.json" stands where a template
// read from disk has its file name.
ObjectTemplate Inline(const char* text) {
    return ObjectTemplate{std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)), "inline.json", ""};
}

// Gives these tests their own suite name and serves as the base to which BadTemplateTest adds its
// parameter.
class TemplateTest : public PlatformTest {};

// The expected numbers and names mirror templates/rifle.json and the scope file it includes, so a
// change in either must be matched here.
TEST_F(TemplateTest, ATemplateBuildsItsTreeWithTransformsComponentsAndReferences) {
    SceneObject& rifle = engine->Instantiate("templates/rifle.json");
    SceneObject& body = *rifle.Find("Body");
    SceneObject& trigger = *rifle.Find("Body/Trigger");
    SceneObject& scope = *rifle.Find("Scope");
    SceneObject& lens = *rifle.Find("Scope/Lens");

    EXPECT_EQ(rifle.Name(), "Rifle");
    EXPECT_EQ(rifle.Tag(), "Gun");
    EXPECT_EQ(rifle.Layer(), 3);
    EXPECT_TRUE(Near(rifle.Transform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(rifle.Transform().LocalEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(rifle.Transform().LocalScale(), {2, 2, 2}));
    // Two numbers leave z as it was; a single rotation turns about z.
    EXPECT_TRUE(Near(body.Transform().LocalPosition(), {0, 1, 0}));
    EXPECT_TRUE(Near(body.Transform().LocalEulerAngles(), {0, 0, 45}));
    EXPECT_TRUE(Near(body.Transform().LocalScale(), {1, 2, 3}));
    EXPECT_FALSE(trigger.ActiveSelf());

    // The included file gives the node its settings; the including node overrides some of them.
    EXPECT_EQ(scope.Tag(), "Optic");
    EXPECT_TRUE(Near(scope.Transform().LocalPosition(), {0, 2, 0}));
    EXPECT_TRUE(Near(scope.Transform().LocalScale(), {3, 3, 3}));

    const TestHolder& holder = Need(rifle.GetComponent<TestHolder>());
    EXPECT_FLOAT_EQ(holder.speed, 1.5f);
    EXPECT_EQ(holder.count, 3);
    EXPECT_EQ(holder.label, "bolt");
    EXPECT_EQ(holder.target.Get(), &trigger);
    EXPECT_EQ(holder.part.Get(), body.GetComponent<TestPart>());
    EXPECT_EQ(holder.self.Get(), &rifle);
    // Stops the test on a wrong size, because the indexing below would otherwise run past the end
    // of the list.
    ASSERT_EQ(holder.list.size(), 4u);
    EXPECT_EQ(holder.list[0].Get(), &body);
    EXPECT_EQ(holder.list[1].Get(), &trigger);
    EXPECT_EQ(holder.list[2].Get(), &lens);
    // The empty fourth entry still takes its place in the list, so the positions match those in
    // the content.
    EXPECT_TRUE(holder.list[3].IsEmpty());

    // References are read inside the file that writes them.
    const auto scopeHolders = scope.GetComponents<TestHolder>();
    // The order counts: the holder from the included file comes first and resolves within the
    // scope, while the one added by the including node comes second and reaches Body, which lies
    // outside the scope.
    ASSERT_EQ(scopeHolders.size(), 2u);
    EXPECT_EQ(scopeHolders[0]->label, "scope");
    EXPECT_EQ(scopeHolders[0]->target.Get(), &lens);
    EXPECT_EQ(scopeHolders[0]->self.Get(), &scope);
    EXPECT_EQ(scopeHolders[1]->target.Get(), &body);

    // Everything was built and bound before anything woke; the disabled recorder woke but was not enabled,
    // the one on the inactive trigger did not wake.
    EXPECT_EQ(TestHolder::awake, 3);
    // The three are the rifle's own holder and the two on the scope. Had a holder woken while
    // binding was still under way, its target could have been unset at this point.
    EXPECT_TRUE(holder.targetSetAtAwake);
    EXPECT_THAT(TakeCalls(), ElementsAre("Body.Awake"));
}

// Both rifles are alive at once, so a reference carried over from the first build would show up as
// the second holder pointing at the first rifle's trigger.
TEST_F(TemplateTest, EachInstanceRefersToItsOwnObjects) {
    SceneObject& first = engine->Instantiate("templates/rifle.json");
    SceneObject& second = engine->Instantiate("templates/rifle.json");
    EXPECT_EQ(Need(first.GetComponent<TestHolder>()).target.Get(), first.Find("Body/Trigger"));
    EXPECT_EQ(Need(second.GetComponent<TestHolder>()).target.Get(), second.Find("Body/Trigger"));
}

TEST_F(TemplateTest, InlineTemplatesWakeParentsFirstAndReachTheScenesRoots) {
    SceneObject& rack = engine->CreateObject("Rack");
    // Wall is a root beside Rack, so the template's "@/Wall/Slot" resolves only if a path with a
    // leading slash starts at the scene's roots rather than at the new object or its parent.
    engine->CreateObject("Slot", &engine->CreateObject("Wall"));
    SceneObject& built = engine->Instantiate(Inline(R"({
        "name": "Pistol",
        "components": [{ "type": "TestRecorder" }, { "type": "TestHolder", "target": "@/Wall/Slot" }],
        "children": [{ "name": "Slide", "components": [{ "type": "TestRecorder" }],
                       "children": [{ "name": "Pin", "components": [{ "type": "TestRecorder" }] }] }]
    })"),
                                             &rack);
    EXPECT_EQ(built.Parent(), &rack);
    EXPECT_EQ(Need(built.GetComponent<TestHolder>()).target.Get(), engine->Find("Wall/Slot"));
    // Each object gets Awake and OnEnable together before its child gets either, so a child can
    // rely on a parent that is already enabled.
    EXPECT_THAT(TakeCalls(), ElementsAre("Pistol.Awake", "Pistol.OnEnable", "Slide.Awake", "Slide.OnEnable",
                                         "Pin.Awake", "Pin.OnEnable"));

    // Under an inactive parent nothing wakes until the parent is active.
    rack.SetActive(false);
    // Throws away the OnDisable calls caused by deactivating the rack, so the next check sees only
    // what Instantiate logs.
    TakeCalls();
    engine->Instantiate(Inline(R"({ "name": "Spare", "components": [{ "type": "TestRecorder" }] })"), &rack);
    EXPECT_THAT(TakeCalls(), ::testing::IsEmpty());
    // The pistol's recorders woke earlier and get only OnEnable; Spare has never woken, so its
    // Awake comes first. The calls follow the order in which the children were added.
    rack.SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("Pistol.OnEnable", "Slide.OnEnable", "Pin.OnEnable", "Spare.Awake",
                                         "Spare.OnEnable"));
}

// One faulty template and the error expected from it. The pointer must match the reported one
// exactly, while the problem need only be a part of the reported text.
struct BadContent {
    const char* file;
    const char* pointer;
    const char* problem;
    const char* faultyFile = nullptr; // where the fault is, when not in `file` itself
};

// Names the case by its file in test output.
void PrintTo(const BadContent& content, std::ostream* out) { *out << content.file; }

class BadTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BadContent> {};

// Each file is tried as a root and then under a parent, which also shows that a failed attempt
// does not change the outcome of the next one.
TEST_P(BadTemplateTest, BadContentFailsWithFilePointerAndProblemAndLeavesNothingBehind) {
    const BadContent& param = GetParam();
    const std::string faultyFile = param.faultyFile ? param.faultyFile : param.file;
    SceneObject& holder = engine->CreateObject("Holder");
    // Counted after the holder is created, so the baseline includes it and any surplus comes from
    // the failed build.
    const std::size_t objects = ObjectCount();

    // The cast gives both entries the same type; a plain nullptr beside a SceneObject pointer
    // would leave the list's element type undeducible.
    for (SceneObject* parent : {static_cast<SceneObject*>(nullptr), &holder}) {
        try {
            engine->Instantiate(param.file, parent);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.File(), faultyFile);
            EXPECT_EQ(error.Pointer(), param.pointer);
            EXPECT_THAT(error.Problem(), HasSubstr(param.problem));
            const std::string message = error.what();
            EXPECT_THAT(message, HasSubstr(faultyFile));
            EXPECT_THAT(message, HasSubstr(param.pointer));
            EXPECT_THAT(message, HasSubstr(param.problem));
        }
        EXPECT_EQ(ObjectCount(), objects);
        EXPECT_EQ(holder.ChildCount(), 0u);
        // No component may outlive the failure, and none may have woken before it, since Awake
        // could already have had effects that removing the objects would not undo.
        EXPECT_EQ(TestHolder::live, 0);
        EXPECT_EQ(TestHolder::awake, 0);
    }
}

// An included file that cannot be found is charged to the "template" field of the file naming it,
// whereas a fault inside an included file is charged to that file. Only the latter needs the
// fourth value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplateTest,
    ::testing::Values(
        BadContent{"bad/unknown_type.json", "/children/0/components/0/type", "unknown component type 'NoSuchPart'"},
        BadContent{"bad/wrong_field_type.json", "/components/0/speed", "expected a number"},
        BadContent{"bad/unknown_field.json", "/components/0/sped", "unknown field"},
        BadContent{"bad/missing_target.json", "/components/0/target", "no object 'Body/Nowhere'"},
        BadContent{"bad/missing_component.json", "/components/0/part", "no component 'TestPart' on 'Body'"},
        BadContent{"bad/bad_list_item.json", "/components/0/list/1", "expected a reference"},
        BadContent{"bad/bad_transform.json", "/children/0/transform/position", "expected"},
        BadContent{"bad/invalid_json.json", "", "invalid JSON"},
        BadContent{"bad/does_not_exist.json", "", "file not found"},
        BadContent{"bad/self_including.json", "/children/0/children/0/template", "includes itself"},
        BadContent{"bad/missing_nested.json", "/children/0/template", "'bad/nowhere.json': file not found"},
        BadContent{"bad/bad_nested.json", "/components/0/speed", "expected a number", "bad/wrong_field_type.json"}),
    [](const auto& named) {
        std::string name = named.param.file;
        // Cuts the 4 characters of "bad/" and the 5 of ".json": "bad/unknown_type.json" has 21
        // characters, so 12 are kept, "unknown_type". The underscores go next because GoogleTest
        // wants alphanumeric names, and the results must stay unique.
        name = name.substr(4, name.size() - 9);
        std::erase(name, '_');
        return name;
    });

} // namespace

namespace {

// A component whose content holds a nested record and an array of records, each with a reference.
struct Muzzle {
    platform::Ref<platform::SceneObject> point;
    // Keeps this default when the content leaves the field out, as the first muzzle in the test
    // below does.
    bool silencer = false;
};
class TestMuzzles : public platform::Component {
public:
    float kick = 0;
    platform::Ref<platform::SceneObject> clipRoot;
    std::vector<Muzzle> muzzles;

    // Require turns a missing field into an error, while Read leaves the member as it was. The
    // shootDetails record may itself be absent; its required kick counts only once the record is
    // present.
    static void Load(TestMuzzles& self, platform::FieldReader& fields) {
        fields.ReadRecord("shootDetails", [&](platform::FieldReader& record) {
            record.Require("kick", self.kick);
            record.Read("root", self.clipRoot);
        });
        fields.ReadRecords("muzzles", self.muzzles, [](platform::FieldReader& record, Muzzle& muzzle) {
            record.Require("point", muzzle.point);
            record.Read("silencer", muzzle.silencer);
        });
    }
};

class NestedRecordTest : public PlatformTest {
protected:
    // The type must be registered before a template naming it is instantiated, or the build fails
    // with an unknown component type. The base fixture has already set up the engine when this
    // body runs.
    NestedRecordTest() {
        engine->Registry().Register<TestMuzzles>("TestMuzzles", &TestMuzzles::Load);
    }
};

TEST_F(NestedRecordTest, RecordsAndArraysOfRecordsReadTheirFieldsAndReferences) {
    SceneObject& gun = engine->Instantiate(Inline(R"({"name": "Gun", "components": [{"type": "TestMuzzles",
        "shootDetails": {"kick": 0.25, "root": "@Body"},
        "muzzles": [{"point": "@Body/Brake"}, {"point": "@Body/Silencer", "silencer": true}]}],
        "children": [{"name": "Body", "children": [{"name": "Brake"}, {"name": "Silencer"}]}]})"));
    const TestMuzzles& muzzles = Need(gun.GetComponent<TestMuzzles>());
    EXPECT_FLOAT_EQ(muzzles.kick, 0.25f);
    EXPECT_EQ(muzzles.clipRoot.Get(), gun.Find("Body"));
    ASSERT_EQ(muzzles.muzzles.size(), 2u);
    EXPECT_EQ(muzzles.muzzles[0].point.Get(), gun.Find("Body/Brake"));
    EXPECT_FALSE(muzzles.muzzles[0].silencer);
    EXPECT_EQ(muzzles.muzzles[1].point.Get(), gun.Find("Body/Silencer"));
    EXPECT_TRUE(muzzles.muzzles[1].silencer);
}

TEST_F(NestedRecordTest, BadRecordsNameTheirPlace) {
    struct Case {
        const char* fields;
        const char* pointer;
        const char* problem;
    };
    // The pointers run through the record's name, and for arrays through the element's index, down
    // to the faulty field. Where the record or element itself has the wrong type, the pointer ends
    // there.
    const Case cases[] = {
        {R"("shootDetails": {"kick": 1, "kik": 2})", "/components/0/shootDetails/kik", "unknown field"},
        {R"("shootDetails": {})", "/components/0/shootDetails/kick", "missing required field"},
        {R"("shootDetails": 3)", "/components/0/shootDetails", "expected an object"},
        {R"("muzzles": [{"point": "@Nowhere"}])", "/components/0/muzzles/0/point", "no object 'Nowhere'"},
        {R"("muzzles": [4])", "/components/0/muzzles/0", "expected an object"},
    };
    for (const Case& c : cases) {
        // The fragment lands inside the component object, and the added "}]}" closes the
        // component, the component list and the root in turn.
        const std::string text =
            std::string(R"({"name": "Gun", "components": [{"type": "TestMuzzles", )") + c.fields + "}]}";
        try {
            engine->Instantiate(Inline(text.c_str()));
            ADD_FAILURE() << "no error for " << c.fields;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), c.pointer) << c.fields;
            EXPECT_THAT(error.Problem(), HasSubstr(c.problem)) << c.fields;
        }
        // Also keeps the cases independent, since a leftover Gun would be found again in the next
        // round.
        EXPECT_EQ(engine->Find("Gun"), nullptr) << c.fields;
    }
}

} // namespace
