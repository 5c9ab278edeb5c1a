// Saves cut off at every step of their input and output, by a power cut or by the end of the process,
// and saves whose steps fail one by one: the player's state is always the old one or the new one.

#include "persistence/DataManager.h"
#include "persistence/GlobalHandler.h"
#include "persistence/ResourceManager.h"
#include "persistence/SimulatedDevice.h"

#include "platform/Preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Step = SimulatedFileSystem::Step;
using Fault = SimulatedFileSystem::Fault;
// What the stores hold of the keys a save touches: "prefs:Coins" -> "500", "data:a" -> "1", or "-" when absent.
using State = std::map<std::string, std::string>;

// An item that is always locked, costs 400 coins and ignores SetLocked. Buying it can therefore be
// repeated on new devices, and its outcome shows only in what the stores hold.
class Item : public IItem {
public:
    explicit Item(std::string id) : _id(std::move(id)) {}
    std::string Id() const override { return _id; }
    bool Locked() const override { return true; }
    void SetLocked(bool) override {}
    std::string Name() const override { return _id; }
    const ::LockDetails& LockDetails() const override { return _terms; }

private:
    std::string _id;
    ::LockDetails _terms{.preLocked = true, .coins = 400};
};

// One scenario, run by the tests on many new devices. Its callbacks get the device as an argument
// and must not carry anything over from one run to the next.
struct Save {
    std::string name = {};
    std::function<void(SimulatedDevice&)> prepare = {}; // makes the old state, on a running game
    std::function<bool(SimulatedDevice&)> change = {}; // the save; returns what the game was told
    std::vector<std::string> prefsKeys = {};          // int values of the preferences
    std::vector<std::string> dataKeys = {};
    // Compared whole with what Read returns, so each must list exactly the keys of prefsKeys and
    // dataKeys, with their prefixes, and "-" for a key expected to be absent.
    State before = {}, after = {};
    std::vector<State> alsoAllowed = {}; // states between two saves that the game accepts
    // FaultTest compares these files byte for byte after a failed save and skips a scenario that
    // names none.
    std::vector<std::string> targets = {}; // the files the save replaces
    bool startsTheGame = false;       // the save happens while the game starts (the old state is on the disk only)
    bool reopenMayReport = false;     // the damage the save repairs may still be there to report
};

// Reads through the running game, not from the disk, so the result is what a player would see. To
// learn what was really saved, restart the device first.
State Read(SimulatedDevice& device, const Save& save) {
    State state;
    platform::Preferences& prefs = device.engine->Prefs();
    // HasKey is asked first because GetInt alone would show an absent key as a number, and a lost
    // value could not be told from a stored one.
    for (const std::string& key : save.prefsKeys)
        state["prefs:" + key] = prefs.HasKey(key) ? std::to_string(prefs.GetInt(key)) : "-";
    for (const std::string& key : save.dataKeys)
        state["data:" + key] = DataManager::HasKey(key) ? DataManager::GetString(key) : "-";
    return state;
}

// The map is ordered by key, so equal states give equal text. PowerLossTest relies on this when it
// collects the states it has seen.
std::string Describe(const State& state) {
    std::string text;
    for (const auto& [key, value] : state) text += key + "=" + value + " ";
    return text;
}

// The registry names only files that are there.
void ExpectRegistryNamesExistingFiles(SimulatedDevice& device) {
    const std::string registry = device.engine->Prefs().GetString(DataManager::filePathKey, "");
    // No data file may have been registered yet, as when only preferences are saved. Parsing the
    // empty text would throw.
    if (registry.empty()) return;
    const auto files = device.disk->Files();
    const nlohmann::json paths = nlohmann::json::parse(registry).at("filePtahs");
    for (const auto& path : paths)
        EXPECT_TRUE(files.contains(path.get<std::string>())) << path << " is named in the registry";
}

