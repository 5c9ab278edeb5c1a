// The real machine gun's template with one field removed or set to a value the feed cannot work with: each
// must be refused when the template loads, naming the file, the field's JSON pointer and the problem.
#include "gun/TemplateCheck.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The real template is read from this name, and the edited copies are offered to the engine under
// the same name.
constexpr const char* MachineGunFile = "guns/M249.json";

json RealMachineGun() { return RealTemplate(MachineGunFile); }

// The JSON pointer of the object at a path of names below the root ("Body/Feed/Belt").
std::string PointerOf(const std::string& path) {
    // This copy has to live for the whole walk, because `at` points into it and moves from node to
    // node without copying.
    const json gun = RealMachineGun();
    const json* at = &gun;
    std::string pointer;
    std::size_t start = 0;
    while (start < path.size()) {
        // For "Body/Feed" the first slash is at 4, so the name is "Body" and start becomes 5. The
        // next search finds no slash, the name is "Feed", and start jumps to the path's size,
        // which ends the loop. An empty path never enters the loop and gives an empty pointer, the
        // root.
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An object on the path without children makes at() throw nlohmann's own out_of_range
        // here, before the named error below can be reached.
        const json& children = at->at("children");
        std::size_t index = 0;
        while (index < children.size() && children[index].value("name", "") != name) ++index;
        // Without this stop a renamed part would give an index one past the last child, and the
        // cases would edit a place that does not exist.
        if (index == children.size()) throw std::runtime_error("no " + path + " in the machine gun");
        // JSON pointers address array elements by position, so the name has to be turned into an
        // index. Searching by name keeps the cases valid when siblings are added or reordered.
        pointer += "/children/" + std::to_string(index);
        at = &children[index];
        start = slash == std::string::npos ? path.size() : slash + 1;
    }
    return pointer;
}

// Only the object is found by name. The part is taken to be its first component, so putting
// another component before it would shift each pointer built on this one.
std::string Feed() { return PointerOf("Body/Feed") + "/components/0"; }
std::string Belt() { return PointerOf("Body/Feed/Belt") + "/components/0"; }
std::string Gun() {
    const json gun = RealMachineGun();
    // Here the component is found by its type, so its place on the root does not matter. Each root
    // component must have a "type", since operator[] on a const json does not check for a missing
    // key.
    for (std::size_t index = 0; index < gun["components"].size(); ++index)
        if (gun["components"][index]["type"] == "M249Gun") return "/components/" + std::to_string(index);
    throw std::runtime_error("no M249Gun on the machine gun's root");
}

using Case = TemplateCase;

class MachineGunContentCheckTest : public EngineTest, public ::testing::WithParamInterface<Case> {};
using MachineGunTemplateTest = EngineTest;

// The control for the table below: the unedited template must load, or a refusal there could come
// from the template itself and not from the row's edit.
TEST_F(MachineGunTemplateTest, LoadsWithEveryCheck) {
    engine->Content().Put(MachineGunFile, RealMachineGun());
    EXPECT_NO_THROW(engine->Instantiate(MachineGunFile));
}

TEST_P(MachineGunContentCheckTest, IsRefusedWhenTheTemplateLoads) {
    const Case& row = GetParam();
    ExpectRefusedOnLoad(*engine, MachineGunFile, row.edits, row.pointer, row.problem);
}

// A function and not a constant table, because the pointers come from reading the template.
// GoogleTest calls it while registering the tests, so an exception from PointerOf surfaces before
// any case runs.
std::vector<Case> Cases() {
    const std::string feed = Feed();
    const std::string belt = Belt();
    // The pointer expected in a row is not always the field that was edited. With _maxBullets set
    // to 50 the 100 rounds no longer fit, and the error points at _contentPrefab; a replaced feed
    // is reported at the gun's reference to it. Nested braces whose inner lists are all pairs
    // starting with a string become a JSON object, which is how the first row swaps the whole feed
    // component.
    return {
        // The gun
        {"GunOnAHolderWithoutACover",
         {Set(feed, {{"type", "SimpleBulletProviderHolder"}, {"_bulletProvider", "@Body/Feed/Belt"}})},
         Gun() + "/bulletProviderHolder",
         "must be the belt feed"},
        // The feed cover
        {"CoverSlidesInsteadOfTurning",
         {Set(feed + "/_handleTransformDelta/isPositionMainDriver", true)},
         feed + "/_handleTransformDelta/isPositionMainDriver",
         "Cannot be position driver"},
        {"CoverWithoutTurn",
         {Set(feed + "/_handleTransformDelta/deltaRot", 0)},
         feed + "/_handleTransformDelta/deltaRot",
         "turn"},
        {"CoverWithoutDelta",
         {Remove(feed + "/_handleTransformDelta")},
         feed + "/_handleTransformDelta",
         "missing required field"},
        {"CoverThatNeverOpens",
         {Set(feed + "/_activateNormalized", 1)},
         feed + "/_activateNormalized",
         "[0, 1)"},
        {"CoverMissing", {Remove(feed + "/_handle")}, feed + "/_handle", "missing required field"},
        {"FeedWithoutBelt", {Remove(feed + "/_belt")}, feed + "/_belt", "missing required field"},
        {"FeedWithoutLinkChain",
         {Remove(feed + "/_LinkHolder")},
         feed + "/_LinkHolder",
         "missing required field"},
        {"BeltChangeWithoutDrop",
         {Remove(feed + "/_dropDistance")},
         feed + "/_dropDistance",
         "missing required field"},
        // The belt
        {"BeltWithoutCapacity",
         {Remove(belt + "/_maxBullets")},
         belt + "/_maxBullets",
         "missing required field"},
        {"BeltLongerThanItsCapacity",
         {Set(belt + "/_maxBullets", 50)},
         belt + "/_contentPrefab",
         "more than _maxBullets"},
        {"BeltWithoutRounds",
         {Set(belt + "/_contentPrefab/children", json::array())},
         belt + "/_contentPrefab",
         "no cartridges"},
        {"BeltWithoutContent",
         {Remove(belt + "/_contentPrefab/components/0")},
         belt + "/_contentPrefab",
         "no M249BulletBeltContent"},
        {"BeltContentWithoutFollower",
         {Remove(belt + "/_contentPrefab/components/0/_firstBulletFollower")},
         belt + "/_contentPrefab/components/0/_firstBulletFollower",
         "missing required field"},
        {"FewerLinksThanRounds",
         {Set(belt + "/_linkPrefab/children",
              json::array({RealMachineGun()[json::json_pointer(belt + "/_linkPrefab/children/0")]}))},
         belt + "/_linkPrefab",
         "1 links for 100 rounds"},
        {"LinkWithNothingToShow",
         {Remove(belt + "/_linkPrefab/children/0/components/2")},
         belt + "/_linkPrefab",
         "nothing to show"},
        {"BeltWithoutTray",
         {Remove(belt + "/_firstBulletTarget")},
         belt + "/_firstBulletTarget",
         "missing required field"},
        {"LinksWithoutChute",
         {Remove(belt + "/_firtsLinkTarget")},
         belt + "/_firtsLinkTarget",
         "missing required field"},
        {"LinksThatNeverGo", {Set(belt + "/_linkLifetime", 0)}, belt + "/_linkLifetime", "above 0"},
    };
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(MachineGun, MachineGunContentCheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
