/*
 * Plays a consent service: update and form requests are queued on the pump and answered from the
 * settings, and the form itself is built from scene objects. An update sets the status and whether
 * a form can be loaded; LoadForm then hands out a Form, whose Show draws the window and leaves the
 * dismissal callback with the service. A click on either button reaches Answer, which removes the
 * window, stores the choice and posts the dismissal. The order is therefore update, load, show:
 * until an update has been answered, no form is available.
 */
#include "platform/services/OfflineConsentManagement.h"

#include "platform/Engine.h"
#include "platform/services/ServicePump.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

namespace platform {

namespace {
const ConsentError UpdateFailed{1, "The consent information could not be updated."};
const ConsentError NoForm{2, "No consent form is available."};

RectTransform& Place(SceneObject& object, glm::vec2 size, glm::vec2 position) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

void Label(Engine& engine, SceneObject& parent, std::string text, float fontSize, glm::vec2 size,
           glm::vec2 position) {
    SceneObject& object = engine.CreateObject("Label", &parent);
    Place(object, size, position);
    auto& label = object.AddComponent<UiText>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    // Button labels lie on top of their button, so they must not catch the pointer in its place.
    label.SetRaycastTarget(false);
}
} // namespace

class OfflineConsentManagement::Form : public ConsentForm {
public:
    // Holds the service weakly, so a form the game keeps does not keep the service alive.
    explicit Form(std::weak_ptr<OfflineConsentManagement> service) : _service(std::move(service)) {}

    void Show(std::function<void(std::optional<ConsentError>)> onDismissed) override {
        auto service = _service.lock();
        // With the service gone nothing is drawn and onDismissed is not called.
        if (!service) return;
        // The service has one slot for the window and one for its callback. A second Show is
        // turned down before _dismissed is overwritten, so the first caller still gets its answer.
        if (service->_showingForm) {
            service->_pump.Post(0, [onDismissed] {
                onDismissed(ConsentError{3, "A consent form is already showing."});
            });
            return;
        }
        service->_dismissed = std::move(onDismissed);
        Engine& engine = service->_pump.Engine();
        SceneObject& root = engine.CreateObject("TestConsentForm");
        engine.DontDestroyOnLoad(root);
        root.AddComponent<UiCanvas>().SetSortingOrder(1100);
        SceneObject& backdrop = engine.CreateObject("Backdrop", &root);
        auto& full = backdrop.AddComponent<RectTransform>();
        // Anchors at opposite corners with no extra size stretch the backdrop over the whole
        // canvas.
        full.SetAnchorMin({0, 0});
        full.SetAnchorMax({1, 1});
        full.SetSizeDelta({0, 0});
        backdrop.AddComponent<UiImage>().SetColor({0.05f, 0.07f, 0.1f, 0.9f});
        SceneObject& window = engine.CreateObject("Window", &backdrop);
        Place(window, {820, 420}, {0, 0});
        window.AddComponent<UiImage>().SetColor({0.93f, 0.94f, 0.96f, 1.f});
        Label(engine, window, "TEST CONSENT FORM", 40, {760, 60}, {0, 150});
        Label(engine, window,
              "A stand-in for the consent service's own form. May this game show ads chosen for you?", 26,
              {740, 120}, {0, 50});
        for (const bool consent : {false, true}) {
            SceneObject& button = engine.CreateObject(consent ? "Consent" : "DoNotConsent", &window);
            // The button centres are 380 apart and each button is 320 wide, which leaves a gap of
            // 60 between them.
            Place(button, {320, 80}, {consent ? 190.f : -190.f, -130});
            button.AddComponent<UiImage>().SetColor(consent ? glm::vec4{0.18f, 0.62f, 0.36f, 1}
                                                            : glm::vec4{0.3f, 0.34f, 0.41f, 1});
            // A weak reference again: a click after the service is gone does nothing.
            std::weak_ptr<OfflineConsentManagement> weak = service;
            button.AddComponent<Button>().Click.Subscribe([weak, consent] {
                if (auto alive = weak.lock()) alive->Answer(consent);
            });
            Label(engine, button, consent ? "Consent" : "Do not consent", 28, {300, 70}, {0, 0});
        }
        service->_showingForm = &root;
    }

private:
    std::weak_ptr<OfflineConsentManagement> _service;
};

OfflineConsentManagement::OfflineConsentManagement(ServicePump& pump, ConsentServiceSettings settings)
    : _pump(pump),
      _settings(settings) {}

void OfflineConsentManagement::Update(const ConsentRequestParameters& parameters,
                                      std::function<void(std::optional<ConsentError>)> answer) {
    ++_updates;
    _parameters = parameters;
    // The lambda owns the service until the answer has run. It reads the status setting at that
    // moment, so a change made during the delay counts, while the delay itself is fixed here.
    _pump.Post(_settings.answerSeconds, [self = shared_from_this(), answer = std::move(answer)] {
        std::optional<ConsentError> error;
        switch (self->_settings.status) {
        // A failed update leaves the status, the form flag and the personalization as they were.
        case ConsentBehaviour::Failing: error = UpdateFailed; break;
        case ConsentBehaviour::Unknown: self->_formAvailable = false; break;
        case ConsentBehaviour::NotRequired:
            self->_status = ConsentStatus::NotRequired;
            self->_formAvailable = false;
            break;
        case ConsentBehaviour::Obtained:
            // Personalization is switched on only when the status first becomes Obtained. A player
            // who chose "Do not consent" also has that status, and a later update must not
            // overturn the choice.
            if (self->_status != ConsentStatus::Obtained) self->_personalized = true;
            self->_status = ConsentStatus::Obtained;
            self->_formAvailable = true;
            break;
        case ConsentBehaviour::Required:
            // Consent already obtained is not reset to Required, but the form stays available so
            // that the choice can be changed.
            if (self->_status != ConsentStatus::Obtained) self->_status = ConsentStatus::Required;
            self->_formAvailable = true;
            break;
        }
        if (answer) answer(error);
    });
}

void OfflineConsentManagement::LoadForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)> answer) {
    auto self = shared_from_this();
    _pump.Post(_settings.answerSeconds, [self, answer = std::move(answer)] {
        if (!answer) return;
        // Checked when the answer runs rather than when the form is asked for, so an update
        // answered in between counts.
        if (self->_formAvailable)
            answer(std::make_shared<Form>(self), std::nullopt);
        else
            answer(nullptr, NoForm);
    });
}

void OfflineConsentManagement::Answer(bool consent) {
    // The first answer clears _showingForm, so a second one for the same form ends here and cannot
    // change the choice.
    if (!_showingForm) return;
    _pump.Engine().Destroy(*_showingForm);
    _showingForm = nullptr;
    _personalized = consent;
    _status = ConsentStatus::Obtained;
    // Emptying the slot before posting makes the callback run once and leaves the slot free for
    // the next Show.
    auto dismissed = std::exchange(_dismissed, {});
    _pump.Post(0, [dismissed] {
        if (dismissed) dismissed(std::nullopt);
    });
}

} // namespace platform