// Looks at the whole disk, so a leftover of the preferences counts as much as one of a data file.
void ExpectNoTemporaryFiles(SimulatedDevice& device) {
    for (const auto& [path, bytes] : device.disk->Files()) EXPECT_FALSE(path.ends_with(".tmp")) << path;
}

std::vector<Save> Saves() {
    std::vector<Save> saves;
    saves.push_back({.name = "replace a preference",
                     .prepare = [](SimulatedDevice& d) { d.engine->Prefs().SetInt("Coins", 500); },
                     .change = [](SimulatedDevice& d) { return d.engine->Prefs().SetInt("Coins", 600); },
                     .prefsKeys = {"Coins"},
                     .before = {{"prefs:Coins", "500"}},
                     .after = {{"prefs:Coins", "600"}},
                     .targets = {"preferences.json"}});
    // "b" is not changed but shares the file with "a": rewriting one entry must not lose its
    // neighbour.
    saves.push_back({.name = "replace an entry",
                     .prepare = [](SimulatedDevice&) { DataManager::SetInt("a", 1), DataManager::SetInt("b", 2); },
                     .change = [](SimulatedDevice&) { return DataManager::SetInt("a", 10); },
                     .dataKeys = {"a", "b"},
                     .before = {{"data:a", "1"}, {"data:b", "2"}},
                     .after = {{"data:a", "10"}, {"data:b", "2"}},
                     .targets = {"data_0_file.json"}});
    saves.push_back({.name = "add an entry",
                     .prepare = [](SimulatedDevice&) { DataManager::SetInt("a", 1); },
                     .change = [](SimulatedDevice&) { return DataManager::SetInt("c", 3); },
                     .dataKeys = {"a", "c"},
                     .before = {{"data:a", "1"}, {"data:c", "-"}},
                     .after = {{"data:a", "1"}, {"data:c", "3"}},
                     .targets = {"data_0_file.json"}});
    // 10000 entries fill data_0, so the save has to create a second data file and also register
    // it. Cuts and faults can thus fall between those two. The target is the full file, which must
    // keep its bytes.
    saves.push_back({.name = "add an entry that needs a new file",
                     .prepare =
                         [](SimulatedDevice& d) {
                             // Put places the bytes on the disk without going through the store,
                             // so the registry has to be written by hand below.
                             d.disk->Put(SimulatedDevice::Path("data_0_file.json"), EntryLines("a", 0, 10000));
                             d.engine->Prefs().SetString(DataManager::filePathKey,
                                                         ToJson(FilePaths{{SimulatedDevice::Path("data_0_file.json")}}));
                         },
                     .change = [](SimulatedDevice&) { return DataManager::SetInt("new", 1); },
                     .dataKeys = {"a9999", "new"},
                     .before = {{"data:a9999", "9999"}, {"data:new", "-"}},
                     .after = {{"data:a9999", "9999"}, {"data:new", "1"}},
                     .targets = {"data_0_file.json"}});
    // Two saves in a row: 1000 - 400 leaves 600 coins. The middle state allowed is the item with
    // 1000 coins. The reverse, 600 coins without the item, is not listed, so the test fails if
    // payment is ever saved before the item.
    saves.push_back({.name = "buy an item",
                     .prepare = [](SimulatedDevice& d) { d.engine->Prefs().SetInt("Coins", 1000); },
                     .change = [](SimulatedDevice&) { return GlobalHandler::UnlockTheItemWithCoins(Item("m4")); },
                     .prefsKeys = {"Coins"},
                     .dataKeys = {"locked_m4"},
                     .before = {{"prefs:Coins", "1000"}, {"data:locked_m4", "-"}},
                     .after = {{"prefs:Coins", "600"}, {"data:locked_m4", "1"}},
                     // Cut between the two saves: the item is the player's, the coins too.
                     .alsoAllowed = {{{"prefs:Coins", "1000"}, {"data:locked_m4", "1"}}}});
    // The coins must be saved before the flag. A cut in between then leaves 1000 coins and no
    // flag, which is allowed; a flag without coins would deny the player the grant and is not
    // listed.
    saves.push_back({.name = "first start",
                     .prepare = [](SimulatedDevice&) {},
                     .change =
                         [](SimulatedDevice& d) {
                             d.engine->CreateObject("ResourceManager").AddComponent<ResourceManager>();
                             return ResourceManager::Initialized() && d.engine->Prefs().GetInt("NewUser3.0", 1) == 0;
                         },
                     .prefsKeys = {"Coins", "NewUser3.0"},
                     .before = {{"prefs:Coins", "-"}, {"prefs:NewUser3.0", "-"}},
                     .after = {{"prefs:Coins", "1000"}, {"prefs:NewUser3.0", "0"}},
                     // Cut between the two saves: the next start grants the same 1000 again.
                     .alsoAllowed = {{{"prefs:Coins", "1000"}, {"prefs:NewUser3.0", "-"}}}});
    // Before and after are equal because the repair must not cost a readable value, wherever it is
    // cut. "Gems", the entry damaged on purpose, is left out of the keys compared.
    saves.push_back({.name = "repair at start",
                     .prepare =
                         [](SimulatedDevice& d) {
                             DataManager::SetInt("a", 1);
                             DataManager::SetInt("b", 2);
                             d.engine->Prefs().SetInt("Coins", 500);
                             d.engine->Prefs().SetInt("Gems", 5);
                             const std::string data = d.File("data_0_file.json");
                             // The broken text ends in its own newline, so it forms one unreadable
                             // first line and the lines of "a" and "b" behind it stay whole.
                             d.disk->Put(SimulatedDevice::Path("data_0_file.json"), "{\"key\":\n" + data);
                             std::string prefs = d.File("preferences.json");
                             prefs[prefs.find("Gems")] = 'J'; // a flipped bit
                             d.disk->Put(SimulatedDevice::Path("preferences.json"), prefs);
                         },
                     .change =
                         [](SimulatedDevice& d) {
                             // The repair is part of loading, so the start itself is the save
                             // under test. The call to Instance below makes the store load its
                             // data files within the same counted steps.
                             d.Start();
                             return DataManager::Instance() != nullptr;
                         },
                     .prefsKeys = {"Coins"},
                     .dataKeys = {"a", "b"},
                     .before = {{"prefs:Coins", "500"}, {"data:a", "1"}, {"data:b", "2"}},
                     .after = {{"prefs:Coins", "500"}, {"data:a", "1"}, {"data:b", "2"}},
                     .startsTheGame = true,
                     .reopenMayReport = true});
    return saves;
}

