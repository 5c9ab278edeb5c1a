/*
 * Draws a full-screen test ad over the game and runs it from opening to closing. Open makes the
 * object and hands over the options, then Build creates the backdrop, labels and close button
 * once. From there Update adds frame time to _watched, and CloseOffered compares that with the
 * watch time. The countdown text, the button's visibility and the watched callback all follow from
 * this one comparison. Close ends the ad by destroying its object and telling the opener.
 */
#include "platform/services/TestAdScreen.h"

#include "platform/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Above every canvas of the game.
constexpr int AdSortingOrder = 1000;

RectTransform& Place(SceneObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                     glm::vec2 size, glm::vec2 position) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// Centres the text on the parent, offset by `position`. The label is no raycast target, so the
// graphic behind it receives the touch.
UiText& Label(Engine& engine, SceneObject& parent, const char* name, std::string text, float fontSize,
              glm::vec4 color, glm::vec2 position, glm::vec2 size) {
    SceneObject& object = engine.CreateObject(name, &parent);
    Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    auto& label = object.AddComponent<UiText>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}
} // namespace

TestAdScreen& TestAdScreen::Open(platform::Engine& engine, Options options) {
    SceneObject& root = engine.CreateObject("TestAd");
    engine.DontDestroyOnLoad(root);
    auto& screen = root.AddComponent<TestAdScreen>();
    screen._options = std::move(options);
    // The options must be stored first: Build copies the title and kind into labels and, through
    // Refresh, reads the watch time.
    screen.Build();
    return screen;
}

void TestAdScreen::Build() {
    platform::Engine& engine = Engine();
    SceneObject& root = Object();
    root.AddComponent<UiCanvas>().SetSortingOrder(AdSortingOrder);
    root.AddComponent<CanvasGroup>();
    // The backdrop takes every touch: nothing of the game under it can be worked while the ad is up.
    SceneObject& backdrop = engine.CreateObject("Backdrop", &root);
    Place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop.AddComponent<UiImage>().SetColor({0.05f, 0.07f, 0.1f, 0.94f});

    SceneObject& frame = engine.CreateObject("Frame", &backdrop);
    Place(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {820, 440}, {0, 0});
    frame.AddComponent<UiImage>().SetColor({0.95f, 0.71f, 0.24f, 1.f});
    SceneObject& inner = engine.CreateObject("Inner", &frame);
    // Stretched over the frame, so the size is a difference from the parent's: -16 leaves a border
    // of 8 on each side.
    Place(inner, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {0, 0});
    inner.AddComponent<UiImage>().SetColor({0.12f, 0.15f, 0.2f, 1.f});

    const glm::vec4 amber{0.95f, 0.71f, 0.24f, 1.f};
    const glm::vec4 pale{0.89f, 0.91f, 0.94f, 1.f};
    Label(engine, inner, "Title", _options.title, 72, amber, {0, 110}, {760, 100});
    Label(engine, inner, "Kind", _options.kind + " test ad - no real advertiser, no real money", 26, pale,
          {0, 30}, {760, 50});
    _countdown = &Label(engine, inner, "Countdown", "", 30, pale, {0, -60}, {760, 50});

    SceneObject& close = engine.CreateObject("CloseButton", &root);
    // Hangs from the canvas's top-right corner rather than from the frame, 24 in from both edges.
    Place(close, {1, 1}, {1, 1}, {1, 1}, {200, 76}, {-24, -24});
    close.AddComponent<UiImage>().SetColor({0.85f, 0.22f, 0.2f, 1.f});
    close.AddComponent<Button>().Click.Subscribe([this] { Close(); });
    Label(engine, close, "Label", "CLOSE  X", 28, {1, 1, 1, 1}, {0, 0}, {190, 70});
    _closeButton = &close;
    close.SetActive(false);
    // Sets the first countdown text before any Update runs. With a watch time of 0 the close
    // button is already shown here.
    Refresh();
}

bool TestAdScreen::CloseOffered() const { return _watched >= _options.watchSeconds; }

void TestAdScreen::Update() {
    if (_closed) return;
    // Without an inForeground callback the app counts as being in the foreground.
    const bool foreground = !_options.inForeground || _options.inForeground();
    // Unscaled time keeps the countdown going while the game's own time is slowed or stopped.
    if (foreground) _watched += Engine().Clock().UnscaledDeltaTime();
    // CloseOffered stays true in later frames, so the flag is what limits the callback to a single
    // call.
    if (CloseOffered() && !_watchedReported) {
        _watchedReported = true;
        if (_options.watched) _options.watched();
    }
    Refresh();
}

void TestAdScreen::Refresh() {
    if (_closeButton) _closeButton->SetActive(CloseOffered());
    if (_countdown) {
        // Rounded up, so a started second still counts: 5 s to watch with 3.2 s watched leaves 1.8
        // and shows "Close in 2 s".
        const int left = static_cast<int>(std::ceil(_options.watchSeconds - _watched));
        _countdown->SetText(CloseOffered() ? "Thanks for watching - close the ad to go back"
                                           : "Close in " + std::to_string(left < 1 ? 1 : left) + " s");
    }
}

void TestAdScreen::Close() {
    // Checked here as well as by hiding the button, because code can call Close directly; before
    // the watch time is over the call does nothing.
    if (_closed || !CloseOffered()) return;
    _closed = true;
    // Between frames the object goes at once, this component with it.
    std::function<void()> closed = std::move(_options.closed);
    // The callback was moved into a local because _options goes away with this component; no
    // member may be used after this line.
    Engine().Destroy(Object());
    if (closed) closed();
}

void TestAdScreen::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Kind"] = _options.kind;
    state["Watched"] = _watched;
    state["CloseOffered"] = CloseOffered();
}

} // namespace platform
