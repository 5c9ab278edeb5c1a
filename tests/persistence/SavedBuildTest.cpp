/*
 * Exercises the saving and restoring of a built gun as a round trip: a template gun is created,
 * changed, written as JSON text to the preferences store, and read back by a fresh gun after a
 * restart. SaveAndRestore holds the tree of SaveNode objects in memory, StateSaveManager tells it
 * when to update and store that tree, and ResourceManager supplies the materials, textures and
 * part factories. Order matters throughout: resources must be loaded before a gun is created, and
 * text meant to be restored must be in the store before the gun's Init runs.
 */
#include "app/StateSaveManager.h"
#include "core/ExtensionsUtils.h"
#include "persistence/CamoSavePartFactory.h"
#include "persistence/MaterialSavePart.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "persistence/SaveAndRestore.h"
#include "persistence/SaveNode.h"
#include "platform/Error.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// A small gun: a camouflaged stock, a plain metal grip, a scope under two spellings, two rails of the
// same name and a part without a renderer.
constexpr const char* GunJson = R"({
  "name": "Gun_test",
  "components": [{ "type": "SaveAndRestore", "ignoreNames": ["Scope"] }],
  "children": [{ "name": "Body", "children": [
    { "name": "Stock", "components": [{ "type": "ShapeRenderer", "shape": "circle", "radius": 0.2, "material": "CamoTiger" }] },
    { "name": "Grip", "components": [{ "type": "ShapeRenderer", "shape": "circle", "radius": 0.2, "material": "GunMetal" }] },
    { "name": "Scope", "children": [{ "name": "Lens" }] },
    { "name": "scope" },
    { "name": "Rail", "components": [{ "type": "ShapeRenderer", "shape": "circle", "radius": 0.2, "material": "GunMetal" }] },
    { "name": "Rail", "components": [{ "type": "ShapeRenderer", "shape": "circle", "radius": 0.2, "material": "GunMetal" }] },
    { "name": "Sling" }
  ] }]
})";

// The tests write raw text under this key and read it back through SaveNode with the bare name
// "Gun_test". The part after "save_object" must therefore stay equal to the root name in GunJson,
// or the two routes would address different entries.
constexpr const char* Key = "save_objectGun_test";

// The text must be valid JSON, since parse throws on a syntax error. A template that is meant to
// fail on its content, such as the unknown factory kind further down, still has to be well formed.
platform::ObjectTemplate Inline(const char* text) {
    return {std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)), "inline.json", ""};
}

class SavedBuildTest : public EngineTest {
protected:
    // The base class is constructed first, so the engine already exists when the manager is
    // instantiated here. A test that calls Restart by itself has to call StartResources again if
    // it needs the factories.
    SavedBuildTest() { StartResources(); }

    // The manager as the game's first scene brings it, with the configured factories.
    void StartResources() { engine->Instantiate("managers/ResourceManager.json"); }

    // A fresh copy of the gun, as the build scene creates it, initialised.
    platform::SceneObject& NewGun(bool init = true) {
        // Init either takes a snapshot of the template or restores what the store holds, so a test
        // that prepares a saved text does so before this call.
        platform::SceneObject& gun = engine->Instantiate(Inline(GunJson));
        if (init) Saver(gun).Init();
        return gun;
    }
    static SaveAndRestore& Saver(platform::SceneObject& gun) {
        return Need(gun.GetComponent<SaveAndRestore>());
    }
    // The path starts below the root, as in "Body/Stock", whereas FindSaveNode takes paths that
    // begin with the gun's own name. The object must exist, because the result of Find is
    // dereferenced directly.
    static platform::SceneObject& Part(platform::SceneObject& gun, const char* path) {
        return *gun.Find(path);
    }
    // Material() gives the renderer its own copy, named with the suffix " (Instance)", so even a
    // read through this helper changes the renderer. Checks that a renderer was left untouched use
    // SharedMaterial() instead.
    static platform::Material& MaterialOf(platform::SceneObject& gun, const char* path) {
        return *Part(gun, path).GetComponent<platform::Renderer>()->Material();
    }

