#include "core/MainThreadDispatcher.h"

#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <future>
#include <thread>
#include <vector>

using ::testing::HasSubstr;

namespace {

class MainThreadDispatcherTest : public EngineTest {
protected:
    MainThreadDispatcher& PlaceDispatcher() {
        return engine->CreateObject("Dispatcher").AddComponent<MainThreadDispatcher>();
    }
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(MainThreadDispatcherTest, WithoutADispatcherInstanceFails) {
    EXPECT_FALSE(MainThreadDispatcher::Exists());
    try {
        MainThreadDispatcher::Instance();
        ADD_FAILURE() << "expected an error";
    } catch (const platform::Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("place one in the scene"));
    }
}

TEST_F(MainThreadDispatcherTest, WorkFromManyThreadsRunsOnTheMainThreadInArrivalOrder) {
    MainThreadDispatcher& placed = PlaceDispatcher();
    EXPECT_EQ(&MainThreadDispatcher::Instance(), &placed);
    EXPECT_EQ(engine->Scenes().SurvivingScene().FindRoot("Dispatcher"), &placed.Object());

    constexpr int Threads = 4;
    constexpr int PerThread = 50;
    std::vector<std::vector<int>> ranByThread(Threads); // touched on the main thread only
    bool allOnMainThread = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                MainThreadDispatcher::Instance().Enqueue([&, t, i] {
                    allOnMainThread &= std::this_thread::get_id() == mainThread;
                    ranByThread[t].push_back(i);
                });
        });
    for (auto& worker : workers) worker.join();
    Step();
    EXPECT_TRUE(allOnMainThread);
    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(ranByThread[t].size(), static_cast<std::size_t>(PerThread));
        for (int i = 0; i < PerThread; ++i) EXPECT_EQ(ranByThread[t][i], i);
    }
}

TEST_F(MainThreadDispatcherTest, AsyncWorkCompletesItsTaskWithTrueOrTheError) {
    PlaceDispatcher();
    std::future<bool> succeeded, failed;
    bool ran = false;
    std::thread worker([&] {
        succeeded = MainThreadDispatcher::Instance().EnqueueAsync([&] { ran = true; });
        failed = MainThreadDispatcher::Instance().EnqueueAsync([] { throw platform::Error("Bad callback"); });
    });
    worker.join();
    EXPECT_EQ(succeeded.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    Step();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(succeeded.get());
    EXPECT_THROW(failed.get(), platform::Error);
}

platform::Routine TwoFrames(int& steps) {
    ++steps;
    co_await platform::NextFrame{};
    ++steps;
}

TEST_F(MainThreadDispatcherTest, QueuedRoutinesRunOnTheDispatcherAndActionsMayQueueMore) {
    MainThreadDispatcher& dispatcher = PlaceDispatcher();
    int steps = 0;
    bool inner = false;
    dispatcher.Enqueue(TwoFrames(steps));
    dispatcher.Enqueue([&] { dispatcher.Enqueue([&] { inner = true; }); });
    Step();
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(inner) << "work queued while the queue drains runs in the same frame";
    Step();
    EXPECT_EQ(steps, 2);
}

} // namespace
