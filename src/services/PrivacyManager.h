#pragma once

#include "core/ClassWide.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
}

// Shows and hides the game's privacy pop-up (the start-up asks for it when the consent service has no
// decision) and opens the privacy-policy page. Content:
//   {"type": "PrivacyManager", "_popUp": "@PrivacyPopUp"}
class PrivacyManager : public platform::Component {
public:
    static PrivacyManager* Instance() { return _instance.Get().Get(); }

    void ShowPrivacyPopUp();
    void HidePrivacyPopUp();
    bool PopUpShowing() const;
    // Opens the page in the browser; coming back to the game shows no app-open ad.
    void PrivacyPolicyLink();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    platform::Ref<platform::SceneObject> _popUp;

    static inline ClassWide<platform::Ref<PrivacyManager>> _instance;
};

// Opens the privacy-policy page (its address is a setting), marking that the player is on the game's
// own link.
void OpenPrivacyPolicy(platform::Engine& engine);
