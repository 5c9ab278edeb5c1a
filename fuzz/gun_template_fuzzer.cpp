// Feeds a changed gun template to the simulator: the bytes stand for content/guns/Ak47.json, or for another
// gun's template when their root object is named as that gun's is (the simulator then opens with that gun, as
// --gun does); a template that names no gun takes the rifle's place. Loading must either fail with a content
// error or give a gun that survives a scripted stretch of play of its own (the rifle's script also works the
// parts of the other guns it may be: a bolt action, a port cover, a revolver's hammer and cylinder). Besides
// crashes and undefined behaviour it stops on a number that is not finite in a component's state and on any
// error the game reports during play (content that loaded but cannot work).
//
// The mutator is structure-aware: an input that reads as JSON is changed as JSON (a number set to 0, a
// negative, a huge or a tiny value; a field removed or nulled; a reference pointed elsewhere; a list
// shortened or lengthened), so that most inputs stay templates the loader reads far into.

#include "app/GameSetup.h"
#include "app/SimulatorStage.h"
#include "menu/BundleManager.h"
#include "platform/ContentBundleSource.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/ContentLibrary.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/EventJournal.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "support/SimulatedFileSystem.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

using nlohmann::json;

// The template of the bench's first gun: a gun the input does not name takes the rifle's place.
constexpr const char* RifleFile = "guns/Ak47.json";
constexpr const char* LauncherFile = "guns/RPG.json";
constexpr float Frame = 1.f / 45.f;

// ---- Mutation ----

// Every value of the tree, and separately the component records, which hold what the parts read.
void Collect(json& value, std::vector<json*>& all, std::vector<json*>& components) {
    all.push_back(&value);
    if (value.is_object()) {
        // The drawing of the gun's pieces is most of the file; the parts are what this target is about.
        if (value.contains("type") && value["type"].is_string() && value["type"] != "ShapeRenderer")
            components.push_back(&value);
        for (auto& [key, item] : value.items()) Collect(item, all, components);
    } else if (value.is_array()) {
        for (auto& item : value) Collect(item, all, components);
    }
}

void Gather(json& value, std::vector<json*>& out) {
    out.push_back(&value);
    if (value.is_structured())
        for (auto& item : value) Gather(item, out);
}

json SomeNumber(const json& old, std::mt19937& random) {
    const double value = old.is_number() ? old.get<double>() : 1.0;
    switch (random() % 12) {
    case 0: return 0;
    case 1: return -value;
    case 2: return value * 2;
    case 3: return value / 2;
    case 4: return value + 1;
    case 5: return value - 1;
    case 6: return 1e-7;
    case 7: return 1e7;
    case 8: return 1e30;
    case 9: return -1e30;
    case 10: return static_cast<int>(random() % 7) - 2;
    default: return std::uniform_real_distribution<double>(-2, 2)(random);
    }
}

void MutateOnce(json& root, std::mt19937& random) {
    std::vector<json*> all;
    std::vector<json*> components;
    Collect(root, all, components);
    // Mostly inside one component other than a drawing (what the parts read), sometimes anywhere (names,
    // transforms, drawings).
    std::vector<json*> pool;
    if (!components.empty() && random() % 5 != 0)
        Gather(*components[random() % components.size()], pool);
    else
        pool = all;
    std::vector<json*> strings;
    for (json* value : all)
        if (value->is_string()) strings.push_back(value);

    json& target = *pool[random() % pool.size()];
    switch (random() % 8) {
    case 0:
    case 1:
    case 2: {
        // A number (or the first number found below the target).
        std::vector<json*> numbers;
        for (json* value : pool)
            if (value->is_number()) numbers.push_back(value);
        if (numbers.empty()) return;
        json& number = *numbers[random() % numbers.size()];
        number = SomeNumber(number, random);
        return;
    }
    case 3:
        // A field removed.
        if (target.is_object() && !target.empty()) {
            auto field = target.begin();
            std::advance(field, static_cast<long>(random() % target.size()));
            target.erase(field.key());
        }
        return;
    case 4: target = nullptr; return;
    case 5:
        // A text (a reference, an enumeration, a name) replaced by another one of the file.
        if (target.is_string() && !strings.empty())
            target = *strings[random() % strings.size()];
        else if (target.is_boolean())
            target = !target.get<bool>();
        return;
    case 6:
        // A list shortened or lengthened.
        if (target.is_array() && !target.empty()) {
            if (random() % 2)
                target.erase(target.begin() + static_cast<long>(random() % target.size()));
            else
                target.push_back(target[random() % target.size()]);
        }
        return;
    default:
        if (target.is_boolean())
            target = !target.get<bool>();
        else if (target.is_number())
            target = SomeNumber(target, random);
        return;
    }
}

