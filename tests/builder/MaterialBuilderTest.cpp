/*
 * Tests the painting of a gun part: a swatch for each of four tints and a texture for the pattern,
 * where a selection changes the part's material at once and can then be saved or reverted. The
 * fixture puts a paint builder on the AK's stock and hands it the gun, the renderer and the sample
 * material itself. Tests select on the builder's colour and texture builds, read the outcome from
 * the live material and, for saved paint, write the build and restart. The last tests load a save
 * or palettes that name content which does not exist.
 */
#include "builder/MaterialBuilder.h"

#include "BuilderFixture.h"
#include "builder/PaintGroups.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

namespace {

// With the default empty id the item makes up its own from the colour; a given id wins over that.
std::shared_ptr<IColorItem> Swatch(glm::vec4 color, std::string id = "") {
    auto item = std::make_shared<ColorItem>();
    item->_color = color;
    item->_id = std::move(id);
    return item;
}

// Distance is measured over red, green and blue only, and a later swatch must be strictly nearer
// to win. The grey 0.5 is as far from black as from white and gives 0, while 0.6 gives 1. An empty
// palette gives 0 too, so the result is no proof that an entry exists.
TEST(PaintItemsTest, NearestColourIsTheFirstOfTheNearestByRedGreenBlue) {
    const std::vector<std::shared_ptr<IColorItem>> blackWhite = {Swatch({0, 0, 0, 1}), Swatch({1, 1, 1, 1})};
    struct Case {
        glm::vec4 color;
        std::vector<std::shared_ptr<IColorItem>> palette;
        int index;
    } cases[] = {
        {{0.4f, 0.4f, 0.4f, 1}, blackWhite, 0},
        {{0.5f, 0.5f, 0.5f, 1}, blackWhite, 0}, // equally near: the first
        {{0.6f, 0.6f, 0.6f, 0}, blackWhite, 1}, // alpha plays no part
        {{0.3f, 0.3f, 0.3f, 1}, {}, 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MaterialBuilder::NearestColorIndex(test.color, test.palette), test.index)
            << test.color.r << " among " << test.palette.size();
}

// Numbers are written in their short form, 1 and not 1.0. Alpha is left out of the Id, so two
// colours that differ only in alpha share one. An explicit _id takes precedence over both the
// colour and the texture's name, and with neither the Id is empty.
TEST(PaintItemsTest, ItemsWithoutAnIdAreNamedByTheirColourOrTexture) {
    EXPECT_EQ(Swatch({1, 0.5f, 0, 1})->Id(), "R:1G:0.5B:0");
    EXPECT_EQ(Swatch({1, 0, 0, 0.2f})->Id(), "R:1G:0B:0");
    EXPECT_EQ(Swatch({0.1f, 0.25f, 1, 1})->Id(), "R:0.1G:0.25B:1");
    EXPECT_EQ(Swatch({1, 0, 0, 1}, "swatch_red")->Id(), "swatch_red");
    TextureItem pattern;
    pattern._texture = std::make_shared<platform::Texture>("CamoTiger", platform::Image(1, 1));
    EXPECT_EQ(pattern.Id(), "CamoTiger");
    pattern._id = "pattern_tiger";
    EXPECT_EQ(pattern.Id(), "pattern_tiger");
    EXPECT_EQ(TextureItem{}.Id(), "");
}

// The AK's stock in woodland camouflage, with a paint builder as its material slot would set it up.
class MaterialBuilderTest : public BuilderTest {
protected:
    // Edits the gun's JSON before the gun is created, so the stock already wears the camouflage
    // when the builder first reads it.
    static void PaintableStock(nlohmann::json& gun) {
        SetMaterial(gun, "Body/Stock", "CamoWoodland");
        AddComponent(gun, "Body/Stock", {{"type", "MaterialBuilder"}, {"buildName", "Stock paint"}});
    }

    // Supplies what the builder needs from outside. Its builds are made on first use, so all three
    // have to be set before a test calls ColorBuilds or textureBuild.
    MaterialBuilder& PaintBuilder(platform::SceneObject& gun) {
        auto& builder = Need(Need(gun.Find("Body/Stock")).GetComponent<MaterialBuilder>());
        builder.SetExtra(gun.GetComponent<Gun>());
        builder.meshRenderer = &RendererOf(gun, "Body/Stock");
        builder.sampleMaterial = engine->Graphics().GetMaterial("CamoWoodland");
        return builder;
    }

    // Finds a swatch by Id so that tests do not depend on the order of the palette. It returns -1
    // when there is none; a test that indexes with the result relies on the swatch being in the
    // palette.
    static int IndexOf(const IColorBuild& build, const std::string& id) {
        for (std::size_t i = 0; i < build.colors().size(); ++i)
            if (build.colors()[i]->Id() == id) return static_cast<int>(i);
        return -1;
    }
    static int PatternIndex(const ITextureBuild& build, const std::string& id) {
        for (std::size_t i = 0; i < build.Textures().size(); ++i)
            if (build.Textures()[i]->Id() == id) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(MaterialBuilderTest, OffersTheFourTintsAndThePatternsStartingFromWhatThePartWears) {
    platform::SceneObject& gun = NewGun(PaintableStock);
    MaterialBuilder& builder = PaintBuilder(gun);
    const auto& colors = builder.ColorBuilds();
    ASSERT_EQ(colors.size(), 4u);
    // The two arrays run in parallel with the builds: build i paints tints[i] and starts on the
    // swatch woodland[i], which is taken from the worn material.
    const char* tints[] = {"_CamoBlackTint", "_CamoRedTint", "_CamoGreenTint", "_CamoBlueTint"};
    const char* woodland[] = {"swatch_charcoal", "swatch_bark", "swatch_fern", "swatch_straw"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(colors[i]->propertyName(), tints[i]);
        EXPECT_EQ(colors[i]->colors()[static_cast<std::size_t>(colors[i]->selected())]->Id(), woodland[i]);
    }
    MaterialBuilder::MyTextureBuild* patterns = builder.textureBuild();
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(patterns->PropertyName(), "_DetailTex1");
    // A lower bound, so patterns can be added to the content without touching this test.
    EXPECT_GE(patterns->Textures().size(), 4u);
    EXPECT_EQ(patterns->Textures()[static_cast<std::size_t>(patterns->Selected())]->Id(), "pattern_woodland");
    // Working out the start selections from the part does not count as a change.
    EXPECT_FALSE(builder.Dirty());
}

TEST_F(MaterialBuilderTest, PaintingChangesThePartAtOnceAndRevertPutsTheConfirmedPaintBack) {
    platform::SceneObject& gun = NewGun(PaintableStock);
    MaterialBuilder& builder = PaintBuilder(gun);
    MaterialBuilder::ColorBuild& black = *builder.ColorBuilds()[0];
    MaterialBuilder::MyTextureBuild& patterns = *builder.textureBuild();
    std::vector<int> changes;
    platform::Subscription changed(black.OnSelectionChanged(), [&](int index) { changes.push_back(index); });
    // A copy taken before painting, since the material itself is about to change and the revert
    // below has to be compared with the old tint.
    const glm::vec4 woodland = MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint");

    const int navy = IndexOf(black, "swatch_navy");
    black.SetSelected(navy);
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), black.colors()[navy]->color());
    EXPECT_TRUE(builder.Dirty());
    // The same swatch again paints again, without a change to report.
    MaterialOf(gun, "Body/Stock").SetColor("_CamoBlackTint", glm::vec4(1));
    // The material was set to white behind the builder's back, so the colour can only return if
    // selecting the same index paints again. The list of changes still holds a single entry,
    // because the index did not move.
    black.SetSelected(navy);
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), black.colors()[navy]->color());
    EXPECT_EQ(changes, std::vector<int>{navy});
    EXPECT_EQ(MaterialOf(gun, "Body/Grip").GetColor("_CamoBlackTint"), glm::vec4(0))
        << "only this part is painted";

