#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace platform {

// Whether an ad load fills: always, never, or only once this many seconds of real time have passed
// since the start ("after:N").
struct AdFill {
    enum class Kind { Always, Never, After };
    Kind kind = Kind::Always;
    double afterSeconds = 0;

    bool FillsAt(double realTime) const {
        return kind == Kind::Always || (kind == Kind::After && realTime >= afterSeconds);
    }
    // "always", "never" or "after:N"; throws platform::Error naming what it expected.
    static AdFill Parse(std::string_view text);
};

struct AdNetworkSettings {
    bool online = true; // the device reports an internet connection
    AdFill fill;
    double loadSeconds = 0.5; // how long a load takes to answer, filled or not
    double initializeSeconds = 0.2;
    bool showFails = false;          // a loaded full-screen ad fails to show
    double rewardedWatchSeconds = 5; // a rewarded ad pays, and offers its close button, after this
    double closeAfterSeconds = 1;    // the other full-screen ads offer their close button after this
    glm::vec2 bannerSize{480, 75};   // pixels
};

struct AdMediationSettings {
    AdFill fill{AdFill::Kind::Never, 0};
    double loadSeconds = 0.5;
    double initializeSeconds = 0.2;
    double rewardedWatchSeconds = 5;
};

// What the consent service answers: a choice already made, a form to show, no decision, no answer.
enum class ConsentBehaviour { Obtained, Required, Unknown, NotRequired, Failing };

struct ConsentServiceSettings {
    ConsentBehaviour status = ConsentBehaviour::NotRequired;
    double answerSeconds = 0.2;
    // Parses "obtained", "required", "unknown", "not-required" or "failing".
    static ConsentBehaviour ParseStatus(std::string_view text);
};

struct NotificationSettings {
    std::string appName = "Armory Forge"; // the title of every reminder
    std::size_t maxEntries = 100;
};

struct AnalyticsSettings {
    std::size_t maxEntries = 1000;
};

// How the offline stand-ins of the outside services behave. Read from the content's settings file
// (services/Services.json); sections it does not know (the game's own "game" section) are left alone.
struct ServiceSettings {
    static constexpr const char* File = "services/Services.json";

    AdNetworkSettings adNetwork;
    AdMediationSettings adMediation;
    ConsentServiceSettings consent;
    NotificationSettings notifications;
    AnalyticsSettings analytics;

    // Fails with a ContentError naming the file, the place in it and what is wrong.
    static ServiceSettings Parse(const nlohmann::json& json, const std::string& file);
};

} // namespace platform
