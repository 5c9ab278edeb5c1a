/*
 * Feeds small helper functions fixed inputs and compares the results with worked-out answers. The
 * plain cases need no engine and share no state. The last two run on the engine fixture through an
 * alias, because they need named objects in a hierarchy or a random sequence that can be started
 * again.
 */
#include "core/CommonExtension.h"
#include "core/ExtensionsUtils.h"
#include "core/TransformDirection.h"
#include "core/Utils.h"
#include "core/VectorExtensions.h"

#include "support/EngineFixture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <list>
#include <set>
#include <stdexcept>
#include <vector>

using namespace std::chrono;

namespace {

TEST(TransformDirectionTest, EachDirectionHasItsUnitAxis) {
    const std::pair<TransformDirection, glm::vec3> axes[] = {
        {TransformDirection::Up, {0, 1, 0}},      {TransformDirection::Down, {0, -1, 0}},
        {TransformDirection::Left, {-1, 0, 0}},   {TransformDirection::Right, {1, 0, 0}},
        {TransformDirection::Forward, {0, 0, 1}}, {TransformDirection::Backward, {0, 0, -1}},
    };
    for (const auto& [direction, axis] : axes) EXPECT_EQ(ExtensionScript::ToVector(direction), axis);
    // Six directions are listed above, and 6 is none of them, so the lookup must throw instead of
    // returning some axis.
    EXPECT_THROW(ExtensionScript::ToVector(static_cast<TransformDirection>(6)), std::out_of_range);
}

TEST(ExtensionsUtilsTest, FindMinIndexKeepsTheFirstOfEqualMinima) {
    // {3, 1, 1} gives 1 because a later equal value does not replace the first. An empty sequence
    // also gives 0, so callers must check for emptiness before indexing.
    const std::pair<std::vector<int>, std::size_t> cases[] = {
        {{3, 1, 1}, 1}, {{}, 0}, {{7}, 0}, {{5, 4, 3}, 2}, {{2, 2, 2}, 0}};
    for (const auto& [values, expected] : cases)
        EXPECT_EQ(ExtensionsUtils::FindMinIndex(values, [](int v) { return v; }), expected);
    // A list has no random access, so the search may rely on iteration only; the first 0.25 is at
    // index 3.
    const std::list<float> distances{2.5f, 0.5f, 4.f, 0.25f, 0.25f};
    EXPECT_EQ(ExtensionsUtils::FindMinIndex(distances, [](float d) { return d; }), 3u);
}

TEST(ExtensionsUtilsTest, WeekdaysRunFromMondayOneToSundaySeven) {
    // 1 January 2024 was a Monday, so the day of the month equals the expected weekday number.
    for (int day = 1; day <= 7; ++day) EXPECT_EQ(ExtensionsUtils::ToWeekOfDay(2024y / January / day), day);
    EXPECT_EQ(ExtensionsUtils::ToWeekOfDay(sys_days(2024y / March / 3)), 7);
}

TEST(UtilsTest, AnglesReduceIntoZeroToThreeSixty) {
    // Negative angles wrap upwards: -370 leaves -10 after whole turns, then 350. Full turns give
    // 0, not 360.
    for (auto [angle, reduced] : {std::pair{0.f, 0.f}, {370.f, 10.f}, {-10.f, 350.f}, {720.f, 0.f}, {-370.f, 350.f},
                                  {359.5f, 359.5f}, {-90.f, 270.f}})
        EXPECT_FLOAT_EQ(Utils::ConvertToZeroToThreeSixty(angle), reduced) << angle;
}

TEST(VectorExtensionsTest, OneCoordinateIsReplaced) {
    const glm::vec3 point(1, 2, 3);
    EXPECT_EQ(VectorExtensions::WithX(point, 9), glm::vec3(9, 2, 3));
    EXPECT_EQ(VectorExtensions::WithY(point, 9), glm::vec3(1, 9, 3));
    EXPECT_EQ(VectorExtensions::WithZ(point, 9), glm::vec3(1, 2, 9));
    EXPECT_EQ(VectorExtensions::WithY(glm::vec2(1, 2), 9), glm::vec2(1, 9));
}

using ObjectUtilitiesTest = EngineTest;

TEST_F(ObjectUtilitiesTest, PathsAndIdsNameTheObjectFromTheRoot) {
    auto& gun = engine->CreateObject("Gun");
    auto& body = engine->CreateObject("Body", &gun);
    auto& trigger = engine->CreateObject("Trigger", &body);
    EXPECT_EQ(ExtensionsUtils::GetFullPath(trigger.Transform()), "Gun/Body/Trigger");
    // Unlike the full path, the ID leaves out the root "Gun", unless the object is the root
    // itself.
    EXPECT_EQ(Utils::GetUniqueID(trigger), "Body/Trigger");
    EXPECT_EQ(Utils::GetUniqueID(trigger, true), "Body/Trigger");
    EXPECT_EQ(Utils::GetUniqueID(gun), "Gun");
}

TEST_F(ObjectUtilitiesTest, RandomPicksCoverTheSequenceAndRepeatEachRun) {
    const std::vector<int> values{4, 5, 6};
    std::vector<int> firstRun;
    for (int i = 0; i < 60; ++i) firstRun.push_back(CommonExtension::GetRandom(values));
    // A fair pick among three values would miss one in 60 draws less than once in a billion.
    EXPECT_EQ(std::set<int>(firstRun.begin(), firstRun.end()), (std::set<int>{4, 5, 6}));

    Restart();
    std::vector<int> secondRun;
    for (int i = 0; i < 60; ++i) secondRun.push_back(CommonExtension::GetRandom(values));
    EXPECT_EQ(secondRun, firstRun) << "each run starts from the same seed";

    std::vector<int> none;
    EXPECT_THROW(CommonExtension::GetRandom(none), platform::Error);
}

} // namespace
