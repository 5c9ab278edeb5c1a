// A long stretch of random play on the simulator's rifle: fingers landing on and around its parts,
// dragging every way, a second finger now and then, the back key and shakes. Whatever the player does,
// nothing may fail and the rifle's counts must stay sound.
#include "app/BackKeyQuitConfirmation.h"
#include "gun/RifleFixture.h"
#include "menu/GunsScriptable.h"
#include "platform/Clock.h"
#include "platform/ContentLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

TEST_F(RifleTest, RandomPlayNeverBreaksTheRifle) {
    // The bench keeps the rifle: with it alone in the catalogue, a stray tap pages to no other gun.
    nlohmann::json catalogue = *engine->Content().Load(GunsScriptable::File);
    catalogue["_gunDetailsList"] = nlohmann::json::array({catalogue["_gunDetailsList"].at(0)});
    engine->Content().Put(GunsScriptable::File, catalogue);
    engine->Scenes().LoadScene("Simulator");
    Frames(3);

    std::mt19937 random(20261223);
    auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    std::uniform_real_distribution<float> jitter(-40.f, 40.f);
    std::uniform_real_distribution<float> anywhere(0.f, 1.f);
    const std::array<const char*, 4> parts = {BoltTouch, TriggerTouch, SelectorTouch, MagazineTouch};
    // The bench's arrows page to the catalogue's other guns, and its menu button and back key leave for
    // the main menu: this play stays with the rifle (the back key asks to quit instead).
    for (const char* arrow : {"Hud/PreviousGun", "Hud/NextGun", "Hud/MenuButton"})
        if (platform::SceneObject* button = engine->Find(arrow)) button->SetActive(false);
    if (platform::SceneObject* hud = engine->Find("Hud"))
        if (auto* back = hud->GetComponent<BackKeyQuitConfirmation>()) back->SetBackScene("");

    bool down = false;
    bool second = false;
    glm::vec2 finger{0.f};
    glm::vec2 sweep{0.f};
    int shots = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        if (!down && chance(0.08)) {
            // Mostly on a part, sometimes anywhere on the screen.
            const char* part = parts[random() % parts.size()];
            // The magazine is not part of the rifle while it is out.
            finger = chance(0.8) && Rifle().Find(part)
                         ? ScreenOf(part) + glm::vec2(jitter(random), jitter(random))
                         : glm::vec2(anywhere(random) * 1280.f, anywhere(random) * 720.f);
            // Each drag heads one way, as a hand does, at a random speed.
            const float angle = anywhere(random) * 6.2831853f;
            sweep = glm::vec2(std::cos(angle), std::sin(angle)) * (5.f + 25.f * anywhere(random));
            engine->Input().PressFinger(0, finger);
            down = true;
        } else if (down && chance(0.1)) {
            engine->Input().ReleaseFinger(0);
            down = false;
        } else if (down) {
            finger += sweep + glm::vec2(jitter(random), jitter(random)) * 0.1f;
            engine->Input().MoveFinger(0, finger);
        }
        if (down && !second && chance(0.01)) {
            engine->Input().PressFinger(1, finger + glm::vec2(120.f, 40.f));
            second = true;
        } else if (second && chance(0.2)) {
            engine->Input().ReleaseFinger(1);
            second = false;
        }
        if (chance(0.005)) engine->Input().PressBack();
        engine->Input().SetAcceleration(chance(0.004) ? glm::vec3(3.f, -1.f, 0.f)
                                                      : glm::vec3(0.f, -1.f, 0.f));
        Frames(1);

        const int bullets = State("Body/MagazineWell", "MagazineHolder")["CurrentBullets"];
        ASSERT_GE(bullets, 0) << "frame " << frame;
        ASSERT_LE(bullets, 30) << "frame " << frame;
        const float normalized = BoltState()["Normalized"];
        ASSERT_GE(normalized, 0.f) << "frame " << frame;
        ASSERT_LE(normalized, 1.f) << "frame " << frame;
        shots = static_cast<int>(Count("Fired"));
    }
    if (down) engine->Input().ReleaseFinger(0);
    if (second) engine->Input().ReleaseFinger(1);
    WaitSeconds(3);
    EXPECT_FLOAT_EQ(engine->Clock().TimeScale(), 1.f) << "slow motion ends with the last finger";
    EXPECT_GT(shots, 0) << "random play should have fired the rifle at least once";
    EXPECT_EQ(State("Body/Trigger", "Trigger")["IsActivated"], false);
}

} // namespace