    // What the gun's builder does when the player finishes a build.
    void FinishBuild() {
        // With no object list the whole gun is recorded, materials included, even though the
        // factory list is empty: the colours set in the tests below come back after this call. The
        // empty list limits the update to active flags only when objects are named as well.
        const SavePartFactoryList none;
        StateSaveManager::Instance().NotifyStateChanged(nullptr, &none);
    }

    // A restart of the game, ending on the build scene with a fresh gun.
    platform::SceneObject& RestartWithGun() {
        Restart();
        StartResources();
        return NewGun();
    }

    // Returns the raw text rather than a parsed tree, so that tests can tell an untouched or
    // identically rewritten entry from one that merely means the same.
    static std::string Stored() { return PrefManager::GetString(Key); }
};

const glm::vec4 Red{1, 0, 0, 1};

// With nothing stored, Init builds the tree from the template and keeps it in memory. Only a
// finished build or an explicit save writes it, so merely visiting the scene leaves no entry.
TEST_F(SavedBuildTest, FirstVisitKeepsTheTemplateInMemoryOnly) {
    platform::SceneObject& gun = NewGun();
    SaveAndRestore& saver = Saver(gun);
    EXPECT_TRUE(saver.Initialized());
    EXPECT_FALSE(SaveNode::HasSaveObject("Gun_test"));

    const SaveNode* root = saver.CurrentSaveNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Gun_test");
    std::vector<std::string> names;
    // The root's only child is Body, so this lists the recorded parts in template order. Both
    // rails stay, because equal names are not merged.
    for (const auto& child : root->children.at(0)->children) names.push_back(child->name);
    // Scope and scope are both left out of the snapshot: the comparison ignores letter case.
    EXPECT_EQ(names, (std::vector<std::string>{"Stock", "Grip", "Rail", "Rail", "Sling"}));
    EXPECT_NE(saver.FindSaveNode("Gun_test/Body/Stock"), nullptr);
    EXPECT_EQ(saver.FindSaveNode("Gun_test/Body/Stock")->FullPath(), "Gun_test/Body/Stock");
    EXPECT_EQ(saver.FindSaveNode("Gun_test/Body/Sling")->saveParts.size(), 0u); // no renderer, no part

    // A second Init does nothing, and leaving without finishing stores nothing.
    saver.Init();
    // No FinishBuild comes before this restart, so the new gun must again start from the template.
    // Comparing its tint with that of the shared CamoTiger shows that no colour was carried over.
    platform::SceneObject& again = RestartWithGun();
    EXPECT_FALSE(SaveNode::HasSaveObject("Gun_test"));
    EXPECT_EQ(MaterialOf(again, "Body/Stock").GetColor("_CamoRedTint"),
              ResourceManager::GetMaterial("CamoTiger")->GetColor("_CamoRedTint"))
        << "nothing restored";
}

