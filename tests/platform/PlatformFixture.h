#pragma once

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Small component types and content that the engine core's own tests build scenes from.
namespace platform_test {

// The content folder next to the tests (tests/content), holding templates and scenes made for them.
inline std::filesystem::path TestContentFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// Every hook call of every Recorder, as "Object.Hook", in the order the engine made them.
inline std::vector<std::string>* recordedCalls = nullptr;

inline void Note(const std::string& call) {
    if (recordedCalls) recordedCalls->push_back(call);
}

// Writes each hook call to the shared record, then runs the action a test attached to that hook.
class Recorder : public platform::Component {
public:
    std::map<std::string, std::function<void(Recorder&)>> actions;

    void On(const std::string& hook, std::function<void(Recorder&)> action) { actions[hook] = std::move(action); }

protected:
    void Awake() override { Hook("Awake"); }
    void OnEnable() override { Hook("OnEnable"); }
    void Start() override { Hook("Start"); }
    void Update() override { Hook("Update"); }
    void LateUpdate() override { Hook("LateUpdate"); }
    void OnDisable() override { Hook("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy"); }

private:
    void Hook(const char* hook) {
        Note(Name() + "." + hook);
        if (auto action = actions.find(hook); action != actions.end()) {
            auto run = action->second; // the action may replace itself
            run(*this);
        }
    }
};

// A target for references by component type.
class TestPart : public platform::Component {};

// A component with one field of each kind that templates configure. Counts live instances so that tests
// can tell a failed build left nothing behind.
class TestHolder : public platform::Component {
public:
    inline static int live = 0;
    inline static int awake = 0;

    TestHolder() { ++live; }
    ~TestHolder() override { --live; }

    float speed = 0;
    int count = 0;
    std::string label;
    platform::Ref<platform::SceneObject> target;
    platform::Ref<TestPart> part;
    platform::Ref<platform::SceneObject> self;
    std::vector<platform::Ref<platform::SceneObject>> list;
    bool targetSetAtAwake = false;

    static void Load(TestHolder& holder, platform::FieldReader& fields) {
        fields.Read("speed", holder.speed);
        fields.Read("count", holder.count);
        fields.Read("label", holder.label);
        fields.Read("target", holder.target);
        fields.Read("part", holder.part);
        fields.Read("self", holder.self);
        fields.Read("list", holder.list);
    }

protected:
    void Awake() override {
        ++awake;
        targetSetAtAwake = static_cast<bool>(target);
    }
};

inline void RegisterTestComponents(platform::ComponentRegistry& registry) {
    registry.Register<Recorder>("TestRecorder");
    registry.Register<TestPart>("TestPart");
    registry.Register<TestHolder>("TestHolder", &TestHolder::Load);
}

// EngineTest on the tests' own content, with the test components registered and every Recorder call
// written to `calls`.
class PlatformTest : public EngineTest {
protected:
    PlatformTest() {
        recordedCalls = &calls;
        TestHolder::awake = 0;
        engine.reset();
        platform::EngineOptions options;
        options.dataFolder = dataFolder.Path();
        options.contentFolder = TestContentFolder();
        options.fixedFrameTime = FrameTime;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);
        RegisterTestComponents(engine->Registry());
    }
    ~PlatformTest() override { recordedCalls = nullptr; }

    // A new root object carrying a Recorder.
    Recorder& Recorded(const std::string& name, platform::SceneObject* parent = nullptr) {
        return engine->CreateObject(name, parent).AddComponent<Recorder>();
    }

    // The calls recorded since the last time this was asked.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

    // Marks the start of each frame in the record: "frame 1", "frame 2", ...
    void RecordFrames() {
        frameMarks = platform::Subscription(engine->FrameStarted, [this] {
            calls.push_back("frame " + std::to_string(engine->Clock().FrameCount()));
        });
    }

    std::size_t ObjectCount() {
        std::size_t count = 0;
        engine->ForEachObject([&](platform::SceneObject&) { return ++count, true; });
        return count;
    }

    std::vector<std::string> calls;
    platform::Subscription frameMarks;
};

} // namespace platform_test
