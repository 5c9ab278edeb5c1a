/*
 * Shows one stat by passing its name to a text and its numbers to a slider. SetStat stores the
 * stat as it was given, and SetMaxStatValue relies on that copy to draw the stat again.
 */
#include "builder/StatTileUI.h"

#include "builder/SliderWithDifference.h"
#include "builder/StatExtension.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace {
// Every word capitalised, the rest of it in lower case.
std::string TitleCase(std::string text) {
    bool wordStart = true;
    for (char& c : text) {
        // std::toupper and std::tolower are undefined for negative values, which a plain char may
        // hold, hence the unsigned copy.
        const auto letter = static_cast<unsigned char>(c);
        c = static_cast<char>(wordStart ? std::toupper(letter) : std::tolower(letter));
        wordStart = std::isspace(letter) != 0;
    }
    return text;
}
} // namespace

void StatTileUI::SetStat(const StatsAndDifference& stat) {
    if (platform::UiText* name = _nameTxt.Get())
        name->SetText(TitleCase(StatExtension::ToFormatString(stat.Stat.type)));
    if (SliderWithDifference* slider = _slider.Get())
        slider->SetCurrentProgress({stat.Stat.value, stat.Difference});
    // The slider keeps a trimmed pair, while this copy stays untrimmed, so a larger maximum can
    // show the full difference again.
    _stat = stat;
}

void StatTileUI::SetMaxStatValue(float maxValue) {
    if (SliderWithDifference* slider = _slider.Get()) {
        slider->SetCurrentProgress(slider->CurrentProgress());
        slider->SetMaxValue(maxValue);
    }
    // The slider's SetMaxValue draws against the old maximum, so the stat is set again here to
    // appear at the new scale.
    SetStat(_stat);
    _maxStat = maxValue;
}

void StatTileUI::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Type"] = static_cast<int>(_stat.Stat.type);
    state["Value"] = _stat.Stat.value;
    state["Difference"] = _stat.Difference;
}

void StatTileUI::Register(platform::ComponentRegistry& registry) {
    registry.Register<StatTileUI>("StatTileUI", [](StatTileUI& tile, platform::FieldReader& fields) {
        fields.Require("_nameTxt", tile._nameTxt);
        fields.Require("_slider", tile._slider);
    });
}