// ---- Play ----

[[noreturn]] void Fail(const char* what, const std::string& detail, platform::Engine* engine = nullptr) {
    std::fprintf(stderr, "%s\n  %s\n", what, detail.c_str());
    if (engine)
        for (const auto& entry : engine->Log().Entries())
            std::fprintf(stderr, "  log: %s\n", entry.message.c_str());
    std::abort();
}

bool AllFinite(const json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const auto& item : value)
            if (!AllFinite(item)) return false;
    return true;
}

// A finger on the simulator's rifle, one frame at a time; after every frame the gun's components must
// hold finite numbers and the game must have reported no error.
class Player {
public:
    Player(platform::Engine& engine, std::string gun) : _engine(engine), _gun(std::move(gun)) {}

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            _engine.Step(Frame);
            Check();
        }
    }
    void Press(const char* touch) {
        platform::SceneObject* part = Part(touch);
        if (!part) return;
        _finger = ScreenOf(*part);
        _engine.Input().PressFinger(0, _finger);
        _down = true;
        Frames(1);
    }
    void Drag(glm::vec2 units, int frames = 6) {
        if (!_down) return;
        const glm::vec2 step = units * PixelsPerUnit() / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            _finger += step;
            _engine.Input().MoveFinger(0, _finger);
            Frames(1);
        }
    }
    void Lift() {
        if (!_down) return;
        _engine.Input().ReleaseFinger(0);
        _down = false;
        Frames(1);
    }
    void Tap(const char* touch) {
        Press(touch);
        Lift();
    }
    bool Has(const char* path) const { return Part(path) != nullptr; }

private:
    platform::SceneObject* Gun() const { return _engine.Find(_gun); }
    platform::SceneObject* Part(const char* path) const {
        platform::SceneObject* gun = Gun();
        return gun ? gun->Find(path) : nullptr;
    }
    glm::vec2 ScreenOf(platform::SceneObject& part) const {
        const platform::Camera* camera = platform::Camera::Main();
        if (!camera) return glm::vec2(0.f);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        return glm::vec2(camera->WorldToScreenPoint(part.Transform().TransformPoint(glm::vec3(centre, 0.f))));
    }
    float PixelsPerUnit() const {
        const platform::Camera* camera = platform::Camera::Main();
        if (!camera) return 1.f;
        return glm::length(glm::vec2(camera->WorldToScreenPoint({1, 0, 0})) -
                           glm::vec2(camera->WorldToScreenPoint({0, 0, 0})));
    }

    void Check() {
        if (_engine.Log().CountAtLeast(platform::LogLevel::Error) > 0)
            Fail("the game reported an error while the loaded gun was played", "", &_engine);
        platform::SceneObject* gun = Gun();
        if (!gun) return;
        CheckTree(*gun);
    }
    void CheckTree(platform::SceneObject& object) {
        for (const auto& component : object.Components()) {
            json state = json::object();
            component->WriteState(state);
            if (!AllFinite(state))
                Fail("a state that is not a finite number",
                     component->TypeName() + " on '" + object.Path() + "': " + state.dump(), &_engine);
        }
        for (platform::SceneObject* child : object.Children()) CheckTree(*child);
    }

    platform::Engine& _engine;
    std::string _gun;
    glm::vec2 _finger{0.f};
    bool _down = false;
};

constexpr const char* Bolt = "Body/BoltHandle/Carrier";
constexpr const char* Trigger = "Body/Trigger/Blade";
constexpr const char* Selector = "Body/Selector/Lever";
constexpr const char* Magazine = "Body/MagazineWell/Handle/Magazine";
constexpr const char* Cover = "Body/Receiver/DustCover";
constexpr const char* BoltAction = "Body/BoltHandle/Bolt";
constexpr const char* PortCover = "Body/PortCover/Touch";
constexpr const char* Safety = "Body/Safety/Lever";
constexpr const char* Hammer = "Body/Hammer/Head";
constexpr const char* Latch = "Body/Latch";
constexpr const char* Cylinder = "Body/Crane/Cylinder/Picture";
constexpr const char* Rod = "Body/Crane/Cylinder/Rod";
constexpr const char* Crane = "Body/Crane";
constexpr const char* Box = "CartridgeBox";
constexpr const char* ChargingHandle = "Body/ChargingHandle/Handle";
constexpr const char* FeedCover = "Body/Feed/Cover";
constexpr const char* Belt = "Body/Feed/Belt";
constexpr const char* Bipod = "Body/Bipod/Legs";