TEST_F(SavedBuildTest, FinishedBuildIsRestoredAfterARestart) {
    platform::SceneObject& gun = NewGun();
    // Neither 0.1 nor 1/3 has an exact binary form, so the exact comparison after the restart
    // fails if the text is written with too few digits.
    MaterialOf(gun, "Body/Stock").SetColor("_CamoRedTint", {0.1f, 1.f / 3.f, 0.7f, 1});
    MaterialOf(gun, "Body/Stock").SetTexture("_DetailTex1", ResourceManager::GetTexture("CamoDigital"));
    Part(gun, "Body/Sling").SetActive(false);
    FinishBuild();
    ASSERT_TRUE(SaveNode::HasSaveObject("Gun_test"));
    // Copied before the restart as the reference for both later comparisons: after a mere visit
    // and after a finish without changes.
    const std::string written = Stored();

    platform::SceneObject& restored = RestartWithGun();
    platform::Material& stock = MaterialOf(restored, "Body/Stock");
    EXPECT_EQ(stock.Name(), "CamoTiger (Instance)");
    EXPECT_EQ(stock.GetColor("_CamoRedTint"), glm::vec4(0.1f, 1.f / 3.f, 0.7f, 1)); // the very same floats
    ASSERT_NE(stock.GetTexture("_DetailTex1"), nullptr);
    EXPECT_EQ(stock.GetTexture("_DetailTex1")->Name(), "CamoDigital");
    EXPECT_FALSE(Part(restored, "Body/Sling").ActiveSelf());
    EXPECT_TRUE(Part(restored, "Body/Grip").ActiveSelf());
    // The built-in material is left alone: the renderer got its own copy.
    EXPECT_NE(ResourceManager::GetMaterial("CamoTiger")->GetColor("_CamoRedTint"),
              stock.GetColor("_CamoRedTint"));

    // The saved text survives a visit that is not finished, and a finished one that changed nothing
    // writes the same text again.
    EXPECT_EQ(Stored(), written);
    // This gun was itself restored from the text, so equal output means that restoring and
    // recording undo each other. A material name that kept its " (Instance)" suffix, or a colour
    // off by one digit, would show up here.
    FinishBuild();
    EXPECT_EQ(Stored(), written);
}

// Compares the stored text character by character, which fixes member names, member order and the
// absence of spaces. Changing any of these in the writer breaks this test even if the text still
// reads back.
TEST_F(SavedBuildTest, StoredFormIsExact) {
    // A leaf Stock, active, whose renderer carries "Gun Metal" with a red tint and no pattern.
    platform::SceneObject& stock = engine->Instantiate(Inline(
        R"({"name": "Stock", "components": [{"type": "ShapeRenderer", "shape": "circle", "radius": 0.2}]})"));
    // The name takes two steps: the copy is called "Gun Metal (Instance)", dropping the suffix
    // leaves "Gun Metal", and dropping the space gives the stored "GunMetal". Dropping only spaces
    // would give "GunMetal(Instance)".
    auto gunMetal = std::make_shared<platform::Material>("Gun Metal");
    gunMetal->SetColor("_CamoRedTint", Red);
    // Setting a null texture still creates the property, so it is written with an empty
    // textureName instead of being left out.
    gunMetal->SetTexture("_DetailTex1", nullptr);
    stock.GetComponent<platform::Renderer>()->SetSharedMaterial(gunMetal);
    std::unique_ptr<SaveNode> tree = ExtensionsUtils::ToSave(stock, nullptr, {});
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(
        SaveNode::ToText(*tree),
        R"({"name":"Stock","isEnabled":true,"childs":[],"materialSaveParts":[{"materialName":"GunMetal",)"
        R"("propertyAndColors":[{"name":"_CamoRedTint","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0}}],)"
        R"("propertyAndTextures":[{"name":"_DetailTex1","textureName":""}]}]})");
    // The renderer's own copy was named "Gun Metal (Instance)"; both removals matter.
    EXPECT_EQ(stock.GetComponent<platform::Renderer>()->Material()->Name(), "Gun Metal (Instance)");

    // Save parts of other kinds are not written.
    struct OtherPart : ISavePart {
        void Restore(platform::SceneObject&) override {}
    };
    // The foreign part goes in front of the material part, so the writer has to pass over it and
    // carry on. The tree then holds two parts and the text read back holds one.
    tree->saveParts.insert(tree->saveParts.begin(), std::make_unique<OtherPart>());
    EXPECT_EQ(SaveNode::Parse(SaveNode::ToText(*tree))->saveParts.size(), 1u);
}

