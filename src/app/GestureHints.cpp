#include "app/GestureHints.h"

#include "app/BenchHint.h"
#include "gun/BoltCarrier.h"
#include "gun/Gun.h"
#include "gun/GunPart.h"
#include "gun/SafetySwitch.h"
#include "gun/ShootDetailsProvider.h"
#include "gun/SimpleIntractableGunPart.h"
#include "gun/Trigger.h"
#include "interaction/AngularInteractionDetector.h"
#include "interaction/LinearInteractionDetector.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Which way the gun points on the bench: +1 with the muzzle to the right, -1 to the left.
float MuzzleSide(const Gun& gun) {
    const ShootDetailsProvider* muzzle = gun.shootDetailsProvider.Get();
    platform::Transform* point = muzzle ? muzzle->MuzzleFlashPoint() : nullptr;
    if (!point) return 1.f;
    const float side = point->Position().x - gun.Transform().Position().x;
    return side < 0 ? -1.f : 1.f;
}

// The way a straight path runs on the bench, in the words a shooter uses: along the barrel it is back or
// forward, across it up or down. The axis points the way the part is worked.
std::string WayOf(glm::vec3 axis, float muzzleSide) {
    if (std::abs(axis.x) >= std::abs(axis.y)) return axis.x * muzzleSide > 0 ? "forward" : "back";
    return axis.y > 0 ? "up" : "down";
}

const PartName* NameOn(const platform::SceneObject* object) {
    return object ? object->GetComponent<PartName>() : nullptr;
}

// What the player calls the part a detector works: a PartName on the touched object or on the part,
// else the part's own name, or the touched object's where the part is taken at several places (a
// cover and a belt, a crane and a latch).
std::string NameOf(const InteractionDetector& detector, const GunPart& part, bool severalTouches) {
    const platform::SceneObject* touch = detector.TouchGO();
    if (const PartName* name = NameOn(touch)) return name->Name();
    if (const PartName* name = NameOn(&part.Object())) return name->Name();
    return GestureHints::WordsOf(severalTouches && touch ? touch->Name() : part.Object().Name());
}

// The order a player works a gun in: the action first, then the safety and the trigger, then the rest
// (the store, the other parts) as the gun lists them.
std::vector<GunPart*> InWorkingOrder(const Gun& gun) {
    std::vector<GunPart*> parts;
    auto add = [&parts](GunPart* part) {
        if (part && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    };
    add(gun.BoltCarrier());
    add(gun.SafetySwitch());
    add(gun.Trigger());
    for (GunPart* part : gun.GunParts()) add(part);
    return parts;
}

} // namespace

std::string GestureHints::Step::Text() const {
    std::string text = gesture + " the " + part;
    if (!way.empty()) text += " " + way;
    return text;
}

std::string GestureHints::WordsOf(const std::string& name) {
    std::string words;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool upper = std::isupper(c) != 0;
        // A capital starts a word, unless it continues a run of capitals ("AKSelector": "ak selector").
        const bool afterCapital = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1]));
        const bool beforeSmall = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
        const bool newWord = i > 0 && upper && (!afterCapital || beforeSmall);
        if (c == '_' || c == '-' || c == ' ') {
            if (!words.empty() && words.back() != ' ') words += ' ';
            continue;
        }
        if (std::isdigit(c)) continue; // "Spur1": the number tells copies apart, not the part
        if (newWord && !words.empty() && words.back() != ' ') words += ' ';
        words += static_cast<char>(std::tolower(c));
    }
    while (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}

std::vector<GestureHints::Step> GestureHints::StepsOf(const Gun& gun) {
    std::vector<Step> steps;
    const float muzzleSide = MuzzleSide(gun);
    for (GunPart* gunPart : InWorkingOrder(gun)) {
        const auto* part = dynamic_cast<const SimpleIntractableGunPart*>(gunPart);
        if (!part) continue;
        const std::vector<InteractionDetector*> detectors = part->InteractionDetectors();
        const bool severalTouches = std::any_of(detectors.begin(), detectors.end(), [&](auto* detector) {
            return detector->TouchGO() != detectors.front()->TouchGO();
        });
        for (const InteractionDetector* detector : detectors) {
            Step step;
            step.part = NameOf(*detector, *gunPart, severalTouches);
            if (dynamic_cast<const TapInteractionDetector*>(detector)) {
                step.gesture = "Tap";
            } else if (dynamic_cast<const AngularInteractionDetector*>(detector)) {
                step.gesture = "Swing";
            } else if (const auto* linear = dynamic_cast<const LinearInteractionDetector*>(detector)) {
                step.gesture = "Draw";
                if (linear->DirectionProvider()) step.way = WayOf(linear->DirectionProvider()(), muzzleSide);
            } else {
                continue;
            }
            // A part listed twice, or two detectors asking the same, is said once.
            if (std::find(steps.begin(), steps.end(), step) != steps.end()) continue;
            // Two ways of one part go in one step, the way across the barrel first: a bolt handle is
            // lifted before it is drawn back.
            if (!steps.empty() && steps.back().gesture == step.gesture && steps.back().part == step.part &&
                !step.way.empty() && !steps.back().way.empty()) {
                Step& last = steps.back();
                const bool across = step.way == "up" || step.way == "down";
                last.way = across ? step.way + " and " + last.way : last.way + " and " + step.way;
                continue;
            }
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

std::string GestureHints::LineOf(const Gun& gun) {
    std::vector<std::string> said;
    for (const Step& step : StepsOf(gun)) said.push_back(step.Text());
    auto join = [&said](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) text += (i > from ? Separator : "") + said[i];
        return text;
    };
    const std::string whole = join(0, said.size());
    if (whole.size() <= MaxLineLength || said.size() < 2) return whole;
    // A long list goes on two lines rather than off the bench's edges, parted where they come out
    // most even.
    std::size_t best = 1;
    std::size_t bestLonger = whole.size();
    for (std::size_t split = 1; split < said.size(); ++split) {
        const std::size_t longer = std::max(join(0, split).size(), join(split, said.size()).size());
        if (longer < bestLonger) {
            bestLonger = longer;
            best = split;
        }
    }
    return join(0, best) + "\n" + join(best, said.size());
}
