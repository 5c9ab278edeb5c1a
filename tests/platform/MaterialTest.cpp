/*
 * Checks materials from the colour arithmetic up to the renderers that use them. The first tests
 * work without an engine: they mix camouflage tints by hand-made texels and a tiny pattern, and
 * follow a material's serial and its copies. The rest run in the engine fixture. They load the
 * materials of the content directory, instantiate small JSON objects with one deliberate mistake
 * each, and check that renderers share a library material until one asks for its own.
 */
#include "platform/Material.h"

#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/Shading.h"
#include "platform/ShapeRenderer.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

// Compares all four channels at once by distance, so small rounding passes. The label names the
// case, as the line reported is the one in here.
void ExpectNear(glm::vec4 actual, glm::vec4 expected, const std::string& where) {
    EXPECT_LE(glm::distance(actual, expected), 1e-4f) << where << ": got " << glm::to_string(actual) << ", expected "
                                                      << glm::to_string(expected);
}

// Makes a template from JSON text in the test, so a case needs no file. Malformed JSON already
// throws in parse, before the engine sees it.
ObjectTemplate Inline(const std::string& text) {
    return {std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)), "material_test.json", ""};
}

TEST(CamoWeights, EachChannelCallsItsTintAndBlackIsWhatTheyLeave) {
    struct Case {
        glm::vec3 texel;
        glm::vec4 weights; // black, red, green, blue
    };
    // Black gets what the three channels leave of one: for (0.2, 0.3, 0.1) that is 1 - 0.6 = 0.4.
    // A sum above one is divided out, so (1, 1, 1) gives a third to each tint and nothing to
    // black. Clamping has to come before the sum: (2, -1, 0) becomes (1, 0, 0), while unclamped it
    // adds up to 1 and would pass as it is.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {1, 0, 0, 0}},
        {{1, 0, 0}, {0, 1, 0, 0}},
        {{0, 1, 0}, {0, 0, 1, 0}},
        {{0, 0, 1}, {0, 0, 0, 1}},
        {{0.5f, 0.5f, 0}, {0, 0.5f, 0.5f, 0}},       // an edge between red and green patches
        {{0.25f, 0, 0}, {0.75f, 0.25f, 0, 0}},       // an edge between black and red
        {{0.2f, 0.3f, 0.1f}, {0.4f, 0.2f, 0.3f, 0.1f}},
        {{1, 1, 1}, {0, 1.f / 3, 1.f / 3, 1.f / 3}}, // more than all: scaled back to one
        {{2, -1, 0}, {0, 1, 0, 0}},                  // out of range: clamped first
    };
    for (const Case& c : cases) ExpectNear(CamoWeights(c.texel), c.weights, glm::to_string(c.texel));
}