    patterns.SetSelected(PatternIndex(patterns, "pattern_tiger"));
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetTexture("_DetailTex1")->Name(), "CamoTiger");

    // One call takes back both the tint and the pattern, though they belong to different builds.
    builder.Revert();
    EXPECT_FALSE(builder.Dirty());
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), woodland);
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetTexture("_DetailTex1")->Name(), "CamoWoodland");
    // A revert is reported through the same event, with the confirmed index, so a listener that
    // shows the selection can follow it.
    EXPECT_EQ(changes.back(), black.ConfirmedSelected());

    // Saved, the new paint is the confirmed one: reverting keeps it.
    black.SetSelected(navy);
    // From here on the confirmed selection is navy, and that is what the next revert goes back to
    // in place of woodland.
    builder.Save();
    EXPECT_FALSE(builder.Dirty());
    builder.Revert();
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), black.colors()[navy]->color());
}

// Uses a list of its own with tiger at index 0 and an entry without texture at index 1, while the
// stock wears woodland, which is not listed.
TEST_F(MaterialBuilderTest, APatternEntryWithoutTextureKeepsThePatternAndAnUnlistedPatternReadsAsNone) {
    platform::SceneObject& gun = NewGun(PaintableStock);
    MaterialBuilder& builder = PaintBuilder(gun);
    auto patterns = std::make_shared<PropertyAndTextureGroupScriptable>();
    patterns->_propertyAndTextureGroup.propertyName = "_DetailTex1";
    for (const char* texture : {"CamoTiger", ""}) {
        auto item = std::make_shared<TextureItem>();
        item->_texture = *texture ? engine->Graphics().GetTexture(texture) : nullptr;
        patterns->_propertyAndTextureGroup.textures.push_back(item);
    }
    // Has to be assigned before textureBuild is called below, because the build is made from the
    // list on its first use.
    builder.propertyAndTextureGroupScriptable = patterns;
    MaterialBuilder::MyTextureBuild& build = *builder.textureBuild();
    EXPECT_EQ(build.Selected(), 0) << "the variant's own pattern is not listed: the first";

    build.RefreshSelection();
    // The two ways of finding the selection differ. A new build falls back to index 0 for an
    // unlisted pattern, while a refresh gives -1, so code that indexes with Selected() must allow
    // for that.
    EXPECT_EQ(build.Selected(), -1) << "woodland is not in this list";
    build.SetSelected(0);
    // Tiger is put on first so that the effect of the empty entry can be seen: the selection moves
    // to 1 but the part keeps tiger, and the index alone no longer tells what the part wears.
    build.SetSelected(1);
    EXPECT_EQ(build.Selected(), 1);
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetTexture("_DetailTex1")->Name(), "CamoTiger");
    // With no texture on the material, the refresh has an exact match in the entry without texture
    // and gives 1 instead of -1.
    MaterialOf(gun, "Body/Stock").SetTexture("_DetailTex1", nullptr);
    build.RefreshSelection();
    EXPECT_EQ(build.Selected(), 1) << "the entry without texture stands for a plain part";
}

