#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

#include <limits>

namespace platform {
class ComponentRegistry;
}

// The game's own consent question: personalised ads or not. Two back presses in quick succession quit
// the game. Content:
//   {"type": "GDPRPopUp", "tapSpeed": 0.5}
class GDPRPopUp : public platform::Component {
public:
    platform::Event<> OnUserChoose;

    void UserSelectYes();
    void UserSelectNo();
    void PrivacyPolicyLink();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    void Choose(bool personal);

    float tapSpeed = 0.5f;
    double lastTapTime = -std::numeric_limits<double>::infinity();
};