// The old state, on a disk of its own, with the game just started on it (unless the save starts it).
void StartWithOldState(SimulatedDevice& device, const Save& save) {
    device.Start();
    save.prepare(device);
    // Stopping and starting again makes the save begin from what was read off the disk, not from
    // what prepare left in memory.
    device.Stop();
    if (save.startsTheGame) return;
    device.Start();
    // The store loads on first use. Loading it here keeps those steps out of the count and the
    // trace of the save.
    DataManager::Instance();
}

// A run without a cut counts the steps of the save. Each cut point is then played twice on a new
// device, once per kind of ending: a save of 6 steps gives cuts 0 to 6, so 14 runs.
TEST(PowerLossTest, EveryCutLeavesTheOldOrTheNewState) {
    for (const Save& save : Saves()) {
        SCOPED_TRACE(save.name);
        // How many steps the save takes when nothing goes wrong.
        std::size_t steps = 0;
        {
            SimulatedDevice device;
            StartWithOldState(device, save);
            // When the save starts the game, nothing is running yet that could be read.
            if (!save.startsTheGame) {
                ASSERT_EQ(Read(device, save), save.before) << device.LogText();
            }
            // Reset after the read above, and counted before the read below, so that only the
            // steps of the save are in the number.
            device.disk->ResetCount();
            ASSERT_TRUE(save.change(device)) << device.LogText();
            steps = device.disk->Count();
            ASSERT_EQ(Read(device, save), save.after) << device.LogText();
        }
        ASSERT_GT(steps, 0u);

        std::set<std::string> seen;
        // Both ends are included: cut 0 stops the save before its first step, and cut == steps
        // lets it finish. The two checks on seen after the loops need these.
        for (std::size_t cut = 0; cut <= steps; ++cut) {
            // Bytes written but not flushed outlive the end of a process, yet can be lost with the
            // power. A missing flush would show only in the first kind of run.
            for (const bool powerLoss : {true, false}) {
                SCOPED_TRACE("cut after " + std::to_string(cut) + " of " + std::to_string(steps) + " steps, " +
                             (powerLoss ? "power lost" : "process ended"));
                SimulatedDevice device;
                StartWithOldState(device, save);
                device.disk->ResetCount();
                device.disk->CutAfter(cut);
                try {
                    // The result is ignored: what counts after a cut is what the next start finds.
                    save.change(device);
                } catch (const std::exception&) {
                    // The game was cut off in the middle of starting.
                }
                // The old game is stopped while the disk is still cut off. If the disk came back
                // first, anything written while closing would reach it and blur the cut.
                device.Stop();
                if (powerLoss)
                    device.disk->PowerCut();
                else
                    device.disk->Revive();

                device.Start();
                DataManager::Instance();
                const State state = Read(device, save);
                std::vector<State> allowed = save.alsoAllowed;
                allowed.push_back(save.before);
                allowed.push_back(save.after);
                EXPECT_NE(std::find(allowed.begin(), allowed.end(), state), allowed.end())
                    << Describe(state) << "\n" << device.LogText();
                // A cut before the repair is done leaves the damage in place, and the next start
                // rightly reports it.
                if (!save.reopenMayReport) {
                    EXPECT_EQ(device.Problems(), 0u) << device.LogText();
                }
                ExpectRegistryNamesExistingFiles(device);
                ExpectNoTemporaryFiles(device);
                seen.insert(Describe(state));

                // The game goes on from there.
                ASSERT_TRUE(device.engine->Prefs().SetInt("after", 1)) << device.LogText();
                ASSERT_TRUE(DataManager::SetInt("after", 1)) << device.LogText();
                // This start reads the files anew and shows that the recovered state and the new
                // values are on the disk. "after" is in no scenario's keys, so it does not disturb
                // the comparison.
                device.Start();
                EXPECT_EQ(Read(device, save), state);
                EXPECT_EQ(device.engine->Prefs().GetInt("after"), 1);
                EXPECT_EQ(DataManager::GetInt("after"), 1);
            }
        }
        // The cuts reach both sides of the save.
        EXPECT_TRUE(seen.contains(Describe(save.before))) << save.name;
        EXPECT_TRUE(seen.contains(Describe(save.after))) << save.name;
    }
}

