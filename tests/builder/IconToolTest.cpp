#include "builder/IconTool.h"

#include "builder/IconCreator.h"
#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/ImageServices.h"
#include "platform/SceneObject.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

TEST(IconToolOptionsTest, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string> arguments;
        const char* problem;
    } cases[] = {
        {{"--out", "/tmp/x.png"}, "--material is missing"},
        {{"--material", "CamoTiger"}, "--out is missing"},
        {{"--material", "CamoTiger", "--out", "/tmp/x.jpg"}, "must name a .png file"},
        {{"--material", "CamoTiger", "--out"}, "--out needs a value"},
        {{"--material", "CamoTiger", "--out", "x.png", "--scale", "0"}, "--scale must be"},
        {{"--material", "CamoTiger", "--out", "x.png", "--scale", "nan"}, "--scale must be"},
        {{"--material", "CamoTiger", "--out", "x.png", "--size", "99999"}, "--size must be"},
        {{"--material", "CamoTiger", "--out", "x.png", "--size", "12px"}, "--size must be"},
        {{"--colour", "red"}, "unknown argument '--colour'"},
    };
    for (const Case& test : cases) {
        IconToolOptions options;
        const auto problem = IconToolOptions::Parse(test.arguments, options);
        ASSERT_TRUE(problem) << test.problem;
        EXPECT_NE(problem->find(test.problem), std::string::npos) << *problem;
    }
    IconToolOptions options;
    const std::vector<std::string> good = {"--material", "CamoTiger", "--out",  "t.png",
                                           "--scale",    "2",         "--size", "64"};
    EXPECT_FALSE(IconToolOptions::Parse(good, options));
    EXPECT_EQ(options.scale, 2.f);
    EXPECT_EQ(options.size, 64);
}

class IconToolTest : public EngineTest {
protected:
    IconToolTest() { platform::UseSdlImageServices(*engine); }

    IconToolOptions Options(std::string material, std::filesystem::path file) {
        IconToolOptions options;
        options.material = std::move(material);
        options.out = std::move(file);
        options.size = 48;
        return options;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    platform::TemporaryFolder out{"armory-forge-icons"};
};

TEST_F(IconToolTest, WritesASquarePngOfTheMaterialsPattern) {
    MakeIcon(*engine, Options("CamoTiger", out.Path() / "tiger.png"));
    const platform::Image tiger = engine->Graphics().Services()->DecodePng(Read(out.Path() / "tiger.png"));
    ASSERT_EQ(tiger.width, 48);
    ASSERT_EQ(tiger.height, 48);
    MakeIcon(*engine, Options("Plain", out.Path() / "plain.png"));
    const platform::Image plain = engine->Graphics().Services()->DecodePng(Read(out.Path() / "plain.png"));
    // The camouflage shows its tints; the plain white sample is one colour.
    std::set<std::uint32_t> tigerColours, plainColours;
    for (std::size_t i = 0; i + 3 < tiger.rgba.size(); i += 4) {
        tigerColours.insert(tiger.rgba[i] << 16 | tiger.rgba[i + 1] << 8 | tiger.rgba[i + 2]);
        plainColours.insert(plain.rgba[i] << 16 | plain.rgba[i + 1] << 8 | plain.rgba[i + 2]);
        EXPECT_EQ(tiger.rgba[i + 3], 255) << "the sample fills the icon";
    }
    EXPECT_GT(tigerColours.size(), 8u);
    EXPECT_LE(plainColours.size(), 2u);
}

TEST_F(IconToolTest, ABadMaterialOrAnUnwritablePlaceIsAClearError) {
    struct Case {
        std::string material;
        std::filesystem::path file;
        std::string problem;
    } cases[] = {
        {"NoSuchCamo", out.Path() / "x.png", "no material named 'NoSuchCamo'"},
        {"../materials/CamoTiger", out.Path() / "x.png", "no material named"},
        {"CamoTiger", out.Path() / "missing" / "x.png", "there is no folder"},
        {"CamoTiger", out.Path(), "it is a folder"},
    };
    std::filesystem::create_directories(out.Path() / "folder.png");
    for (Case& test : cases) {
        if (test.file == out.Path()) test.file = out.Path() / "folder.png";
        try {
            MakeIcon(*engine, Options(test.material, test.file));
            ADD_FAILURE() << test.material << " to " << test.file << " was written";
        } catch (const platform::Error& error) {
            EXPECT_NE(std::string(error.what()).find(test.problem), std::string::npos) << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "x.png"));
}

TEST_F(IconToolTest, TheCaptureKeyWritesIntoTheDataFoldersScreenshots) {
    platform::SceneObject& studio = engine->Instantiate("Prefabs/IconCreator.json");
    IconCreate& tool = Need(studio.GetComponent<IconCreate>());
    tool._materialName = "CamoDigital";
    tool._iconName = "Digital";
    const std::filesystem::path written = tool.Capture();
    EXPECT_EQ(written, engine->Data().Root() / "Other/screenshots/Digital.png");
    EXPECT_EQ(Read(written).substr(1, 3), "PNG");
    tool._iconName = "../Digital";
    EXPECT_THROW(tool.Capture(), platform::Error) << "a name is not a path";
}

} // namespace
