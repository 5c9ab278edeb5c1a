// The pictures on the part browser's tiles, drawn from the parts of each gun on the simulator's bench: every
// alternative of a slot gets a picture of its own, the part is in it, it is drawn once, and a part that
// cannot be drawn gets the plain stand-in tile with one warning naming the gun and the item.
#include "builder/PartIcons.h"

#include "builder/BuildItemGoType.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/MaterialTypePartBuilder.h"
#include "gun/Gun.h"
#include "gun/GunBenchFixture.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"
#include "platform/Texture.h"
#include "support/Need.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The pixels of a square around the picture's centre (`reach` of the size either way) that are not
// see-through.
int OpaqueInTheMiddle(const platform::Image& picture, float reach = 0.25f) {
    int opaque = 0;
    const int x0 = static_cast<int>(picture.width * (0.5f - reach)),
              x1 = static_cast<int>(picture.width * (0.5f + reach));
    const int y0 = static_cast<int>(picture.height * (0.5f - reach)),
              y1 = static_cast<int>(picture.height * (0.5f + reach));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) opaque += picture.At(x, y).a > 0;
    return opaque;
}

// How far the part reaches across its tile, the longer way: framed, it nearly fills it.
float Span(const platform::Image& picture) {
    int low = picture.width, high = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y).a > 0) {
                low = std::min(low, x), high = std::max(high, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (high < 0) return 0;
    return std::max(static_cast<float>(high - low + 1) / picture.width,
                    static_cast<float>(bottom - top + 1) / picture.height);
}

class PartIconsTest : public GunBenchTest, public ::testing::WithParamInterface<std::string> {
protected:
    PartIconsTest() : GunBenchTest(GetParam()) { PutOnBench(); }
};

// Each slot's alternatives as the slot lists them, with their pictures.
void ExpectDistinct(const std::string& slot, const std::vector<std::string>& names,
                    const std::vector<std::shared_ptr<platform::Texture>>& icons) {
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(slot + ": " + names[i]);
        ASSERT_NE(icons[i], nullptr);
        EXPECT_NE(icons[i], PartIcon::Fallback()) << "the part could not be drawn";
        EXPECT_EQ(icons[i]->Pixels().width, PartIcon::Size.x);
        EXPECT_EQ(icons[i]->Pixels().height, PartIcon::Size.y) << "square, as the tiles are";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(icons[i]->Pixels().rgba, icons[j]->Pixels().rgba) << "the same picture as " << names[j];
    }
}

TEST_P(PartIconsTest, EveryAlternativeShowsItsOwnPartOnceDrawn) {
    ::Gun& gun = Need(Gun().GetComponent<::Gun>());
    const std::vector<GoTypePartBuilder*> slots = Gun().GetComponents<GoTypePartBuilder>();
    ASSERT_FALSE(slots.empty());
    for (GoTypePartBuilder* slot : slots) {
        std::vector<std::string> names;
        std::vector<std::shared_ptr<platform::Texture>> icons;
        for (const auto& item : slot->_buildItemGoTypes) {
            names.push_back(item->Name());
            icons.push_back(item->Icon());
            if (!icons.back()) continue;
            EXPECT_GT(Span(icons.back()->Pixels()), 0.75f) << item->Name() << ": the part is framed";
            EXPECT_EQ(item->Icon(), icons.back()) << "drawn once";
        }
        ExpectDistinct(slot->buildName, names, icons);
        // The browser's tiles ask the slot's views of the items.
        slot->SetExtra(&gun);
        slot->Init();
        for (std::size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(Need(slot->GetItem(static_cast<int>(i))).Icon(), icons[i]) << names[i];
    }
    for (MaterialTypePartBuilder* paint : Gun().GetComponents<MaterialTypePartBuilder>()) {
        paint->SetExtra(&gun);
        paint->Init();
        platform::Renderer& part = Need(paint->meshRenderer.Get());
        const std::shared_ptr<platform::Material> own = part.SharedMaterial();
        std::vector<std::string> names;
        std::vector<std::shared_ptr<platform::Texture>> icons;
        for (const BuildItemMaterialType& item : paint->MaterialTypes()) {
            names.push_back(item.Name());
            icons.push_back(item.Icon());
            EXPECT_EQ(item.Icon(), icons.back()) << "drawn once";
        }
        ExpectDistinct(paint->buildName, names, icons);
        for (std::size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(Need(paint->GetItem(static_cast<int>(i))).Icon(), icons[i]) << names[i];
        EXPECT_EQ(part.SharedMaterial(), own) << "the gun keeps its own paint";
    }
}

INSTANTIATE_TEST_SUITE_P(Guns, PartIconsTest,
                         ::testing::Values("ak47", "american-rifle", "m249", "pistol", "rpg", "shotgun",
                                           "sniper", "revolver"),
                         [](const auto& test) {
                             std::string name = test.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

class RiflePartIconTest : public GunBenchTest {
protected:
    RiflePartIconTest() : GunBenchTest("ak47") { PutOnBench(); }
};

TEST_F(RiflePartIconTest, AStockOffTheGunIsDrawnInTheMiddleOfItsTile) {
    platform::SceneObject& skeleton = Need(Gun().Find("Body/SkeletonStock"));
    ASSERT_FALSE(skeleton.ActiveSelf()) << "not the stock on the gun";
    const std::shared_ptr<platform::Texture> icon = Need(skeleton.GetComponent<BuildItemGoType>()).Icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_GT(OpaqueInTheMiddle(icon->Pixels(), 0.1f), 0);
    EXPECT_EQ(OpaqueInTheMiddle(icon->Pixels(), 0.5f), OpaqueInTheMiddle(icon->Pixels(), 0.45f))
        << "a margin all round";
    EXPECT_FALSE(skeleton.ActiveSelf()) << "drawing it does not put it on the gun";
}

TEST_F(RiflePartIconTest, APartThatDrawsNothingGetsThePlainTileAndOneWarning) {
    // An alternative with nothing to draw on it.
    platform::SceneObject& empty = engine->Instantiate(platform::ObjectTemplate{
        std::make_shared<const nlohmann::json>(nlohmann::json{
            {"name", "Gun_bare"},
            {"children", {{{"name", "Nothing"}, {"components", {{{"type", "BuildItemGoType"}}}}}}}}),
        "bare.json", ""});
    BuildItemGoType& item = Need(Need(empty.Find("Nothing")).GetComponent<BuildItemGoType>());
    EXPECT_EQ(item.Icon(), PartIcon::Fallback());
    EXPECT_EQ(item.Icon(), PartIcon::Fallback());
    int warnings = 0;
    for (const auto& entry : engine->Log().Entries())
        warnings += entry.message.find("No icon for Gun_bare part \"Nothing\"") != std::string::npos;
    EXPECT_EQ(warnings, 1) << LogText();

    // A drawing that fails is reported the same way.
    PartIcon broken;
    EXPECT_EQ(
        broken.Get("Gun_bare", "Broken",
                   [](const platform::Camera&) -> platform::Image { throw std::runtime_error("no shape"); }),
        PartIcon::Fallback());
    EXPECT_NE(LogText().find("No icon for Gun_bare part \"Broken\": no shape"), std::string::npos);
}

} // namespace