// About eight seconds more for a belt-fed gun: charged, a burst, the feed cover lifted, the belt changed
// and tapped again during the change, the cover shut, charged again and fired, the bipod swung down.
void PlayBeltFeed(Player& player) {
    auto seconds = [&player](float s) { player.Frames(static_cast<int>(s / Frame + 0.5f)); };
    auto charge = [&] {
        player.Press(ChargingHandle);
        player.Drag({-1.6f, 0.f});
        player.Drag({1.8f, 0.f});
        player.Lift();
        seconds(0.2f);
    };
    charge();
    player.Press(Trigger);
    player.Drag({-0.5f, 0.f}, 3);
    seconds(1.f);
    player.Lift();
    player.Press(FeedCover);
    player.Drag({-0.5f, 2.5f}, 8);
    player.Lift();
    seconds(0.6f);
    player.Tap(Belt);
    seconds(1.f);
    player.Tap(Belt);
    seconds(2.f);
    player.Press(FeedCover);
    player.Drag({0.8f, -2.5f}, 8);
    player.Lift();
    seconds(0.6f);
    charge();
    player.Press(Trigger);
    player.Drag({-0.5f, 0.f}, 3);
    seconds(0.3f);
    player.Lift();
    player.Press(Bipod);
    player.Drag({1.2f, -3.2f}, 12);
    player.Lift();
    player.Frames(3);
}

// About twelve seconds of play that works every part: single shots, the selector round to automatic, a
// burst, the magazine dropped and reloaded, a magazine pulled half out and let go, the bolt racked on safe.
void PlayRifle(Player& player) {
    auto seconds = [&player](float s) { player.Frames(static_cast<int>(s / Frame + 0.5f)); };
    auto rack = [&] {
        player.Press(Bolt);
        player.Drag({-2.5f, 0.f});
        player.Lift();
        seconds(0.5f);
    };
    auto squeeze = [&](float hold) {
        player.Press(Trigger);
        player.Drag({-0.6f, 0.f}, 3);
        seconds(hold);
        player.Lift();
        seconds(0.2f);
    };
    // A bolt action, when the gun has one there: lift, draw back, push home, turn down.
    auto workTheBolt = [&] {
        player.Press(BoltAction);
        player.Drag({0.f, 0.9f});
        player.Drag({-2.f, 0.f});
        player.Drag({2.f, 0.f});
        player.Drag({0.f, -0.9f});
        player.Lift();
    };
    player.Frames(3);
    rack();
    workTheBolt();
    squeeze(0.2f);
    player.Tap(PortCover);
    for (int tap = 0; tap < 2; ++tap) {
        player.Tap(Selector);
        seconds(0.3f);
    }
    squeeze(1.5f);
    player.Press(Magazine);
    player.Drag({0.3f, -2.5f});
    player.Lift();
    seconds(3.f);
    player.Press(Magazine);
    player.Drag({0.05f, -0.3f});
    player.Lift();
    seconds(1.f);
    rack();
    workTheBolt();
    squeeze(0.3f);
    player.Tap(Selector);
    player.Tap(Safety);
    seconds(0.3f);
    rack();
    squeeze(0.2f);
    // A lever or cover, when the gun has one there.
    player.Press(Cover);
    player.Drag({-1.f, 0.f});
    player.Lift();
    player.Frames(3);
    // A revolver's hammer thumbed back and its cylinder worked through a reload.
    player.Press(Hammer);
    player.Drag({-0.4f, -0.3f});
    player.Lift();
    squeeze(0.2f);
    player.Tap(Latch);
    seconds(0.4f);
    player.Press(Cylinder);
    player.Drag({0.f, -1.5f}, 2);
    player.Lift();
    player.Press(Rod);
    player.Drag({-1.3f, 0.f});
    player.Lift();
    player.Tap(Box);
    seconds(2.5f);
    player.Press(Crane);
    player.Drag({0.f, 1.2f});
    player.Lift();
    seconds(0.5f);
    squeeze(0.2f);
}