TEST_F(SavedBuildTest, ColoursReadBackToTheSameFloats) {
    // The values sit at the edges of float: the largest, the smallest normal and the smallest
    // subnormal. 16777217 is 2^24 + 1, which a float cannot hold, so the literal becomes 16777216.
    // The nextafter values differ from 1 and from the maximum by a single step, so rounding to too
    // few digits would merge them with their neighbours.
    const float cases[] = {0.1f,
                           1.f / 3.f,
                           -0.0f,
                           16777217.f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::nextafter(1.f, 2.f),
                           std::nextafter(std::numeric_limits<float>::max(), 0.f)};
    for (float value : cases) {
        SaveNode node;
        auto part = std::make_unique<MaterialSavePart>();
        // One case covers several numbers: the negated value tests the sign, and value / 7 gives a
        // fresh bit pattern. For denorm_min the division underflows to zero.
        part->propertyAndColors.push_back({"_CamoBlackTint", {value, -value, value / 7, 1}});
        // A copy, taken before the part is moved into the node on the next line; afterwards part
        // is null.
        const glm::vec4 expected = part->propertyAndColors[0].color;
        node.saveParts.push_back(std::move(part));
        const auto back = SaveNode::Parse(SaveNode::ToText(node));
        ASSERT_NE(back, nullptr) << value;
        const auto& color =
            dynamic_cast<const MaterialSavePart&>(*back->saveParts.at(0)).propertyAndColors.at(0).color;
        // -0.0 and 0.0 compare equal, so the comparison of whole colours below would miss a lost
        // minus sign. The sign bits are checked separately for that reason.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(std::signbit(color[i]), std::signbit(expected[i])) << value;
        EXPECT_EQ(color, expected) << value;
    }
}

// Absent members take empty defaults and the unknown member "extra" is ignored. Only a member that
// is present with the wrong type makes a text unreadable.
TEST_F(SavedBuildTest, MissingMembersReadAsEmpty) {
    const auto tree =
        SaveNode::Parse(R"({"childs": [{"name": "Stock", "materialSaveParts": [{"propertyAndColors": [
        {"name": "_CamoRedTint"}], "propertyAndTextures": [{"name": "_DetailTex1"}]}], "extra": [1, 2]}]})");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->name, "");
    // A missing flag reads as false, not true, so restoring a node that leaves out isEnabled would
    // switch its object off.
    EXPECT_FALSE(tree->isEnabled);
    ASSERT_EQ(tree->children.size(), 1u);
    const auto& part = dynamic_cast<const MaterialSavePart&>(*tree->children[0]->saveParts.at(0));
    EXPECT_EQ(part.materialName, "");
    // A missing colour is zero in all four channels, alpha included.
    EXPECT_EQ(part.propertyAndColors.at(0).color, glm::vec4(0.f));
    EXPECT_EQ(part.propertyAndTextures.at(0).textureName, "");
    EXPECT_EQ(tree->children[0]->Parent(), nullptr) << "links are made when a tree is adopted";
}

TEST_F(SavedBuildTest, IgnoredNamesAreSkippedBySnapshotButRestoredUnlessExact) {
    // Written before "Scope" was listed: both scopes switched off.
    ASSERT_TRUE(
        PrefManager::SetString(Key, R"({"name": "Gun_test", "isEnabled": true, "childs": [{"name": "Body",
        "isEnabled": true, "childs": [{"name": "Scope", "isEnabled": false}, {"name": "scope", "isEnabled": false}]}]})"));
    // Restoring compares ignored names exactly, so "Scope" is passed over while "scope" is
    // applied. Taking a snapshot ignores case and leaves out both.
    platform::SceneObject& gun = NewGun();
    EXPECT_TRUE(Part(gun, "Body/Scope").ActiveSelf()) << "exact name: skipped";
    EXPECT_FALSE(Part(gun, "Body/scope").ActiveSelf()) << "other case: restored";
    EXPECT_TRUE(Part(gun, "Body/Stock").ActiveSelf()) << "objects without a node keep the template state";

    FinishBuild();
    const auto stored = SaveNode::GetSaveNode("Gun_test");
    ASSERT_NE(stored, nullptr);
    // The entries stored for the two scopes are gone after the finished build, because the new
    // snapshot replaces the whole text and does not merge with the old one.
    for (const auto& child : stored->children.at(0)->children) {
        EXPECT_NE(child->name, "Scope");
        EXPECT_NE(child->name, "scope");
    }
}

