#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class Animator;
class ComponentRegistry;
} // namespace platform

// The "about" panel: its state machine's bool "Show" slides it in and out; it links to the privacy
// policy and can leave for another scene. Content:
//   {"type": "InfoPanel", "infoAnimator": "@:Animator", "privacyPolicyUrl": "https://..."}
// ("privacyPolicyUrl" may be left out: the address in services/Services.json is used).
class InfoPanel : public platform::Component {
public:
    // What leaving for another scene from the panel shows.
    static constexpr const char* LoadingText = "Loading";
    static constexpr float LoadExtraDelay = 0.15f;

    void ShowInfo();
    void HideInfo();
    bool InfoShown() const;

    // Opens the privacy policy in the browser, marking that the player is visiting the game's own links
    // (coming back to the game then shows no app-open advertisement).
    void InfoLinkPrivacy();
    // Loads the named scene, no advertisement on the way.
    void MyLoadLevel(const std::string& name);

    const std::string& PrivacyPolicyUrl() const { return _privacyPolicyUrl; }
    // Set while the player is on one of the game's own pages; the ad manager reads and clears it.
    static bool& VisitingMyLinks();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    platform::Ref<platform::Animator> _infoAnimator;
    std::string _privacyPolicyUrl; // empty: the address in the services' settings
};