// The pistol: the slide racked, the safety off and on, shots until the slide locks back, the magazine
// dropped and reloaded and pulled half out, the slide racked from its held-open stop.
void PlayPistol(Player& player) {
    auto seconds = [&player](float s) { player.Frames(static_cast<int>(s / Frame + 0.5f)); };
    auto rack = [&] {
        player.Press("Body/SlideAction/Slide");
        player.Drag({-3.f, 0.f});
        player.Lift();
        seconds(0.4f);
    };
    auto pull = [&] {
        player.Press("Body/Trigger/Blade");
        player.Drag({-0.5f, 0.f}, 3);
        seconds(0.25f);
        player.Lift();
        seconds(0.15f);
    };
    player.Frames(3);
    pull();
    rack();
    pull();
    player.Tap("Body/Safety/Lever");
    seconds(0.3f);
    for (int shot = 0; shot < 6; ++shot) pull();
    player.Press("Body/SlideAction/Slide");
    player.Drag({-0.4f, 0.f});
    player.Drag({0.2f, 0.f});
    player.Lift();
    seconds(0.3f);
    player.Press("Body/MagazineWell/Handle/Magazine");
    player.Drag({-0.8f, -3.f});
    player.Lift();
    seconds(3.f);
    player.Press("Body/MagazineWell/Handle/Magazine");
    player.Drag({-0.05f, -0.3f});
    player.Lift();
    seconds(1.f);
    rack();
    pull();
    player.Tap("Body/Safety/Lever");
    seconds(0.3f);
    pull();
}

// The shotgun: pump strokes, shots with the trigger held, shells tapped into the tube one by one (also
// faster than they go in), the gun run dry.
void PlayShotGun(Player& player) {
    auto seconds = [&player](float s) { player.Frames(static_cast<int>(s / Frame + 0.5f)); };
    auto pump = [&] {
        for (int tap = 0; tap < 2; ++tap) {
            player.Tap("Body/Pump/Forend");
            seconds(0.35f);
        }
    };
    auto pull = [&](float hold) {
        player.Press("Body/Trigger/Blade");
        player.Drag({-0.5f, 0.f}, 3);
        seconds(hold);
        player.Lift();
        seconds(0.15f);
    };
    player.Frames(3);
    pull(0.2f);
    pump();
    pull(0.8f);
    for (int load = 0; load < 3; ++load) {
        player.Tap("Body/LoadingPort");
        player.Frames(4);
    }
    seconds(0.6f);
    for (int shot = 0; shot < 7; ++shot) {
        pump();
        pull(0.2f);
    }
    player.Tap("Body/Pump/Forend");
    pull(0.2f);
    player.Tap("Body/LoadingPort");
    seconds(0.6f);
    player.Tap("Body/Pump/Forend");
    seconds(0.4f);
    pull(0.2f);
}

// About fifteen seconds of the launcher: taps out of turn, a round loaded and launched, a pull with the
// hammer down and one on an empty tube, taps during the stage clips, a second round.
void PlayLauncher(Player& player) {
    auto seconds = [&player](float s) { player.Frames(static_cast<int>(s / Frame + 0.5f)); };
    auto tap = [&](const char* touch, float wait) {
        player.Tap(touch);
        seconds(wait);
    };
    auto pull = [&] {
        player.Press("Body/Trigger/Blade");
        player.Drag({-0.4f, 0.f}, 3);
        player.Lift();
        seconds(0.3f);
    };
    constexpr const char* Stick = "Body/StickHolder";
    constexpr const char* Rocket = "Body/RocketHolder";
    constexpr const char* LauncherHammer = "Body/Hammer/Spur";
    seconds(1.6f);
    tap(Rocket, 0.3f);
    for (const char* touch : {Stick, Rocket, Rocket, Stick}) tap(touch, 1.2f);
    pull();
    tap(LauncherHammer, 0.5f);
    pull();
    seconds(1.6f);
    tap(LauncherHammer, 0.5f);
    pull();
    for (const char* touch : {Stick, Stick, Rocket, LauncherHammer, Rocket, Rocket, Stick}) tap(touch, 0.1f);
    seconds(1.f);
    for (const char* touch : {Stick, Rocket, Rocket, Rocket}) tap(touch, 1.2f);
    tap(LauncherHammer, 0.5f);
    pull();
    seconds(3.5f);
}

