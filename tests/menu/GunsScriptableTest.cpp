/*
 * Checks how the gun catalogue is read: the shipped one against the engine's content, then made-up
 * ones parsed straight from JSON. Two helpers build a sound entry and a sound catalogue, and tests
 * alter them, so that a result can be traced to the altered field. Good input is read back through
 * the catalogue's lookups, while bad input has to throw a content error naming the file, the JSON
 * pointer to the place and the problem. Just the shipped catalogue's test needs an engine, because
 * it also builds the guns' templates.
 */
#include "menu/GunsScriptable.h"

#include "app/BenchHint.h"
#include "menu/GunsManager.h"
#include "platform/ContentLibrary.h"
#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

// A sound entry with the label and scale fixed, so an altered copy differs from it in one known
// place. An empty id is allowed here and is read as "0".
nlohmann::json Entry(const std::string& id) {
    return {{"_name", "Gun " + id}, {"_id", id}, {"_gunPrefab", "Ak47"}, {"_selectionScale", 1.05}};
}
nlohmann::json Catalogue(const std::vector<nlohmann::json>& entries) {
    return {{"type", "GunsScriptable"}, {"_gunDetailsList", nlohmann::json(entries)}};
}

using GunsCatalogueTest = EngineTest;

TEST_F(GunsCatalogueTest, TheShippedCatalogueStartsWithTheRifleWhoseTemplateCarriesItsBenchHint) {
    const GunsScriptable guns = GunsScriptable::Load(engine->Content());
    // Stops the test on an empty catalogue, since front() below needs at least one gun.
    ASSERT_GE(guns.Count(), 1u);
    const GunDetails& rifle = *guns.Guns().front();
    EXPECT_EQ(rifle.Id(), "ak47");
    EXPECT_EQ(rifle.Name(), "AK-47");
    EXPECT_EQ(rifle.GunPrefab(), "Ak47");
    EXPECT_FLOAT_EQ(rifle.SelectionScale(), 1.05f);
    EXPECT_FALSE(rifle.Locked());
    EXPECT_EQ(rifle.BaseStats().size(), 4u);
    // Every entry's template builds and says how to work the gun on the bench.
    for (const auto& gun : guns) {
        // The template is built directly from the content, without a bundle manager. Each built
        // gun is destroyed before the next one, so no two stand in the scene together.
        platform::SceneObject& built = engine->Instantiate(GunsManager::TemplateFile(*gun));
        const BenchHint* hint = built.GetComponent<BenchHint>();
        ASSERT_TRUE(hint) << gun->Id();
        EXPECT_FALSE(hint->Text().empty());
        engine->Destroy(built);
    }
}

TEST(GunsScriptableTest, ReadsEveryFieldAndTheCatalogueRulesForOddValues) {
    nlohmann::json full = Entry("pistol");
    full["_icon"] = "PistolIcon";
    full["_moreGunsTile"] = true;
    // A stat's type may be given by name or by number; 3 is read as Accuracy below.
    full["_baseStats"] = {{{"type", "Damage"}, {"value", 40}}, {{"type", 3}, {"value", 100}}};
    full["_lockDetails"] = {
        {"preLocked", true}, {"coins", 500}, {"hasVideoUnLock", true}, {"unLockVideoCount", 3}};
    nlohmann::json odd = Entry("");
    odd["_selectionScale"] = -2;
    // Has no name, scale, stats or lock terms, to show that an entry can do without them.
    nlohmann::json bare = {{"_id", "bare"}, {"_gunPrefab", "Pistol"}};
    const GunsScriptable guns = GunsScriptable::Parse(Catalogue({full, odd, bare}), "guns/Guns.json");

    ASSERT_EQ(guns.Count(), 3u);
    // A copy, so SetLocked below acts on this object and not on the catalogue's own entry.
    GunDetails pistol = *guns.Guns()[0];
    EXPECT_EQ(pistol.Icon(), "PistolIcon");
    EXPECT_TRUE(pistol.MoreGunsTile());
    ASSERT_EQ(pistol.BaseStats().size(), 2u);
    EXPECT_EQ(pistol.BaseStats()[0].type, StatsType::Damage);
    EXPECT_FLOAT_EQ(pistol.BaseStats()[0].value, 40);
    EXPECT_EQ(pistol.BaseStats()[1].type, StatsType::Accuracy);
    EXPECT_EQ(pistol.LockDetails().coins, 500);
    EXPECT_EQ(pistol.LockDetails().unLockVideoCount, 3);
    EXPECT_TRUE(pistol.Locked());
    pistol.SetLocked(false); // the catalogue's own terms do not change
    EXPECT_TRUE(pistol.Locked());

    // An empty id reads as "0", a scale of 0 or less as 1; absent fields keep their defaults.
    EXPECT_EQ(guns.Guns()[1]->Id(), "0");
    EXPECT_FLOAT_EQ(guns.Guns()[1]->SelectionScale(), 1.f);
    EXPECT_EQ(guns.Find("0"), guns.Guns()[1]);
    // The price defaults to 1000 even though this entry has no lock terms at all.
    EXPECT_EQ(guns.Guns()[2]->LockDetails().coins, 1000);
    EXPECT_TRUE(guns.Guns()[2]->BaseStats().empty());

    EXPECT_EQ(guns.IndexOf("pistol"), 0u);
    // An unknown id gives the number of guns, one past the last index, so callers must compare
    // with Count() before indexing. Find gives null for the same id.
    EXPECT_EQ(guns.IndexOf("nothing"), 3u);
    EXPECT_EQ(guns.Find("nothing"), nullptr);
    EXPECT_EQ(guns.IdList(), "pistol, 0, bare");
}