// Restoring finds a child by name, so both Rail nodes reach the first rail in turn: the first sets
// it inactive with Walnut, then the second sets it active with Brass. The last node wins and the
// second rail keeps its template state.
TEST_F(SavedBuildTest, SameNamedSiblingsAllLandOnTheFirst) {
    ASSERT_TRUE(
        PrefManager::SetString(Key, R"({"name": "Gun_test", "isEnabled": true, "childs": [{"name": "Body",
        "isEnabled": true, "childs": [
          {"name": "Rail", "isEnabled": false, "materialSaveParts": [{"materialName": "Walnut"}]},
          {"name": "Rail", "isEnabled": true, "materialSaveParts": [{"materialName": "Brass"}]}]}]})"));
    platform::SceneObject& gun = NewGun();
    // Positions in the scene count both scopes: Stock 0, Grip 1, Scope 2, scope 3, then the rails
    // at 4 and 5.
    platform::SceneObject& first = Part(gun, "Body").Child(4);
    platform::SceneObject& second = Part(gun, "Body").Child(5);
    ASSERT_EQ(first.Name(), "Rail");
    ASSERT_EQ(second.Name(), "Rail");
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(first.GetComponent<platform::Renderer>()->Material()->Name(),
              "Brass (Instance)"); // applied last
    // SharedMaterial() is read because Material() would create a copy and the name would become
    // "GunMetal (Instance)".
    EXPECT_EQ(Need(Need(second.GetComponent<platform::Renderer>()).SharedMaterial().get()).Name(),
              "GunMetal");
    // The path map keeps the first node of a shared path.
    EXPECT_FALSE(Saver(gun).FindSaveNode("Gun_test/Body/Rail")->isEnabled);
}

TEST_F(SavedBuildTest, RestoreOfMaterialsAndPatterns) {
    // Grip has no tint properties: stored with an empty tint list, and its material still comes back.
    platform::SceneObject& gun = NewGun();
    const SaveNode* grip = Saver(gun).FindSaveNode("Gun_test/Body/Grip");
    const auto& gripPart = dynamic_cast<const MaterialSavePart&>(*grip->saveParts.at(0));
    EXPECT_EQ(gripPart.materialName, "GunMetal");
    EXPECT_TRUE(gripPart.propertyAndColors.empty());
    EXPECT_TRUE(gripPart.propertyAndTextures.empty());

    // Each entry covers one case: an unknown property, an empty texture name, a material to swap
    // in, a material that does not exist, an object without a renderer, and a node without an
    // object. The gun already in the scene is not affected; the text is read by the gun created
    // after the restart.
    ASSERT_TRUE(
        PrefManager::SetString(Key, R"({"name": "Gun_test", "isEnabled": true, "childs": [{"name": "Body",
        "isEnabled": true, "childs": [
          {"name": "Stock", "isEnabled": true, "materialSaveParts": [{"materialName": "CamoTiger",
            "propertyAndColors": [{"name": "_CamoRedTint", "color": {"r": 1, "g": 0, "b": 0, "a": 1}},
                                  {"name": "_NotAProperty", "color": {"r": 1, "g": 1, "b": 1, "a": 1}}],
            "propertyAndTextures": [{"name": "_DetailTex1", "textureName": ""}]}]},
          {"name": "Grip", "isEnabled": true, "materialSaveParts": [{"materialName": "Walnut"}]},
          {"name": "Rail", "isEnabled": true, "materialSaveParts": [{"materialName": "NoSuchMaterial"}]},
          {"name": "Sling", "isEnabled": true, "materialSaveParts": [{"materialName": "Walnut"}]},
          {"name": "Gone", "isEnabled": false, "childs": [{"name": "Sling", "isEnabled": false}]}]}]})"));
    platform::SceneObject& restored = RestartWithGun();
    platform::Material& stock = MaterialOf(restored, "Body/Stock");
    EXPECT_EQ(stock.GetColor("_CamoRedTint"), Red);
    // Applying a saved colour must not add a property that the material lacks.
    EXPECT_FALSE(stock.HasProperty("_NotAProperty"));
    // The slot still exists though it holds no texture, so a cleared pattern differs from a
    // material that has no such property.
    EXPECT_TRUE(stock.HasTexture("_DetailTex1"));
    EXPECT_EQ(stock.GetTexture("_DetailTex1"), nullptr) << "an empty name clears the pattern";
    EXPECT_EQ(MaterialOf(restored, "Body/Grip").Name(), "Walnut (Instance)");
    // A material that is gone leaves the template's; an object without a renderer takes no material.
    EXPECT_EQ(
        Need(Need(Part(restored, "Body/Rail").GetComponent<platform::Renderer>()).SharedMaterial().get())
            .Name(),
        "GunMetal");
    EXPECT_EQ(Part(restored, "Body/Sling").GetComponent<platform::Renderer>(), nullptr);
    // The missing "Gone" has a child node also called Sling, with its flag off. If the search went
    // on from Body for that child, the real Sling would be switched off here.
    EXPECT_TRUE(Part(restored, "Body/Sling").ActiveSelf())
        << "the node of a missing object is skipped with its subtree";

    // An unknown texture name leaves the pattern empty too.
    MaterialSavePart pattern;
    pattern.materialName = "CamoTiger";
    pattern.propertyAndTextures = {{"_DetailTex1", "NoSuchTexture"}};
    pattern.Restore(Part(restored, "Body/Stock"));
    EXPECT_EQ(MaterialOf(restored, "Body/Stock").GetTexture("_DetailTex1"), nullptr);
}

