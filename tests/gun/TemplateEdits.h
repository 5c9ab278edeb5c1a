#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One change to a content file: the value at a JSON pointer replaced, or removed when there is no value.
struct TemplateEdit {
    std::string pointer;
    std::optional<nlohmann::json> value;

    static TemplateEdit Remove(std::string pointer) { return {std::move(pointer), std::nullopt}; }
    static TemplateEdit Set(std::string pointer, nlohmann::json value) {
        return {std::move(pointer), std::move(value)};
    }

    void ApplyTo(nlohmann::json& content) const {
        const nlohmann::json::json_pointer at(pointer);
        if (value) {
            content[at] = *value;
            return;
        }
        nlohmann::json& parent = content.at(at.parent_pointer());
        if (parent.is_array())
            parent.erase(std::stoul(at.back()));
        else
            parent.erase(at.back());
    }
};
