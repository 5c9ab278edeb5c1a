/*
 * Saves the consent choice as text and turns that text back into the enum.
 */
#include "services/GDPRStatus.h"

#include "persistence/PrefManager.h"

#include <string>

// These strings are the stored format: changing one makes choices saved under the old text read as
// UNKNOWN.
const char* GDPRStatus::Name(GDPRConsent state) {
    switch (state) {
    case GDPRConsent::UNKNOWN: return "UNKNOWN";
    case GDPRConsent::NON_PERSONAL_CONSENT_ONLY: return "NON_PERSONAL_CONSENT_ONLY";
    case GDPRConsent::PERSONAL_CONSENT: return "PERSONAL_CONSENT";
    case GDPRConsent::AUTOMATIC_PERSONAL_CONSENT: return "AUTOMATIC_PERSONAL_CONSENT";
    }
    return "UNKNOWN";
}

GDPRConsent GDPRStatus::ConsentState() {
    const std::string stored = PrefManager::GetString(Key, "UNKNOWN");
    // UNKNOWN is not in the list, since a stored "UNKNOWN" matches nothing and reaches the
    // fallback anyway.
    for (const GDPRConsent state : {GDPRConsent::NON_PERSONAL_CONSENT_ONLY, GDPRConsent::PERSONAL_CONSENT,
                                    GDPRConsent::AUTOMATIC_PERSONAL_CONSENT})
        if (stored == Name(state)) return state;
    return GDPRConsent::UNKNOWN;
}

void GDPRStatus::SetConsentState(GDPRConsent state) { PrefManager::SetString(Key, Name(state)); }
