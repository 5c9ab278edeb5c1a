/*
 * Draws a value and its pending change as two bars sized against the width of a background.
 * SetCurrentProgress does the drawing: it trims the pair to the range, sets label, colours, widths
 * and offset, then stores the trimmed pair. Update and SetMaxValue feed that stored pair back in,
 * so a redraw starts from what was drawn last.
 */
#include "builder/SliderWithDifference.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace {

platform::RectTransform* RectOf(platform::Component* component) {
    return component ? component->GetComponent<platform::RectTransform>() : nullptr;
}

void SetWidth(platform::RectTransform* rect, float width) {
    // The height is read back and kept, so just the width changes.
    if (rect) rect->SetSize({width, rect->Size().y});
}

// "+10", "-10"; halves go to the even neighbour (2.5 reads 2, 3.5 reads 4).
std::string SignedWhole(float difference) {
    // Only the plus has to be added here; std::to_string writes the minus itself.
    std::string label = difference > 0 ? "+" : "";
    label += std::to_string(std::lrint(difference));
    return label;
}

} // namespace

platform::RectTransform* SliderWithDifference::RectTransform() const {
    return GetComponent<platform::RectTransform>();
}

void SliderWithDifference::SetCurrentProgress(Progress progress) {
    float v = progress.value, d = progress.difference;
    const float max = _maxValue;
    // With a maximum of 100, 90 and +20 become 90 and +10, while 120 and +5 become 100 and 0.
    if (v + d > max) {
        if (v > max) {
            v = max;
            d = 0;
        } else {
            d = max - v;
        }
    }
    // A loss can take away no more than the value holds: 5 and -10 become 5 and -5.
    if (v + d < 0) d = -v;

    // A difference of 0 picks the decrement colour, which does not show because label and bar are
    // both switched off then.
    const glm::vec4 color = d > 0 ? _incrementColor : _decrementColor;
    if (platform::UiText* label = _differenceTxt.Get()) {
        label->Object().SetActive(d != 0);
        label->SetText(SignedWhole(d));
        label->SetColor(color);
    }
    const float width = _backgroundTransform ? _backgroundTransform->Size().x : 0.f;
    // A maximum of 0 gives empty bars instead of a division by zero.
    const float mainWidth = max == 0 ? 0.f : v * width / max;
    SetWidth(RectOf(_mainValImg.Get()), mainWidth);
    if (platform::UiImage* bar = _differenceValImg.Get()) {
        bar->Object().SetActive(d != 0);
        // On a 200 wide background with a maximum of 100, 60 and -10 give a main bar of 120 and a
        // difference bar of 20 placed at 100; with +10 it is placed at 120.
        const float differenceWidth = max == 0 ? 0.f : width * std::abs(d / max);
        platform::RectTransform* rect = RectOf(bar);
        SetWidth(rect, differenceWidth);
        bar->SetColor(color);
        // A gain runs on from the end of the value; a loss covers the end of it.
        if (rect)
            rect->SetAnchoredPosition(
                {mainWidth - (d < 0 ? differenceWidth : 0.f), rect->AnchoredPosition().y});
    }
    // The trimmed pair is kept, not the one passed in, so a part cut off here does not come back
    // when the maximum grows later.
    _currentProgress = {v, d};
}

void SliderWithDifference::SetMaxValue(float maxValue) {
    SetCurrentProgress(_currentProgress);
    _maxValue = maxValue;
}

void SliderWithDifference::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Value"] = _currentProgress.value;
    state["Difference"] = _currentProgress.difference;
    state["MaxValue"] = _maxValue;
}

void SliderWithDifference::Register(platform::ComponentRegistry& registry) {
    registry.Register<SliderWithDifference>(
        "SliderWithDifference", [](SliderWithDifference& slider, platform::FieldReader& fields) {
            fields.Require("_mainValImg", slider._mainValImg);
            fields.Read("_differenceValImg", slider._differenceValImg);
            fields.Read("_differenceTxt", slider._differenceTxt);
            fields.Require("_backgroundTransform", slider._backgroundTransform);
            fields.Read("_incrementColor", slider._incrementColor);
            fields.Read("_decrementColor", slider._decrementColor);
            fields.Read("_maxValue", slider._maxValue);
        });
}