struct FaultCase {
    Fault fault;
    const char* name;
};

// Only faults that make sense for the step: a short write needs a write. Steps of other kinds get
// an empty list, and FaultTest passes over them.
std::vector<FaultCase> FaultsFor(Step step) {
    switch (step) {
    case Step::Open: return {{Fault::DiskFull, "disk full"}, {Fault::IoError, "I/O error"}};
    case Step::Write:
        return {{Fault::DiskFull, "disk full"}, {Fault::IoError, "I/O error"}, {Fault::ShortWrite, "short write"}};
    case Step::FlushFile: return {{Fault::IoError, "failed flush"}, {Fault::DiskFull, "flush on a full disk"}};
    case Step::Close: return {{Fault::IoError, "failed close"}};
    case Step::Rename: return {{Fault::IoError, "failed rename"}};
    case Step::FlushFolder: return {{Fault::IoError, "failed folder flush"}};
    default: return {};
    }
}

const char* StepName(Step step) {
    switch (step) {
    case Step::Open: return "open";
    case Step::Write: return "write";
    case Step::FlushFile: return "flush";
    case Step::Close: return "close";
    case Step::Rename: return "rename";
    case Step::FlushFolder: return "folder flush";
    default: return "other";
    }
}

// A run without faults records the kinds of steps the save takes. Each of them then fails in each
// fitting way, once and for good, on a new device: a single write step gives 3 faults times 2, so
// 6 cases.
TEST(FaultTest, EveryFailedStepIsReportedAndKeepsTheOldFile) {
    int cases = 0;
    for (const Save& save : Saves()) {
        // The scenarios that make two saves or start the game name no targets. The purchase, for
        // one, may rightly stop at a middle state, which the old-state check below would reject.
        if (save.targets.empty()) continue;
        SCOPED_TRACE(save.name);
        std::vector<Step> trace;
        {
            SimulatedDevice device;
            StartWithOldState(device, save);
            // Cleared after the start, so that index 0 is the first step of the save and matches
            // the count FailAfter uses below.
            device.disk->ClearTrace();
            ASSERT_TRUE(save.change(device));
            trace = device.disk->Trace();
        }
        for (std::size_t at = 0; at < trace.size(); ++at) {
            for (const FaultCase& fault : FaultsFor(trace[at])) {
                for (const bool forGood : {false, true}) {
                    SCOPED_TRACE(std::string(fault.name) + " at step " + std::to_string(at) + " (" + StepName(trace[at]) +
                                 (forGood ? "), for good" : "), once"));
                    ++cases;
                    SimulatedDevice device;
                    StartWithOldState(device, save);
                    std::map<std::string, std::string> old;
                    for (const std::string& target : save.targets) old[target] = device.File(target);
                    // An error left from preparing the state would otherwise satisfy the check
                    // that the failure was logged.
                    device.engine->Log().Clear();
                    device.disk->ResetCount();
                    // Lets "at" steps pass and fails the next one, which is trace[at] because the
                    // save takes the same steps on each new device.
                    device.disk->FailAfter(at, fault.fault, forGood);

                    const bool told = save.change(device);
                    if (told && fault.fault == Fault::ShortWrite) continue; // an empty file cannot be cut short
                    EXPECT_FALSE(told);
                    EXPECT_GT(device.engine->Log().CountAtLeast(platform::LogLevel::Error), 0u);
                    ExpectNoTemporaryFiles(device);
                    // Only a failed folder flush may leave the new bytes: the rename was done.
                    const State state = Read(device, save);
                    // True only if the folder flush failed and the new value is already readable.
                    // The save still has to report failure, but the old bytes are not expected and
                    // the save is not repeated.
                    const bool renamed = trace[at] == Step::FlushFolder && state == save.after;
                    if (!renamed) {
                        EXPECT_EQ(state, save.before) << device.LogText();
                        for (const auto& [target, bytes] : old) EXPECT_EQ(device.File(target), bytes) << target;
                    }
                    // Tried again: fails as long as the fault lasts, and goes through once it is gone.
                    if (forGood && !renamed) {
                        EXPECT_FALSE(save.change(device));
                        // Repeating a save whose folder flush fails can get as far as the rename
                        // again, so either state may be there. After other faults the old one must
                        // still hold.
                        if (trace[at] != Step::FlushFolder) {
                            EXPECT_EQ(Read(device, save), save.before);
                        }
                    }
                    device.disk->ClearFaults();
                    if (!renamed) {
                        // Goes through without a restart, so a failed save must not leave the
                        // store in memory believing that the value is already written.
                        EXPECT_TRUE(save.change(device)) << device.LogText();
                    }
                    EXPECT_EQ(Read(device, save), save.after);
                    // The read above may be answered from memory. The one after this start shows
                    // that the retried save reached the disk.
                    device.Start();
                    EXPECT_EQ(Read(device, save), save.after) << device.LogText();
                    ExpectRegistryNamesExistingFiles(device);
                }
            }
        }
    }
    // Guards against loops that test nothing, for instance if the trace came back empty. Short
    // writes that were skipped are counted too.
    EXPECT_GT(cases, 100);
}

} // namespace