TEST(CamoMaterial, MixesTheTintsByThePatternAndRepeatsIt) {
    Material camo("Camo", MaterialShader::Camo);
    const glm::vec4 black(0.1f, 0.1f, 0.1f, 1), red(0.6f, 0.4f, 0.2f, 1), green(0.3f, 0.5f, 0.2f, 1), blue(0.8f, 0.8f, 0.6f, 1);
    camo.SetColor("_CamoBlackTint", black);
    camo.SetColor("_CamoRedTint", red);
    camo.SetColor("_CamoGreenTint", green);
    camo.SetColor("_CamoBlueTint", blue);
    // The material's main colour multiplies the mix; with half alpha here, it must show in the
    // result's alpha and leave the tints alone.
    camo.SetColor(glm::vec4(1, 1, 1, 0.5f));
    // The channels add up to one, so black has no share. Red comes out as 0.25 * 0.6 + 0.75 * 0.3
    // = 0.375, and alpha as 0.5.
    ExpectNear(MixCamo(camo, {0.25f, 0.75f, 0}), (0.25f * red + 0.75f * green) * glm::vec4(1, 1, 1, 0.5f), "mixed texel");

    // Without a pattern the black tint covers everything.
    ExpectNear(SurfaceColor(camo, {3, 4}), black * glm::vec4(1, 1, 1, 0.5f), "no pattern");

    // A 2 x 2 pattern, top row red and green, bottom row blue and black, spread over 2 units.
    Image pattern(2, 2);
    pattern.Set(0, 0, {255, 0, 0, 255});
    pattern.Set(1, 0, {0, 255, 0, 255});
    pattern.Set(0, 1, {0, 0, 255, 255});
    pattern.Set(1, 1, {0, 0, 0, 255});
    camo.SetTexture("_DetailTex1", std::make_shared<Texture>("Pattern", pattern));
    // Two texels over 2 units make each texel 1 unit wide, which puts the centres at 0.5 and 1.5.
    camo.SetFloat("_DetailScale", 2);
    // Back to opaque white, so the results below can be compared with the bare tints.
    camo.SetColor(glm::vec4(1.f));
    // Texel centres sit half a texel in: (0.5, -0.5) is the top-left texel, y going down the picture.
    ExpectNear(SurfaceColor(camo, {0.5f, -0.5f}), red, "top left");
    ExpectNear(SurfaceColor(camo, {1.5f, -0.5f}), green, "top right");
    ExpectNear(SurfaceColor(camo, {0.5f, -1.5f}), blue, "bottom left");
    ExpectNear(SurfaceColor(camo, {1.5f, -1.5f}), black, "bottom right");
    // The point is (6.5, -11.5). Taking off three widths and five heights of 2 units leads back to
    // (0.5, -1.5), the bottom left texel.
    ExpectNear(SurfaceColor(camo, {0.5f + 2 * 3, -1.5f - 2 * 5}), blue, "a few repeats further");
    // x = 1 lies halfway between the centres at 0.5 and 1.5, so the red and green texels blend in
    // equal parts.
    ExpectNear(SurfaceColor(camo, {1.f, -0.5f}), 0.5f * red + 0.5f * green, "between two texels");
}

TEST(Material, AChangedPropertyGivesANewSerialAndMissingOnesReadEmpty) {
    // A new material already knows _Color and _MainTex without either being set, but none of the
    // camouflage properties.
    Material metal("GunMetal");
    EXPECT_TRUE(metal.HasProperty("_Color"));
    EXPECT_TRUE(metal.HasTexture("_MainTex"));
    EXPECT_FALSE(metal.HasProperty("_CamoRedTint"));
    // Reading a missing property gives zero or null and does not throw, so HasProperty is the way
    // to tell it from a colour that is set to zero.
    EXPECT_EQ(metal.GetColor("_CamoRedTint"), glm::vec4(0.f));
    EXPECT_EQ(metal.GetTexture("_DetailTex1"), nullptr);

    // The serial is how a change can be noticed without comparing properties, so setting one must
    // replace it.
    const std::uint64_t before = metal.Serial();
    metal.SetColor("_CamoRedTint", {1, 0, 0, 1});
    EXPECT_TRUE(metal.HasColor("_CamoRedTint"));
    EXPECT_NE(metal.Serial(), before);

    const auto copy = metal.Clone("GunMetal (Instance)");
    EXPECT_EQ(copy->GetColor("_CamoRedTint"), glm::vec4(1, 0, 0, 1));
    // The copy has equal properties but a serial of its own, so the two cannot be taken for one
    // another.
    EXPECT_NE(copy->Serial(), metal.Serial());
}

class MaterialLibraryTest : public EngineTest {};

