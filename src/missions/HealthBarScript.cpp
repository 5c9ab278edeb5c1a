/*
 * Keeps a health bar above a world point, shows it when the health changes and fades it out again.
 * Init places and hides the bar and records its images' colours; UpdateHealth moves it and, on a
 * real change, has Show restore those colours and restart the quiet time that Update measures.
 * OnDead uses the same fade but destroys the object at its end. _fade and _fading are shared by
 * these paths so that a new fade or a restore can stop the one still running.
 */
#include "missions/HealthBarScript.h"

#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>

void HealthBarScript::Awake() {
    mRectTransform = GetComponent<platform::RectTransform>();
    mRootTransform = platform::RootCanvasOf(Object());
}

// Turns a world point into canvas units, ignoring its depth. Pixel 960 of 1920 is 0.5 of the view,
// which on a canvas 1280 wide gives 640. Without a camera or canvas the result is the origin.
glm::vec2 HealthBarScript::CanvasPoint(glm::vec3 world) const {
    platform::Camera* camera = platform::Camera::Main();
    if (!camera || !mRootTransform) return {};
    const glm::vec3 screen = camera->WorldToScreenPoint({world.x, world.y, 0.f});
    const glm::vec2 viewport = glm::vec2(screen) / camera->PixelSize();
    return viewport * mRootTransform->Size();
}

void HealthBarScript::Reposition(glm::vec3 position) {
    // The height is added in world units before projecting: with the defaults, a target at y 1 has
    // its bar at 3.3.
    if (mRectTransform)
        mRectTransform->SetAnchoredPosition(
            CanvasPoint({position.x, position.y + targetHeight + targetOffset, 0.f}));
}

void HealthBarScript::Init(glm::vec3 position, float health) {
    if (slider) slider->SetValueWithoutNotify(health);
    Reposition(position);
    Hide();
    myHealth = 1;
    imageToColorDict.clear();
    // The colours must be taken before a fade lowers their alpha, since Show has no other source
    // for them.
    for (const auto& image : graphicsImages)
        if (image) imageToColorDict[image.Get()] = image->Color();
}

void HealthBarScript::Hide() {
    isHide = true;
    Object().SetActive(false);
}

void HealthBarScript::Show() {
    isHide = false;
    elaspedTime = 0;
    // A fade left running would go on lowering the alpha of the colours restored below.
    if (_fading) StopRoutine(_fade);
    _fading = false;
    for (const auto& image : graphicsImages)
        if (image)
            if (const auto it = imageToColorDict.find(image.Get()); it != imageToColorDict.end())
                image->SetColor(it->second);
}

void HealthBarScript::UpdateHealth(glm::vec3 position, float health) {
    // Calls with unchanged health do not restart the quiet time, so the bar can fade while its
    // target keeps updating it. myHealth moves only on a counted change, so small drops add up:
    // from 0.700, 0.697 is ignored and 0.694 counts.
    if (std::abs(health - myHealth) > 0.005f) {
        myHealth = health;
        Show();
    }
    Object().SetActive(true);
    isHide = false;
    if (slider) slider->SetValueWithoutNotify(health);
    Reposition(position);
}

void HealthBarScript::Update() {
    elaspedTime += Engine().Clock().DeltaTime();
    if (elaspedTime > hideTimer && !_fading) _fade = StartRoutine(FadeOut(false));
}

platform::Routine HealthBarScript::FadeOut(bool destroyAfter) {
    _fading = true;
    // The first image times the fade, so without it the fade is skipped, but a requested removal
    // still happens.
    if (graphicsImages.empty() || !graphicsImages.front()) {
        _fading = false;
        if (destroyAfter) Engine().Destroy(Object());
        co_return;
    }
    // Every image moves towards the first image's colour at zero alpha, so tints shift along with
    // the transparency.
    glm::vec4 goal = graphicsImages.front()->Color();
    goal.a = 0;
    while (graphicsImages.front() && graphicsImages.front()->Color().a > 0.01f) {
        // Each frame covers a share of what remains: at rate 3 and 0.02 seconds that is 0.06, and
        // alpha 1 falls below 0.01 after 75 frames, or 1.5 seconds. The clamp keeps a long frame
        // from overshooting.
        const float step = std::clamp(animlerbRate * Engine().Clock().DeltaTime(), 0.f, 1.f);
        for (const auto& image : graphicsImages)
            if (image) image->SetColor(image->Color() + (goal - image->Color()) * step);
        co_await platform::NextFrame{};
    }
    _fading = false;
    if (destroyAfter) Engine().Destroy(Object());
}

void HealthBarScript::OnDead() {
    // A bar that is not on screen has nothing to fade and is removed at once.
    if (!Object().ActiveInHierarchy()) {
        Engine().Destroy(Object());
        return;
    }
    // These parts vanish immediately, while the rest of the bar fades.
    for (const auto& image : disablAtDeadImages)
        if (image) image->SetActive(false);
    // A fade started by Update ends without destroying the bar, so it is replaced by one that
    // does.
    if (_fading) StopRoutine(_fade);
    _fade = StartRoutine(FadeOut(true));
}

void HealthBarScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<HealthBarScript>("HealthBarScript",
                                       [](HealthBarScript& bar, platform::FieldReader& fields) {
                                           fields.Read("slider", bar.slider);
                                           fields.Read("graphicsImages", bar.graphicsImages);
                                           fields.Read("disablAtDeadImages", bar.disablAtDeadImages);
                                           fields.Read("targetHeight", bar.targetHeight);
                                           fields.Read("targetOffset", bar.targetOffset);
                                           fields.Read("animlerbRate", bar.animlerbRate);
                                           fields.Read("hideTimer", bar.hideTimer);
                                       });
}
