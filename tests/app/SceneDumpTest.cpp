/*
 * Builds a small scene, runs it for a few frames and checks the JSON that DumpScene makes of it.
 * The fixture registers the scene from two templates and loads it; the tests then step the engine,
 * change some objects and read the dump back through FindDumpedObject and FindDumpedState. Both
 * finders give null for something the dump leaves out, and the tests use that to prove an absence.
 */
#include "app/SceneDump.h"

#include "platform/Component.h"
#include "platform/TemplateBuild.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

namespace {

// Stands in for a game component: it adds two keys of its own to whatever the base class writes,
// so the base call has to stay for the inherited part of the state to reach the dump.
class Chamber : public platform::Component {
public:
    bool loaded = true;
    // A quarter is exact in binary, so the float still equals the parsed 0.25 once JSON holds it
    // as a double.
    float normalized = 0.25f;
    void WriteState(nlohmann::json& state) const override {
        Component::WriteState(state);
        state["Loaded"] = loaded;
        state["Normalized"] = normalized;
    }
};

// Positions are relative to the parent, so BoltHandle ends up at (1, 0, 0) + (0, 2, 0) = (1, 2,
// 0). UnderHidden is not switched off itself; it must drop out of the dump because its parent is.
constexpr const char* SceneJson = R"({"name": "Gun", "transform": {"position": [1, 0, 0]}, "children": [
    {"name": "Body", "transform": {"position": [0, 2, 0]}, "children": [
        {"name": "BoltHandle", "components": [{"type": "Chamber"}]},
        {"name": "Hidden", "active": false, "children": [{"name": "UnderHidden"}]}]}]})";
constexpr const char* CameraJson = R"({"name": "Main Camera", "tag": "MainCamera",
    "transform": {"position": [0, 0, -10]},
    "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]})";

// Malformed JSON throws from parse, before any object is built.
platform::ObjectTemplate Template(const char* json) {
    return {std::make_shared<const nlohmann::json>(nlohmann::json::parse(json)), "test", ""};
}

class SceneDumpTest : public EngineTest {
protected:
    SceneDumpTest() {
        // The type name must be known before LoadScene builds a template that uses it.
        engine->Registry().Register<Chamber>("Chamber");
        engine->Scenes().Register("Bench", [](platform::TemplateBuild& build) {
            build.Build(Template(CameraJson), nullptr);
            build.Build(Template(SceneJson), nullptr);
        });
        engine->SetScreenSize({1280, 720});
        engine->Scenes().LoadScene("Bench");
    }

    // Keeps the dump's order, so ElementsAre checks the order of the objects too.
    static std::vector<std::string> Paths(const nlohmann::json& dump) {
        std::vector<std::string> paths;
        for (const auto& object : dump["objects"]) paths.push_back(object["path"]);
        return paths;
    }
};

TEST_F(SceneDumpTest, ListsEveryActiveObjectWithItsPlaceAndItsComponentsState) {
    // Three frames of 0.1 s at half speed make 0.15 s of game time, and frames count from 0, so
    // the last one is 2.
    engine->Clock().SetTimeScale(0.5f);
    Step(3);
    const nlohmann::json dump = DumpScene(*engine);

    EXPECT_EQ(dump["frame"], 2);
    EXPECT_NEAR(dump["time"].get<double>(), 0.15, 1e-6);
    EXPECT_EQ(dump["timeScale"], 0.5);
    EXPECT_EQ(dump["scene"], "Bench");
    EXPECT_THAT(Paths(dump), ::testing::ElementsAre("Main Camera", "Gun", "Gun/Body", "Gun/Body/BoltHandle"));

    const nlohmann::json* handle = FindDumpedObject(dump, "Gun/Body/BoltHandle");
    ASSERT_TRUE(handle);
    EXPECT_EQ((*handle)["active"], true);
    // This is the world position. On screen it becomes 640 + 72 = 712 and 360 + 2 * 72 = 504, with
    // y growing upwards.
    EXPECT_EQ((*handle)["position"], nlohmann::json({1, 2, 0}));
    // 720 pixels show 10 units: 72 pixels a unit from the screen's centre.
    EXPECT_EQ((*handle)["screen"], nlohmann::json({712, 504}));
    EXPECT_EQ((*handle)["components"],
              nlohmann::json::parse(R"([{"type": "Chamber", "state": {"enabled": true, "Loaded": true, "Normalized": 0.25}}])"));

    const nlohmann::json* camera = FindDumpedState(dump, "Main Camera", "Camera");
    ASSERT_TRUE(camera);
    EXPECT_EQ((*camera)["enabled"], true);
    // The object is in the dump here, only without such a component; that gives null as well.
    EXPECT_FALSE(FindDumpedState(dump, "Gun/Body/BoltHandle", "Camera"));
    EXPECT_FALSE(FindDumpedObject(dump, "Gun/Body/Hidden"));
}

TEST_F(SceneDumpTest, FollowsTheStateAsItChangesAndHasNoScreenWithoutAMainCamera) {
    Step();
    // No step follows these changes: the dump has to read the objects as they are now.
    engine->Find("Gun/Body/BoltHandle")->GetComponent<Chamber>()->loaded = false;
    engine->Find("Main Camera")->SetActive(false);
    engine->Find("Gun")->Transform().SetPosition({-3, 0.12345678f, 0});
    const nlohmann::json dump = DumpScene(*engine);

    EXPECT_EQ(dump["frame"], 0);
    EXPECT_THAT(Paths(dump), ::testing::ElementsAre("Gun", "Gun/Body", "Gun/Body/BoltHandle"));
    EXPECT_EQ((*FindDumpedState(dump, "Gun/Body/BoltHandle", "Chamber"))["Loaded"], false);
    const nlohmann::json& handle = *FindDumpedObject(dump, "Gun/Body/BoltHandle");
    EXPECT_TRUE(handle["screen"].is_null());
    // Coordinates are rounded to four decimals: 2 + 0.12345678 comes out as 2.1235.
    EXPECT_EQ(handle["position"], nlohmann::json({-3, 2.1235, 0}));
}

} // namespace