// The gun is taken away before the builds are first asked for. The empty result is not remembered:
// once the gun is set, the next call makes the builds.
TEST_F(MaterialBuilderTest, WithoutItsGunABuilderOffersNothing) {
    platform::SceneObject& gun = NewGun(PaintableStock);
    MaterialBuilder& builder = PaintBuilder(gun);
    builder.SetExtra(nullptr);
    EXPECT_TRUE(builder.ColorBuilds().empty());
    EXPECT_EQ(builder.textureBuild(), nullptr);
    EXPECT_FALSE(builder.Dirty());
    builder.SetExtra(gun.GetComponent<Gun>());
    EXPECT_EQ(builder.ColorBuilds().size(), 4u) << "made on the first use with the gun";
}

TEST_F(MaterialBuilderTest, APaintJobComesBackAfterARestart) {
    platform::SceneObject& gun = NewGun(PaintableStock);
    MaterialBuilder& builder = PaintBuilder(gun);
    std::vector<glm::vec4> painted;
    for (const auto& build : builder.ColorBuilds()) {
        // The last swatch is easy to work out again after the restart, when the builds are new
        // objects.
        build->SetSelected(static_cast<int>(build->colors().size()) - 1);
        // The colours are copied by value, since the builder and its palettes belong to the gun
        // that the restart replaces.
        painted.push_back(build->colors().back()->color());
    }
    builder.textureBuild()->SetSelected(PatternIndex(*builder.textureBuild(), "pattern_digital"));
    // Save confirms the selections in the builder, and WriteBuild stores the build that the
    // restarted game loads.
    builder.Save();
    WriteBuild();

    platform::SceneObject& again = RestartWithGun(PaintableStock);
    platform::Material& stock = MaterialOf(again, "Body/Stock");
    // The new paint builder has not been prepared yet, so these colours come from loading the
    // build and not from a selection.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(stock.GetColor(platform::Material::CamoTints[i]), painted[i]) << i;
    EXPECT_EQ(stock.GetTexture("_DetailTex1")->Name(), "CamoDigital");
    // The explorer reads the choices back from the part.
    MaterialBuilder& next = PaintBuilder(again);
    // Each tint on the part is now exactly a palette colour, so looking it up gives back the index
    // that was chosen.
    next.Refresh();
    for (const auto& build : next.ColorBuilds())
        EXPECT_EQ(build->selected(), static_cast<int>(build->colors().size()) - 1) << build->propertyName();
    EXPECT_EQ(
        next.textureBuild()->Textures()[static_cast<std::size_t>(next.textureBuild()->Selected())]->Id(),
        "pattern_digital");
}