TEST_F(MaterialLibraryTest, EveryMaterialInContentLoadsWithItsTextures) {
    Graphics& graphics = engine->Graphics();
    std::size_t count = 0;
    // Walks the directory itself, so a newly added material is checked without a change here. The
    // file's stem serves as the name to load.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(AF_TEST_CONTENT_DIR) / "materials")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::shared_ptr<Material> material;
        ASSERT_NO_THROW(material = graphics.GetMaterial(name));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->Name(), name);
        // Compares the pointers: the second request must give the very same material, not an equal
        // one.
        EXPECT_EQ(graphics.GetMaterial(name), material) << "loaded once and shared";
        for (const std::string& property : material->TexturePropertyNames())
            if (const auto& texture = material->GetTexture(property)) {
                // A property may be there without a texture and is then skipped. One that has a
                // texture must know the file it came from.
                EXPECT_FALSE(texture->SourceFile().empty());
            }
        ++count;
    }
    // Guards against a wrong or empty directory, with which the loop above would pass without
    // checking anything.
    EXPECT_GE(count, 4u);

    const auto camo = graphics.GetMaterial("CamoWoodland");
    ASSERT_NE(camo, nullptr);
    EXPECT_EQ(camo->Shader(), MaterialShader::Camo);
    for (const char* tint : Material::CamoTints) EXPECT_TRUE(camo->HasColor(tint)) << tint;
    ASSERT_NE(camo->GetTexture("_DetailTex1"), nullptr);
    EXPECT_EQ(camo->GetTexture("_DetailTex1")->Name(), "CamoWoodland");
    // An unknown name gives null rather than an error. The same goes for a name that leads out of
    // the materials directory.
    EXPECT_EQ(graphics.GetMaterial("NoSuchMaterial"), nullptr);
    EXPECT_EQ(graphics.GetMaterial("../scenes/Loading"), nullptr);
    EXPECT_EQ(graphics.GetTexture("NoSuchTexture"), nullptr);
}