// Which gun the template is: the launcher when its root has an RPGGun, else the rifle.
bool IsLauncher(const json& root) {
    const json* components = root.is_object() && root.contains("components") ? &root["components"] : nullptr;
    if (!components || !components->is_array()) return false;
    for (const json& component : *components)
        if (component.is_object() && component.value("type", json()) == "RPGGun") return true;
    return false;
}

// The rifle's script works the parts of the other guns that may take its place; a belt feed gets its own.
void PlayInRiflesPlace(Player& player) {
    PlayRifle(player);
    if (player.Has(FeedCover)) PlayBeltFeed(player);
}

// Which gun the input is: the launcher when its root has an RPGGun, else the one whose template root bears
// its name, else whatever takes the rifle's place.
struct BenchGun {
    const char* id; // in the catalogue
    const char* root;
    const char* file;
    void (*play)(Player&);
};
constexpr BenchGun Guns[] = {
    {"ak47", "Gun_ak47", RifleFile, PlayInRiflesPlace},
    {"rpg", "Gun_rpg", LauncherFile, PlayLauncher},
    {"pistol", "Gun_pistol", "guns/Pistol.json", PlayPistol},
    {"shotgun", "Gun_shotgun", "guns/ShotGun.json", PlayShotGun},
};

const BenchGun& GunOf(const json& content) {
    if (!content.is_object()) return Guns[0];
    if (IsLauncher(content)) return Guns[1];
    const auto name = content.find("name");
    for (const BenchGun& gun : Guns)
        if (name != content.end() && name->is_string() && *name == gun.root) return gun;
    return Guns[0];
}


} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    json rifle = json::parse(data, data + size, nullptr, false);
    std::mt19937 random(seed);
    // One in ten changes goes to the bytes, so that broken JSON and odd texts are tried as well.
    if (rifle.is_discarded() || random() % 10 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const unsigned roll = random() % 10;
    const unsigned count = roll < 6 ? 1 : roll < 9 ? 2 : 3;
    for (unsigned i = 0; i < count; ++i) MutateOnce(rifle, random);
    const std::string text = rifle.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    json content = json::parse(data, data + size, nullptr, false);
    if (content.is_discarded()) return 0; // the content library refuses it as invalid JSON
    const BenchGun& gun = GunOf(content);

    platform::EngineOptions options;
    options.dataFolder = "/device/data";
    options.echoLog = false;
    options.fixedFrameTime = Frame;
    options.fileSystem = std::make_shared<SimulatedFileSystem>();
    platform::Engine engine(options);
    RegisterGame(engine);
    engine.Content().Put(gun.file, std::move(content));
    SimulatorStage::ChooseGun(gun.id);
    // The simulator takes its gun from the downloadable content: packed here from the changed content.
    BundleManager::UseSource(
        [](platform::Engine& e) { return std::make_unique<platform::ContentBundleSource>(e.Content()); });
    try {
        engine.Scenes().LoadScene("Simulator");
    } catch (const platform::ContentError& error) {
        if (std::getenv("AF_FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", error.what());
        return 0; // refused with a content error: fine
    } catch (const std::exception& error) {
        Fail("loading failed with something other than a content error", error.what(), &engine);
    }
    // The simulator builds its gun itself: bad content leaves the bench empty and says why.
    const platform::SceneObject* stageObject = engine.Find("Stage");
    const SimulatorStage* stage = stageObject ? stageObject->GetComponent<SimulatorStage>() : nullptr;
    if (stage && !stage->GunError().empty()) {
        if (std::getenv("AF_FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", stage->GunError().c_str());
        if (engine.Log().CountAtLeast(platform::LogLevel::Error) != 1)
            Fail("a refused gun reported more than its refusal", stage->GunError(), &engine);
        return 0;
    }
    if (engine.Log().CountAtLeast(platform::LogLevel::Error) > 0)
        Fail("the loaded scene reported an error", "", &engine);
    Player player(engine, std::string("Gun_") + gun.id);
    gun.play(player);
    if (std::getenv("AF_FUZZ_VERBOSE"))
        std::fprintf(stderr, "played: %zu shots, %zu magazines out, %zu belts changed\n",
                     engine.Journal().CountOf("Fired"), engine.Journal().CountOf("MagazineLeaved"),
                     engine.Journal().CountOf("BeltChanged"));
    return 0;
}