TEST_F(SavedBuildTest, UnreadableSavedBuildCountsAsNone) {
    struct Case {
        const char* what;
        std::string text;
        const char* problem; // part of the log line
    };
    std::string deep;
    // The loops run MaxDepth + 2 times, so with a limit of 256 the text nests 258 records.
    // Brackets are balanced and the innermost list is empty, so the text is valid JSON and only
    // its depth is refused.
    for (int i = 0; i <= SaveNode::MaxDepth + 1; ++i) deep += R"({"childs":[)";
    for (int i = 0; i <= SaveNode::MaxDepth + 1; ++i) deep += "]}";
    // Problems found after parsing carry the path of the offending value, with list positions
    // counted from zero: in [{}, 3] the empty record is accepted and "/childs/1" names the 3. 1e39
    // is valid JSON and fits a double, but exceeds the largest float, about 3.4e38. The UTF-8 case
    // is an ordinary string literal because a raw one would not turn \xff into a byte.
    const Case cases[] = {
        {"not JSON", "Gun_test", "parse error"},
        {"cut short", R"({"name": "Gun_test", "isEnabled": true, "chi)", "parse error"},
        {"a list", R"([{"name": "Gun_test"}])", "/: expected an object"},
        {"name of the wrong type", R"({"name": 7})", "/name: expected a string"},
        {"flag of the wrong type", R"({"isEnabled": "yes"})", "/isEnabled: expected true or false"},
        {"children not a list", R"({"childs": {}})", "/childs: expected an array"},
        {"child not a record", R"({"childs": [{}, 3]})", "/childs/1: expected an object"},
        {"colour not a record", R"({"materialSaveParts": [{"propertyAndColors": [{"color": 1}]}]})",
         "/materialSaveParts/0/propertyAndColors/0/color: expected an object"},
        {"colour beyond a float",
         R"({"materialSaveParts": [{"propertyAndColors": [{"color": {"r": 1e39}}]}]})",
         "number out of range"},
        {"invalid UTF-8", "{\"name\": \"Gun_\xff\"}", "parse error"},
        {"too deep", deep, "nested deeper than 256 levels"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.what);
        std::string problem;
        EXPECT_EQ(SaveNode::Parse(bad.text, &problem), nullptr);
        EXPECT_NE(problem.find(bad.problem), std::string::npos) << problem;
    }

    // Through the store: the gun starts from its template, the log names the key and the problem, and the
    // text stays, also over a restart, until a finished build replaces it.
    ASSERT_TRUE(PrefManager::SetString(Key, R"({"name": "Gun_test", "childs": 5})"));
    platform::SceneObject& gun = NewGun();
    EXPECT_TRUE(Saver(gun).Initialized());
    EXPECT_NE(Saver(gun).FindSaveNode("Gun_test/Body/Stock"), nullptr) << "the template's snapshot";
    EXPECT_TRUE(engine->Log().Contains("\"save_objectGun_test\" cannot be read (/childs: expected an array)",
                                       platform::LogLevel::Warning))
        << LogText();
    // Reading a bad text must not erase or overwrite it, although the gun now has a good snapshot
    // in memory.
    EXPECT_EQ(Stored(), R"({"name": "Gun_test", "childs": 5})");

    platform::SceneObject& again = RestartWithGun();
    EXPECT_EQ(Stored(), R"({"name": "Gun_test", "childs": 5})");
    Part(again, "Body/Sling").SetActive(false);
    FinishBuild();
    const auto replaced = SaveNode::GetSaveNode("Gun_test");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->name, "Gun_test");

    // An empty text is simply no build.
    ASSERT_TRUE(PrefManager::SetString(Key, ""));
    // The unreadable text above has already logged warnings, so the log is emptied to make the
    // count below cover only the empty entry.
    engine->Log().Clear();
    EXPECT_EQ(SaveNode::GetSaveNode("Gun_test"), nullptr);
    EXPECT_EQ(engine->Log().CountAtLeast(platform::LogLevel::Warning), 0u);
}

