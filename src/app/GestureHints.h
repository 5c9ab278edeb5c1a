#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Gun;
class InteractionDetector;

// The bench's line of "how to work this gun", read from the gun's own parts: every grabbable part says
// the gesture its detectors answer (a drag along a straight path is drawn, a turn about a pivot is
// swung, a touch is a tap) and which way the path runs. So each gun's hint follows its parts, and a
// part that changes its path changes its hint with it. Parts only make their detectors in their first
// frame: read it after that.
class GestureHints {
public:
    static constexpr const char* Separator = "  \xC2\xB7  ";
    static constexpr std::size_t MaxLineLength = 110;

    // One step per grabbable part and gesture, e.g. {"Draw", "bolt handle", "back"}.
    struct Step {
        std::string gesture;
        std::string part;
        std::string way; // empty for a tap or a swing

        std::string Text() const;
        bool operator==(const Step&) const = default;
    };

    // In the order a player works the gun: the action, the safety, the trigger, then the rest.
    static std::vector<Step> StepsOf(const Gun& gun);
    // The steps parted by Separator, on a second line past MaxLineLength characters; empty when the gun
    // has nothing to grab.
    static std::string LineOf(const Gun& gun);

    // "BoltHandle" -> "bolt handle", "Spur1" -> "spur", "AKSelector" -> "ak selector".
    static std::string WordsOf(const std::string& name);
};
