// A child process writes numbered values to both stores, acknowledging each once its Set returned true,
// and is killed (SIGKILL) at random moments, over and over. After every kill the stores open again with
// every acknowledged value in place and no file that cannot be read.

#include "app/GameSetup.h"
#include "persistence/DataManager.h"
#include "persistence/SimulatedDevice.h"

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Values cycle through a few keys of each store, so that each store keeps being replaced; every fourth
// value also adds a key of its own, so that the data files grow and new ones get made.
constexpr int Slots = 8;
constexpr int NewKeyEvery = 4;
constexpr std::int64_t Failed = -1;

std::string SlotKey(std::int64_t value) { return "slot" + std::to_string(value % Slots); }
std::string Added(std::int64_t value) { return "added" + std::to_string(value); }

// Kills in all, over every shard; AF_KILL_TEST_ROUNDS asks for more or fewer.
int Rounds() {
    const char* rounds = std::getenv("AF_KILL_TEST_ROUNDS");
    return rounds ? std::max(1, std::atoi(rounds)) : 1000;
}

platform::EngineOptions Options(const std::filesystem::path& folder) {
    platform::EngineOptions options;
    options.dataFolder = folder;
    options.contentFolder = AF_TEST_CONTENT_DIR;
    options.fixedFrameTime = 0.1f;
    options.echoLog = false;
    return options;
}

// The child: writes `first`, `first + 1`, ... until it is killed; acknowledges each on `ack`.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& folder, std::int64_t first, int ack) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    {
        platform::Engine engine(Options(folder));
        RegisterGame(engine);
        for (std::int64_t value = first;; ++value) {
            bool stored = engine.Prefs().SetInt(SlotKey(value), static_cast<int>(value));
            stored = stored && DataManager::SetInt(SlotKey(value), static_cast<int>(value));
            if (value % NewKeyEvery == 0) stored = stored && DataManager::SetInt(Added(value), static_cast<int>(value));
            const std::int64_t message = stored ? value : Failed;
            if (::write(ack, &message, sizeof message) != sizeof message || !stored) break;
        }
    }
    ::_exit(2);
}

// What the parent knows: each slot holds its last acknowledged value, or a value written after it whose
// acknowledgement the kill cut off; a slot with no acknowledged value yet may also be absent.
struct Expected {
    struct Slot {
        std::set<std::int64_t> values;
        bool acknowledged = false;

        bool Allows(bool present, std::int64_t value) const { return present ? values.contains(value) : !acknowledged; }
    };
    std::map<std::string, Slot> slots;
    std::vector<std::int64_t> added;

    void Acknowledged(std::int64_t value) {
        slots[SlotKey(value)] = {{value}, true};
        if (value % NewKeyEvery == 0) added.push_back(value);
    }
    void MayHaveLanded(std::int64_t value) { slots[SlotKey(value)].values.insert(value); }
};

// Opens both stores as the game's next start does and says what is wrong, or "". Nothing is allowed in
// the log above an info line: no damaged file, no lost registry.
std::string CheckStores(const std::filesystem::path& folder, const Expected& expected, int seedLines) {
    platform::Engine engine(Options(folder));
    RegisterGame(engine);
    if (!DataManager::Instance()) return "no data store";
    for (const auto& [slot, allowed] : expected.slots) {
        if (!allowed.Allows(engine.Prefs().HasKey(slot), engine.Prefs().GetInt(slot, -1)))
            return slot + " holds " + std::to_string(engine.Prefs().GetInt(slot, -1)) + " in the preferences";
        if (!allowed.Allows(DataManager::HasKey(slot), DataManager::GetInt(slot, -1)))
            return slot + " holds " + std::to_string(DataManager::GetInt(slot, -1)) + " in the data store";
    }
    for (const std::int64_t value : expected.added)
        if (DataManager::GetInt(Added(value), -1) != value) return Added(value) + " is lost";
    if (seedLines > 0 && DataManager::GetInt("seed" + std::to_string(seedLines - 1), -1) != seedLines - 1)
        return "the first file lost its entries";
    if (engine.Log().CountAtLeast(platform::LogLevel::Warning) > 0) return "reported: " + engine.Log().Entries().front().message;
    return "";
}

