#include "core/Singleton.h"

#include "CoreTestSupport.h"
#include "platform/TemplateBuild.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

class TestManager : public Singleton<TestManager> {
public:
    static inline int initCalls = 0; // over every copy
    std::vector<std::string> loadedScenes;

protected:
    void OnInit() override {
        Singleton::OnInit();
        ++initCalls;
    }
    void OnLevelFinishedLoading(platform::Scene& scene, platform::LoadSceneMode mode) override {
        Singleton::OnLevelFinishedLoading(scene, mode);
        loadedScenes.push_back(scene.Name());
    }
};

// Every scene of the game brings its own copy of the manager's object.
constexpr const char* ManagersTemplate = R"({ "name": "Managers", "components": [{ "type": "TestManager" }] })";

class SingletonTest : public EngineTest {
protected:
    SingletonTest() {
        TestManager::initCalls = 0;
        RegisterManagerAndScenes();
    }

    void RegisterManagerAndScenes() {
        engine->Registry().Register<TestManager>("TestManager");
        for (const char* name : {"A", "B"})
            engine->Scenes().Register(name, [](platform::TemplateBuild& build) {
                build.Build(core_test::Template(ManagersTemplate), nullptr);
            });
    }

    // Scenes load between frames (the game's first scene) or at the end of a frame (every later one).
    void Load(const char* scene, bool duringFrame) {
        if (!duringFrame) {
            engine->Scenes().LoadScene(scene);
            Step();
            return;
        }
        platform::EventToken token;
        token = engine->FrameStarted.Subscribe([&] {
            engine->Scenes().LoadScene(scene);
            engine->FrameStarted.Unsubscribe(token);
        });
        Step(2);
    }

    int ManagerCount() {
        int count = 0;
        engine->ForEachObject([&](platform::SceneObject& object) {
            count += static_cast<int>(object.GetComponents<TestManager>().size());
            return true;
        });
        return count;
    }
};

TEST_F(SingletonTest, TheFirstManagerSurvivesAndLaterCopiesRemoveThemselves) {
    for (bool duringFrame : {false, true}) {
        SCOPED_TRACE(duringFrame ? "loaded during a frame" : "loaded between frames");
        Load("A", duringFrame);
        TestManager* first = TestManager::Instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(engine->Scenes().SurvivingScene().FindRoot("Managers"), &first->Object());

        Load("B", duringFrame);
        Load("A", duringFrame);
        EXPECT_EQ(TestManager::Instance(), first);
        EXPECT_EQ(ManagerCount(), 1);
        EXPECT_EQ(engine->Scenes().ActiveScene().FindRoot("Managers"), nullptr);
        EXPECT_THAT(first->loadedScenes, ElementsAre("A", "B", "A"));
        EXPECT_EQ(TestManager::initCalls, 1);

        Restart();
        RegisterManagerAndScenes();
        TestManager::initCalls = 0;
        EXPECT_EQ(TestManager::Instance(), nullptr);
    }
}

TEST_F(SingletonTest, ACopyCreatedAfterTheManagerWasDestroyedTakesOver) {
    Load("A", false);
    engine->Destroy(TestManager::Instance()->Object());
    EXPECT_EQ(TestManager::Instance(), nullptr);
    Load("B", false);
    ASSERT_NE(TestManager::Instance(), nullptr);
    EXPECT_THAT(TestManager::Instance()->loadedScenes, ElementsAre("B"));
    EXPECT_EQ(TestManager::initCalls, 2);
}

} // namespace