TEST_F(MaterialLibraryTest, BadMaterialsNameTheFieldAndTheProblem) {
    // The definition is JSON put in as the renderer's material. The pointer is relative to that
    // component, and the problem is a part of the message, so the rest of the wording may change.
    struct Case {
        const char* definition;
        const char* pointer;
        const char* problem;
    };
    // Each entry has one mistake, so it is clear which field the error must point to. A missing
    // name is reported at the place where it should stand, and "#12345" fails for having five
    // digits.
    const std::vector<Case> cases = {
        {R"([])", "/material", "expected a material"},
        {R"({"colors": {}})", "/material/name", "needs a name"},
        {R"({"name": "Gun Metal"})", "/material/name", "no spaces"},
        {R"({"name": "M", "shader": "glass"})", "/material/shader", "standard, camo"},
        {R"({"name": "M", "finish": "chrome"})", "/material/finish", "flat, metal, wood, polymer"},
        {R"({"name": "M", "colour": {}})", "/material/colour", "unknown field"},
        {R"({"name": "M", "colors": {"_Color": "#12345"}})", "/material/colors/_Color", "expected a colour"},
        {R"({"name": "M", "floats": {"_DetailScale": "2"}})", "/material/floats/_DetailScale", "expected a number"},
        {R"({"name": "M", "textures": {"_MainTex": "NoSuchTexture"}})", "/material/textures/_MainTex", "no texture 'NoSuchTexture'"},
    };
    for (const Case& c : cases) {
        const std::string node = std::string(R"({"name": "Part", "components": [{"type": "ShapeRenderer", "shape": "circle", "radius": 1, "material": )") +
                                 c.definition + "}]}";
        try {
            engine->Instantiate(Inline(node));
            // Reached only when Instantiate returns, that is, when the bad material was taken;
            // without it such a case would pass in silence.
            ADD_FAILURE() << "accepted " << c.definition;
        } catch (const ContentError& error) {
            // The renderer is the first component of the object, hence the fixed start of the
            // path.
            EXPECT_EQ(error.Pointer(), std::string("/components/0") + c.pointer) << error.what();
            EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
        }
    }
}

TEST_F(MaterialLibraryTest, RenderersShareLibraryMaterialsUntilOneTakesItsOwn) {
    SceneObject& gun = engine->Instantiate(Inline(R"({"name": "Gun", "children": [
        {"name": "Stock", "components": [{"type": "ShapeRenderer", "shape": "roundedRectangle", "size": [2, 0.5],
                                          "material": "CamoWoodland"}]},
        {"name": "Grip", "components": [{"type": "ShapeRenderer", "shape": "roundedRectangle", "size": [0.4, 1],
                                         "material": "CamoWoodland"}]}]})"));
    auto& stock = *gun.Find("Stock")->GetComponent<ShapeRenderer>();
    auto& grip = *gun.Find("Grip")->GetComponent<ShapeRenderer>();
    const auto library = engine->Graphics().GetMaterial("CamoWoodland");
    EXPECT_EQ(stock.SharedMaterial(), library);
    EXPECT_EQ(grip.SharedMaterial(), library);

    // The first call to Material makes the renderer a copy and puts it in place of the shared one,
    // which is why SharedMaterial returns the copy below.
    const auto own = stock.Material();
    ASSERT_NE(own, library);
    EXPECT_EQ(own->Name(), "CamoWoodland (Instance)");
    EXPECT_EQ(stock.Material(), own) << "copied once";
    EXPECT_EQ(stock.SharedMaterial(), own);
    // The copy is shallow for textures: both materials point to the same pattern, so a copy does
    // not double the image.
    EXPECT_EQ(own->GetTexture("_DetailTex1"), library->GetTexture("_DetailTex1")) << "the copy shares the pattern";

    // A change to the copy must reach neither the library's material nor the other renderer that
    // uses it.
    own->SetColor("_CamoRedTint", {1, 0, 0, 1});
    EXPECT_NE(library->GetColor("_CamoRedTint"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(grip.SharedMaterial(), library);

    stock.SetSharedMaterial(library);
    EXPECT_FALSE(stock.HasOwnMaterial());
    // own still holds the earlier copy, so the new one cannot happen to get the same address and
    // the comparison is sound.
    EXPECT_NE(stock.Material(), own) << "a new copy of the shared one";
}

TEST_F(MaterialLibraryTest, ShapesAreCheckedWhenTheyLoad) {
    struct Case {
        const char* fields;
        const char* pointer;
        const char* problem;
    };
    // The first polygon crosses itself: its edge from (0, 0) to (1, 1) meets the one from (1, 0)
    // to (0, 1) in the middle. The second has three points on one line, which do not count as
    // three corners. A radius is known for a circle but not for a rounded rectangle, so the
    // allowed fields depend on the shape.
    const std::vector<Case> cases = {
        {R"("radius": 1)", "/shape", "missing required field"},
        {R"("shape": "star")", "/shape", "polygon, roundedRectangle, circle"},
        {R"("shape": "polygon", "points": [[0, 0], [1, 1], [1, 0], [0, 1]])", "/points", "cross"},
        {R"("shape": "polygon", "points": [[0, 0], [1, 1], [2, 2]])", "/points", "at least 3"},
        {R"("shape": "roundedRectangle", "size": [1, 0])", "/size", "greater than 0"},
        {R"("shape": "roundedRectangle", "size": [1, 1], "radius": 0.2)", "/radius", "unknown field"},
        {R"("shape": "circle", "radius": 1, "material": "NoSuchMaterial")", "/material", "no material 'NoSuchMaterial'"},
        {R"("shape": "circle", "radius": 1, "material": 3)", "/material", "a material name or an inline material"},
        {R"("shape": "circle", "radius": 1, "front": 1)", "/front", "true or false"},
    };
    for (const Case& c : cases) {
        const std::string node = std::string(R"({"name": "Part", "components": [{"type": "ShapeRenderer", )") + c.fields + "}]}";
        // Shapes share the triangles of equal corners; a bad shape fails again the second time.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                engine->Instantiate(Inline(node));
                ADD_FAILURE() << "accepted " << c.fields;
            } catch (const ContentError& error) {
                EXPECT_EQ(error.Pointer(), std::string("/components/0") + c.pointer) << error.what();
                EXPECT_NE(error.Problem().find(c.problem), std::string::npos) << error.what();
            }
        }
    }
}

} // namespace
} // namespace platform
