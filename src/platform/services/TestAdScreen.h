#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <functional>
#include <string>

namespace platform {

class Button;
class UiText;

// The full-screen test ad the offline ad services draw over the game: clearly marked as a test ad, with a
// countdown, and a close button offered once the watch time has passed. The time counts only while the
// app is in the foreground. It survives scene loads and goes away when closed.
class TestAdScreen : public Component {
public:
    struct Options {
        std::string title = "TEST AD";
        std::string kind;        // "Rewarded", "Interstitial", ...
        double watchSeconds = 1; // before the close button (and a reward)
        std::function<bool()> inForeground;
        std::function<void()> watched; // once, when the watch time has passed
        std::function<void()> closed;  // once, when the player closes it
    };

    // Builds the screen on a new object of its own.
    static TestAdScreen& Open(platform::Engine& engine, Options options);

    double Watched() const { return _watched; }
    bool CloseOffered() const;
    // What the close button does (tests and replays may call it).
    void Close();

    void WriteState(nlohmann::json& state) const override;

protected:
    void Update() override;

private:
    void Build();
    void Refresh();

    Options _options;
    double _watched = 0;
    bool _watchedReported = false;
    bool _closed = false;
    Ref<UiText> _countdown;
    Ref<SceneObject> _closeButton;
};

} // namespace platform