TEST_F(SavedBuildTest, ChangedObjectsUpdateTheirNodesOnly) {
    platform::SceneObject& gun = NewGun();
    SaveAndRestore& saver = Saver(gun);
    MaterialOf(gun, "Body/Stock").SetColor("_CamoRedTint", Red);
    MaterialOf(gun, "Body/Grip").SetColor("_Color", Red); // changed, but not reported
    Part(gun, "Body/Sling").SetActive(false);
    // An object outside the gun has no node in its tree. Reporting it together with Sling checks
    // that it does not stop the update of the others.
    platform::SceneObject& stray = engine->CreateObject("Stray");

    // With no factories only the active flags are refreshed.
    const SavePartFactoryList none;
    const StateSaveManager::Objects sling{&Part(gun, "Body/Sling"), &stray};
    StateSaveManager::Instance().NotifyStateChanged(&sling, &none);
    auto stored = SaveNode::GetSaveNode("Gun_test");
    ASSERT_NE(stored, nullptr);
    // Sling is at 4 here but at 6 in the scene, since the snapshot leaves out both scopes.
    EXPECT_FALSE(stored->children.at(0)->children.at(4)->isEnabled);

    // With all configured factories (none given) the reported object gets a new part in place of its old.
    const StateSaveManager::Objects stock{&Part(gun, "Body/Stock"), &Part(gun, "Body/Grip")};
    Part(gun, "Body/Grip").GetComponent<platform::Renderer>()->Destroy();
    // Lets the destroyed renderer go before the change is reported, because the update is expected
    // to find Grip without one.
    Step();
    StateSaveManager::Instance().NotifyStateChanged(&stock, nullptr);
    const SaveNode* stockNode = saver.FindSaveNode("Gun_test/Body/Stock");
    ASSERT_EQ(stockNode->saveParts.size(), 1u);
    EXPECT_EQ(dynamic_cast<const MaterialSavePart&>(*stockNode->saveParts[0]).propertyAndColors.at(1).color,
              Red);
    EXPECT_TRUE(saver.FindSaveNode("Gun_test/Body/Grip")->saveParts.empty())
        << "no renderer: its part is removed";
    // The notification updates the tree in memory and writes it in the same call, so both give the
    // same text.
    stored = SaveNode::GetSaveNode("Gun_test");
    EXPECT_EQ(SaveNode::ToText(*stored), SaveNode::ToText(*saver.CurrentSaveNode()));

    // An inactive gun does not listen.
    gun.SetActive(false);
    const std::string before = Stored();
    // The stored node has Sling off, so switching it on would change the text if the inactive gun
    // still reacted. Without this change equal texts would prove nothing.
    Part(gun, "Body/Sling").SetActive(true);
    FinishBuild();
    EXPECT_EQ(Stored(), before);
}