// The check runs in a process of its own, so that this one stays small and quick to fork.
std::string CheckInAnotherProcess(const std::filesystem::path& folder, const Expected& expected, int seedLines) {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return "no pipe";
    const pid_t checker = ::fork();
    if (checker < 0) return "no fork";
    if (checker == 0) {
        ::close(pipe[0]);
        std::string problem;
        try {
            problem = CheckStores(folder, expected, seedLines);
        } catch (const std::exception& error) {
            problem = std::string("error: ") + error.what();
        }
        if (!problem.empty() && ::write(pipe[1], problem.data(), problem.size()) < 0) ::_exit(3);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string problem;
    char buffer[512];
    for (ssize_t count; (count = ::read(pipe[0], buffer, sizeof buffer)) > 0;) problem.append(buffer, static_cast<std::size_t>(count));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(checker, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) problem += " (the check ended abnormally)";
    return problem;
}

struct Totals {
    int kills = 0;
    int acknowledged = 0;
    int killedWhileWriting = 0;
};

// Kills a writing child `rounds` times on a fresh data folder whose first data file holds `seedLines`
// entries already, and checks the stores after each kill. `shard` picks the kill moments.
void KillRepeatedly(int rounds, int seedLines, int shard, Totals& totals) {
    platform::TemporaryFolder folder("armory-forge-kill-test");
    if (seedLines > 0) {
        platform::RealFileSystem files;
        platform::DataFolder data(files, folder.Path());
        platform::DebugLog log;
        ASSERT_TRUE(data.WriteText("data_0_file.json", EntryLines("seed", 0, seedLines)));
        ASSERT_TRUE(platform::Preferences(data, log).SetString(
            DataManager::filePathKey, ToJson(FilePaths{{(folder.Path() / "data_0_file.json").string()}})));
    }

    std::mt19937 random(static_cast<unsigned>(20241 + seedLines + 7919 * shard));
    // Half the kills come at any moment from the start (loading included), half while the child writes.
    std::uniform_int_distribution<int> anyMoment(0, 15000);
    std::uniform_int_distribution<int> whileWriting(0, 4000);
    Expected expected;
    std::int64_t next = 0;
    const int acknowledgedBefore = totals.acknowledged;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe[0]);
            WriteUntilKilled(folder.Path(), next, pipe[1]);
        }
        ::close(pipe[1]);

        // Reads acknowledgements until the moment of the kill, then the rest.
        std::vector<std::int64_t> acks;
        auto readAcks = [&](int timeoutMs) {
            pollfd wait{pipe[0], POLLIN, 0};
            if (::poll(&wait, 1, timeoutMs) <= 0) return false;
            std::int64_t value = 0;
            const ssize_t count = ::read(pipe[0], &value, sizeof value);
            if (count == sizeof value) acks.push_back(value);
            return count > 0;
        };
        const bool whenWriting = round % 2 == 1;
        if (whenWriting) {
            ASSERT_TRUE(readAcks(10000)) << "no acknowledgement from the child";
        }
        const auto killAt = std::chrono::steady_clock::now() +
                            std::chrono::microseconds(whenWriting ? whileWriting(random) : anyMoment(random));
        while (std::chrono::steady_clock::now() < killAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - std::chrono::steady_clock::now());
            if (!readAcks(static_cast<int>(left.count())) && left.count() <= 0) break;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (readAcks(0)) {
        }
        ::close(pipe[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: a write failed";
        for (const std::int64_t ack : acks) ASSERT_NE(ack, Failed) << "a write failed";

        for (const std::int64_t ack : acks) expected.Acknowledged(ack);
        const std::int64_t last = acks.empty() ? next - 1 : acks.back();
        expected.MayHaveLanded(last + 1);
        next = last + 2; // the value in flight is never written again, so that it stays telling
        ++totals.kills;
        totals.acknowledged += static_cast<int>(acks.size());
        totals.killedWhileWriting += !acks.empty();

        const std::string problem = CheckInAnotherProcess(folder.Path(), expected, seedLines);
        ASSERT_EQ(problem, "");
    }

    // Nothing was ever set aside, and the writes went past the files there were.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    if (totals.acknowledged - acknowledgedBefore >= 2 * Slots) {
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / (seedLines > 0 ? "data_1_file.json" : "data_0_file.json")));
    }
}

// The kills are shared out over shards, each on a data folder of its own, so that ctest spreads them over
// the cores and each shard stays well inside the time a test may take, also under the sanitizers.
constexpr int Shards = 10;

class KillTest : public ::testing::TestWithParam<int> {};

TEST_P(KillTest, AcknowledgedValuesSurviveEveryKill) {
    // Most kills on a store that is still small (its first file gets made under them); the last shard's
    // on one whose first file is nearly full, so that the writes fill it and a second file gets made.
    const int shard = GetParam();
    const int rounds = std::max(1, Rounds() / Shards);
    const bool nearlyFull = shard == Shards - 1;
    Totals totals;
    KillRepeatedly(rounds, nearlyFull ? DataManager::maxLinePerFile - 2 : 0, shard, totals);
    EXPECT_EQ(totals.kills, rounds);
    EXPECT_GE(totals.killedWhileWriting, rounds / 2);
    std::printf("kill test shard %d: %d kills, %d acknowledged writes, %d kills after the first acknowledgement\n",
                shard, totals.kills, totals.acknowledged, totals.killedWhileWriting);
}

INSTANTIATE_TEST_SUITE_P(Shards, KillTest, ::testing::Range(0, Shards));

} // namespace
