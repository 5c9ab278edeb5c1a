#include "core/InitializableComponent.h"

#include "CoreTestSupport.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::vector<std::string>* journal = nullptr;

// Notes, with the frame, when its own step begins and ends; the step lasts `frames` frames.
class StepProbe : public InitializableComponent {
public:
    int frames = 0;

protected:
    platform::Routine OnInitEnumerator() override {
        co_await InitializableComponent::OnInitEnumerator();
        Note("begins");
        for (int i = 0; i < frames; ++i) co_await platform::NextFrame{};
        Note("ends");
    }

private:
    void Note(const char* what) {
        journal->push_back(Name() + " " + what + " @" + std::to_string(platform::Time::FrameCount()));
    }
};

// Takes the call but never finishes.
class NeverReady : public platform::Component, public IInitializable<> {
public:
    int initCalls = 0;
    bool Initialized() const override { return false; }
    void Init() override { ++initCalls; }
};

class NotInitializable : public platform::Component {};

// A gun and its parts: the saved build and the stock before the gun's own step, the builder after it.
constexpr const char* GunTemplate = R"({
  "name": "Gun",
  "components": [{ "type": "StepProbe", "earlierInitializables": ["@Saved", "@Stock"],
                   "laterInitializables": ["@Builder:StepProbe"] }],
  "children": [
    { "name": "Saved", "components": [{ "type": "StepProbe", "frames": 2 }] },
    { "name": "Stock", "components": [{ "type": "StepProbe" }] },
    { "name": "Builder", "components": [{ "type": "StepProbe", "frames": 1 }] },
    { "name": "Stuck", "components": [{ "type": "NeverReady" }] },
    { "name": "Plain", "components": [{ "type": "NotInitializable" }] }
  ]
})";

class InitializableComponentTest : public EngineTest {
protected:
    InitializableComponentTest() {
        journal = &notes;
        auto& registry = engine->Registry();
        registry.Register<StepProbe>("StepProbe", [](StepProbe& probe, platform::FieldReader& fields) {
            probe.LoadFields(fields);
            fields.Read("frames", probe.frames);
        });
        registry.Register<NeverReady>("NeverReady");
        registry.Register<NotInitializable>("NotInitializable");
        gun = engine->Instantiate(core_test::Template(GunTemplate)).GetComponent<StepProbe>();
        Step();
    }
    ~InitializableComponentTest() override { journal = nullptr; }

    std::string At(const char* what, std::uint64_t frame) const { return std::string(what) + " @" + std::to_string(frame); }
    template <class T>
    T& Child(const char* name) const {
        return Need(Need(gun->Object().Find(name)).GetComponent<T>());
    }

    std::vector<std::string> notes;
    StepProbe* gun = nullptr;
};

TEST_F(InitializableComponentTest, EarlierThenOwnStepThenLaterEachWaitingForTheOneBefore) {
    const std::uint64_t f = engine->Clock().FrameCount();
    gun->Init();
    std::uint64_t initializedIn = 0;
    for (int i = 0; i < 10 && !initializedIn; ++i) {
        Step();
        if (gun->Initialized()) initializedIn = engine->Clock().FrameCount();
    }
    // The wait for an entry sees it finished in the next frame's check; an entry that finishes at once
    // costs no frame.
    EXPECT_THAT(notes, ElementsAre(At("Saved begins", f), At("Saved ends", f + 2), At("Stock begins", f + 3),
                                   At("Stock ends", f + 3), At("Gun begins", f + 3), At("Gun ends", f + 3),
                                   At("Builder begins", f + 3), At("Builder ends", f + 4)));
    EXPECT_EQ(initializedIn, f + 5);
}

TEST_F(InitializableComponentTest, WithoutEarlierEntriesTheOwnStepRunsAtOnceAndOnlyOnce) {
    auto& stock = Child<StepProbe>("Stock");
    const std::uint64_t f = engine->Clock().FrameCount();
    stock.Init();
    EXPECT_TRUE(stock.Initialized());
    stock.Init();
    Step();
    EXPECT_THAT(notes, ElementsAre(At("Stock begins", f), At("Stock ends", f)));
}

TEST_F(InitializableComponentTest, AnEarlierEntryThatNeverFinishesHoldsTheComponent) {
    gun->earlierInitializables = {&Child<platform::Component>("Stuck")};
    gun->laterInitializables.clear();
    gun->Init();
    Step(50);
    EXPECT_EQ(Child<NeverReady>("Stuck").initCalls, 1);
    EXPECT_FALSE(gun->Initialized());
    EXPECT_TRUE(notes.empty());
}

TEST_F(InitializableComponentTest, ListsReadAsInitializablesAndRejectOtherComponents) {
    EXPECT_THAT(gun->EarlierInitializables(), ElementsAre(&Child<StepProbe>("Saved"), &Child<StepProbe>("Stock")));
    EXPECT_THAT(gun->LaterInitializables(), ElementsAre(&Child<StepProbe>("Builder")));

    gun->earlierInitializables = {&Child<StepProbe>("Stock"), &Child<NotInitializable>("Plain")};
    EXPECT_THROW(
        {
            try {
                (void)gun->EarlierInitializables();
            } catch (const platform::Error& error) {
                EXPECT_THAT(error.what(), HasSubstr("does not implement IInitializable"));
                throw;
            }
        },
        platform::Error);

    // The sequence reads each entry in its turn: the one before the faulty entry still initialises.
    expectLogErrors = true;
    gun->Init();
    Step(5);
    EXPECT_TRUE(Child<StepProbe>("Stock").Initialized());
    EXPECT_FALSE(gun->Initialized());
    EXPECT_TRUE(engine->Log().Contains("does not implement IInitializable", platform::LogLevel::Error)) << LogText();
}

} // namespace