// The argument of Refresh chooses the source: true applies the tree in memory, false reads the
// store again. The test gives the two opposite flags for Sling, so its state shows which one was
// used.
TEST_F(SavedBuildTest, RefreshAndRemove) {
    platform::SceneObject& gun = NewGun();
    SaveAndRestore& saver = Saver(gun);
    Part(gun, "Body/Sling").SetActive(false);
    saver.Save();
    Part(gun, "Body/Sling").SetActive(true);
    saver.Refresh(true); // the tree in memory
    EXPECT_FALSE(Part(gun, "Body/Sling").ActiveSelf());

    ASSERT_TRUE(
        PrefManager::SetString(Key, R"({"name": "Gun_test", "isEnabled": true, "childs": [{"name": "Body",
        "isEnabled": true, "childs": [{"name": "Sling", "isEnabled": true}]}]})"));
    saver.Refresh(true);
    EXPECT_FALSE(Part(gun, "Body/Sling").ActiveSelf()) << "memory only";
    saver.Refresh(false);
    EXPECT_TRUE(Part(gun, "Body/Sling").ActiveSelf());

    ASSERT_TRUE(SaveNode::RemoveTheObject("Gun_test"));
    EXPECT_FALSE(SaveNode::HasSaveObject("Gun_test"));
    // The restart checks that the removal itself was kept, and did not just hide the entry for the
    // current run.
    Restart();
    EXPECT_FALSE(SaveNode::HasSaveObject("Gun_test"));
}

TEST_F(SavedBuildTest, FactoriesComeFromTheResourceManager) {
    ResourceManager& manager = Need(ResourceManager::Instance());
    ASSERT_EQ(manager.SavePartFactories().size(), 1u);
    // A factory is looked up by the type of save part it makes, not by its own type, and an
    // unknown type gives null.
    EXPECT_NE(dynamic_cast<CamoSavePartFactory*>(manager.GetFactory(typeid(MaterialSavePart))), nullptr);
    EXPECT_EQ(manager.GetFactory(typeid(int)), nullptr);
    // The exception is caught by hand so that its text can be checked as well. The refused factory
    // must leave the list as it was, which the count after the block confirms.
    try {
        manager.AddSavePartFactory(std::make_shared<CamoSavePartFactory>());
        ADD_FAILURE() << "a second factory for the same type was taken";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Already Added!");
    }
    EXPECT_EQ(manager.SavePartFactories().size(), 1u);

    // Without factories a snapshot holds only names and flags.
    Restart();
    platform::SceneObject& gun = NewGun();
    EXPECT_TRUE(Saver(gun).FindSaveNode("Gun_test/Body/Stock")->saveParts.empty());

    // A factory list in content must name known kinds.
    EXPECT_THROW(engine->Instantiate(Inline(R"({"name": "R", "components": [{"type": "ResourceManager",
        "_savePartFactories": [{"type": "PaintSavePartFactory"}]}]})")),
                 platform::ContentError);
}

// A second manager gives way to the first, and its whole scene object goes with it, not only the
// component. The step is needed before looking for "Copy", while the reference taken at the start
// must remain the current instance.
TEST_F(SavedBuildTest, StateSaveManagerIsOneSurvivingManager) {
    StateSaveManager& manager = StateSaveManager::Instance();
    EXPECT_EQ(&StateSaveManager::Instance(), &manager);
    EXPECT_EQ(manager.Object().Name(), "StateSaveManager");
    engine->CreateObject("Copy").AddComponent<StateSaveManager>();
    Step();
    EXPECT_EQ(engine->Find("Copy"), nullptr);
    EXPECT_EQ(&StateSaveManager::Instance(), &manager);
}

} // namespace