TEST_F(MaterialBuilderTest, ASavedMaterialTheGameNoLongerHasLoadsTheDefaultAndIsReported) {
    platform::SceneObject& gun = NewGun(PaintableStock);
    MaterialBuilder& builder = PaintBuilder(gun);
    builder.ColorBuilds()[0]->SetSelected(0);
    builder.Save();
    // A second change in another part of the gun, used at the end to show that one unknown
    // material does not discard the whole save.
    Need(gun.Find("Body/Grip")).SetActive(false);
    WriteBuild();
    // A later version of the game dropped the stock's camouflage and a pattern.
    std::string saved = PrefManager::GetString("save_objectGun_ak47");
    // The quotes are part of the search, so only the complete name matches, and only its first
    // occurrence is replaced. If the name were not in the save, find would give npos and replace
    // would throw std::out_of_range.
    for (auto [from, to] : {std::pair{"\"CamoWoodland\"", "\"RetiredCamo\""}})
        saved.replace(saved.find(from), std::string(from).size(), to);
    ASSERT_TRUE(PrefManager::SetString("save_objectGun_ak47", saved));

    platform::SceneObject& again = RestartWithGun(PaintableStock);
    EXPECT_EQ(RendererOf(again, "Body/Stock").SharedMaterial()->Name(), "CamoWoodland")
        << "the template's own";
    // The stock would wear CamoWoodland even if the retired name had never been read, so this
    // check is what shows that the loader met it.
    EXPECT_NE(LogText().find("RetiredCamo"), std::string::npos);
    EXPECT_FALSE(Need(again.Find("Body/Grip")).ActiveSelf()) << "the rest of the build is kept";
}

// Each case is a component with one fault in its content, and the problem is a piece of text the
// message must contain to lead an author to the spot. Everything has to surface as a ContentError
// while the gun is being created, not later when the palette is first used.
TEST_F(MaterialBuilderTest, BadPaletteContentNamesTheFileAndThePlace) {
    struct Case {
        const char* what;
        nlohmann::json builder;
        const char* problem;
    } cases[] = {
        {"a missing palette file", {{"colorPropertyGroup", "palettes/NoSuchPalette.json"}}, "no asset file"},
        {"an asset of another kind",
         {{"colorPropertyGroup", "palettes/CamoPatterns.json"}},
         "ColorPropertyGroup"},
        {"an unknown texture",
         {{"propertyAndTextureGroupScriptable",
           {{"type", "PropertyAndTextureGroupScriptable"},
            {"_propertyAndTextureGroup",
             {{"_propertyName", "_DetailTex1"}, {"__textures", {{{"_texture", "NoSuchCamo"}}}}}}}}},
         "NoSuchCamo"},
        {"a swatch without its colour",
         {{"colorPropertyGroup",
           {{"type", "ColorPropertyGroup"},
            {"_colorProperties",
             {{{"propertyName", "_CamoRedTint"},
               {"colorSwatches", {{"type", "ColorSwatchGroup"}, {"_colors", {{{"_name", "Red"}}}}}}}}}}}},
         "_color"},
    };
    for (const Case& test : cases) {
        // Copied because the cases are const and the component type still has to be added.
        nlohmann::json component = test.builder;
        component["type"] = "MaterialBuilder";
        try {
            NewGun([&](nlohmann::json& gun) { AddComponent(gun, "Body/Stock", component); });
            ADD_FAILURE() << test.what << " was accepted";
        } catch (const platform::ContentError& error) {
            // Only ContentError is caught; an exception of another type would leave the loop and
            // fail the test.
            EXPECT_NE(std::string(error.what()).find(test.problem), std::string::npos)
                << test.what << ": " << error.what();
        }
    }
}

} // namespace