TEST(GunsScriptableTest, FaultsNameTheFileThePlaceAndTheProblem) {
    struct Case {
        const char* name;
        nlohmann::json catalogue;
        // Compared as a whole, while the problem text need just contain its fragment. An empty
        // pointer stands for the whole document, as in the first case.
        const char* pointer;
        const char* problem;
    };
    // Sets one field of a single sound entry, so these faults lie under /_gunDetailsList/0. A
    // misspelt key is added beside the right one, which makes the fault an unknown field and not a
    // missing label.
    auto with = [](const char* key, nlohmann::json value) {
        nlohmann::json entry = Entry("ak47");
        entry[key] = std::move(value);
        return Catalogue({entry});
    };
    nlohmann::json noLabel = Entry("ak47");
    noLabel.erase("_gunPrefab");
    // A repeated id is reported at the later entry, and the problem text points back to the
    // earlier one: entry 1 is at fault and entry 0 is named.
    const Case cases[] = {
        {"not an object", nlohmann::json::array(), "", "expected the gun catalogue object"},
        {"wrong type", {{"type", "Guns"}, {"_gunDetailsList", {Entry("a")}}}, "/type", "GunsScriptable"},
        {"stray field", {{"_gunDetailsList", {Entry("a")}}, {"_guns", 1}}, "/_guns", "unknown field"},
        {"no list", {{"type", "GunsScriptable"}}, "/_gunDetailsList", "missing required field"},
        {"empty list", Catalogue({}), "/_gunDetailsList", "no gun"},
        {"entry not an object", {{"_gunDetailsList", {"ak47"}}}, "/_gunDetailsList/0", "expected an object"},
        {"no label", Catalogue({noLabel}), "/_gunDetailsList/0/_gunPrefab", "missing required field"},
        {"label leaving the content", with("_gunPrefab", "../Ak47"), "/_gunDetailsList/0/_gunPrefab",
         "plain name"},
        {"id with a slash", with("_id", "ak/47"), "/_gunDetailsList/0/_id", "letters, digits"},
        {"same id twice", Catalogue({Entry("ak47"), Entry("ak47")}), "/_gunDetailsList/1/_id",
         "/_gunDetailsList/0"},
        {"misspelt field", with("_gunPrefabs", "Ak47"), "/_gunDetailsList/0/_gunPrefabs", "unknown field"},
        {"scale not a number", with("_selectionScale", "big"), "/_gunDetailsList/0/_selectionScale",
         "number"},
        {"stat of no type", with("_baseStats", {{{"type", "Range"}, {"value", 3}}}),
         "/_gunDetailsList/0/_baseStats/0/type", "FireRate"},
        {"stat beyond the scale", with("_baseStats", {{{"type", "Damage"}, {"value", 150}}}),
         "/_gunDetailsList/0/_baseStats/0/value", "0 to 100"},
        {"negative price", with("_lockDetails", {{"coins", -5}}), "/_gunDetailsList/0/_lockDetails/coins",
         "at least 0"},
        {"stray lock field", with("_lockDetails", {{"price", 5}}), "/_gunDetailsList/0/_lockDetails/price",
         "unknown field"},
        {"tile not a flag", with("_moreGunsTile", 1), "/_gunDetailsList/0/_moreGunsTile", "true or false"},
    };
    for (const Case& c : cases) {
        try {
            GunsScriptable::Parse(c.catalogue, "guns/Guns.json");
            // Records the failure without leaving the test, so the remaining cases still run. An
            // exception of another type is not caught here and would end the test as failed.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.File(), "guns/Guns.json") << c.name;
            EXPECT_EQ(error.Pointer(), c.pointer) << c.name << ": " << error.what();
            EXPECT_THAT(error.Problem(), ::testing::HasSubstr(c.problem)) << c.name << ": " << error.what();
        }
    }
}

} // namespace
