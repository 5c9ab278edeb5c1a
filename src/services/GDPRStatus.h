#pragma once

#include <string_view>

enum class GDPRConsent {
    UNKNOWN = 0,
    NON_PERSONAL_CONSENT_ONLY = 1,
    PERSONAL_CONSENT = 2,
    AUTOMATIC_PERSONAL_CONSENT = 3
};

// The choice made on the game's own consent pop-up, kept in the preference "ConsentState" by its name.
class GDPRStatus {
public:
    static constexpr const char* Key = "ConsentState";

    // A missing or unreadable value reads UNKNOWN.
    static GDPRConsent ConsentState();
    static void SetConsentState(GDPRConsent state);

    static const char* Name(GDPRConsent state);
};
