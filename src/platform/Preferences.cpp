#include "platform/Preferences.h"

#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/Error.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Json = nlohmann::json;

constexpr int FileVersion = 1;
constexpr std::size_t MaxProblemsReported = 10;

// Floats are written as the shortest text that reads back as the same float ("0.3"), handed to
// nlohmann as a double, which it prints so that it reads back as the very same double. Through a
// double, a short text can in rare cases round to the neighbouring float (7.038531e-26 does) or lie
// beyond the largest float (3.4028235e38); such floats are written as their exact value instead.
// JSON has no NaN or infinity, so those are written as text.
nlohmann::ordered_json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortValue = 0;
    std::from_chars(text, end, shortValue);
    const bool readsBack =
        std::fabs(shortValue) <= static_cast<double>(std::numeric_limits<float>::max()) &&
        std::bit_cast<std::uint32_t>(static_cast<float>(shortValue)) == std::bit_cast<std::uint32_t>(value);
    return readsBack ? shortValue : static_cast<double>(value);
}

std::optional<float> FloatFromJson(const Json& json) {
    if (json.is_number()) {
        const double value = json.get<double>();
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
        return static_cast<float>(value);
    }
    if (json == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (json == "inf") return std::numeric_limits<float>::infinity();
    if (json == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

std::optional<int> IntFromJson(const Json& json) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(value);
    }
    return std::nullopt;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the player does not need that.
std::string WithoutExceptionTag(const std::string& message) {
    const std::size_t end = message.find("] ");
    return message.starts_with("[json.exception.") && end != std::string::npos ? message.substr(end + 2)
                                                                               : message;
}

struct ParsedFile {
    std::map<std::string, Json, std::less<>> entries; // the good ones, still as JSON
    std::vector<std::string> problems;                // each "<JSON pointer>: <what is wrong>"
};

ParsedFile ParseFile(const std::string& text) {
    ParsedFile parsed;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        parsed.problems.push_back("the file is empty");
        return parsed;
    }
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        parsed.problems.push_back(WithoutExceptionTag(error.what()));
        return parsed;
    }
    if (!root.is_object()) {
        parsed.problems.push_back("top level: expected an object");
        return parsed;
    }
    if (!root.contains("version") || root["version"] != FileVersion) {
        parsed.problems.push_back("/version: expected " + std::to_string(FileVersion));
        return parsed;
    }
    if (!root.contains("values") || !root["values"].is_object()) {
        parsed.problems.push_back("/values: expected an object");
        return parsed;
    }
    for (const auto& [key, entry] : root["values"].items()) {
        const std::string pointer = (Json::json_pointer("/values") / key).to_string();
        if (!entry.is_object() || entry.size() != 1) {
            parsed.problems.push_back(pointer +
                                      ": expected {\"int\": ...}, {\"float\": ...} or {\"string\": ...}");
            continue;
        }
        const auto member = entry.begin();
        const std::string& type = member.key();
        const Json& value = member.value();
        const bool good = type == "int"      ? IntFromJson(value).has_value()
                          : type == "float"  ? FloatFromJson(value).has_value()
                          : type == "string" ? value.is_string()
                                             : false;
        if (good)
            parsed.entries.emplace(key, entry);
        else if (type == "int" || type == "float" || type == "string")
            parsed.problems.push_back(pointer + "/" + type + ": not a valid " + type);
        else
            parsed.problems.push_back(pointer + ": unknown type \"" + type + "\"");
    }
    return parsed;
}

std::string Describe(const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t i = 0; i < problems.size() && i < MaxProblemsReported; ++i)
        text += (i ? "; " : "") + problems[i];
    if (problems.size() > MaxProblemsReported)
        text += "; and " + std::to_string(problems.size() - MaxProblemsReported) + " more";
    return text;
}

} // namespace

Preferences::Preferences(DataFolder& folder, DebugLog& log, std::string fileName)
    : _folder(folder),
      _log(log),
      _fileName(std::move(fileName)) {
    if (IoResult<std::filesystem::path> path = _folder.PathOf(_fileName); !path)
        throw Error("Preferences: " + path.Error().message);
    Load();
}

void Preferences::Load() {
    // A temporary file left by a write that was cut off: the real file still holds the last good state.
    const std::string temporary = _fileName + ".tmp";
    if (_folder.Exists(temporary)) {
        if (IoResult<> removed = _folder.Remove(temporary); !removed)
            _log.Warning("Could not remove an unfinished preferences write: " + removed.Error().message);
        else
            _log.Info("Removed an unfinished preferences write " + temporary);
    }

    IoResult<std::string> text = _folder.ReadText(_fileName);
    if (!text) {
        if (!text.Error().IsMissing()) SetAside(text.Error().message);
        return;
    }
    ParsedFile parsed = ParseFile(text.Value());
    for (const auto& [key, entry] : parsed.entries) {
        const auto member = entry.begin();
        const std::string& type = member.key();
        const Json& value = member.value();
        if (type == "int")
            _values.emplace(key, *IntFromJson(value));
        else if (type == "float")
            _values.emplace(key, *FloatFromJson(value));
        else
            _values.emplace(key, value.get<std::string>());
    }
    if (!parsed.problems.empty()) SetAside(Describe(parsed.problems));
}

void Preferences::SetAside(const std::string& problem) {
    const std::string path = _folder.PathOf(_fileName).Value().string();
    std::string aside;
    for (int n = 1;; ++n) {
        aside = _fileName + ".corrupt-" + std::to_string(n);
        if (!_folder.Exists(aside)) break;
    }
    // A folder where the rename fails will not take the next save either, so the bad file stays put.
    IoResult<> renamed = _folder.Rename(_fileName, aside);
    _log.Error("Preferences file " + path + " is unusable: " + problem + ". " +
               (renamed ? "Set aside as " + aside : "Could not set it aside: " + renamed.Error().message) +
               "; starting with " + std::to_string(_values.size()) + " values that could be read.");
    // What was read goes back into a good file with the next save.
    _dirty = !_values.empty();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void Preferences::Set(std::string_view key, Value value) {
    const auto found = _values.find(key);
    if (found != _values.end()) {
        // Floats compare by bits, so that 0 and -0 differ and NaN equals itself.
        const float* oldFloat = std::get_if<float>(&found->second);
        const float* newFloat = std::get_if<float>(&value);
        const bool same = oldFloat && newFloat ? std::bit_cast<std::uint32_t>(*oldFloat) ==
                                                     std::bit_cast<std::uint32_t>(*newFloat)
                                               : found->second == value;
        if (same) return;
        found->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    _dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void Preferences::DeleteKey(std::string_view key) {
    const auto found = _values.find(key);
    if (found == _values.end()) return;
    _values.erase(found);
    _dirty = true;
}

void Preferences::DeleteAll() {
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

std::string Preferences::Serialize() {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : _values) {
        if (const int* number = std::get_if<int>(&value))
            values[key] = {{"int", *number}};
        else if (const float* real = std::get_if<float>(&value))
            values[key] = {{"float", FloatToJson(*real)}};
        else
            values[key] = {{"string", std::get<std::string>(value)}};
    }
    const nlohmann::ordered_json root = {{"version", FileVersion}, {"values", std::move(values)}};
    try {
        return root.dump(2);
    } catch (const Json::type_error& error) {
        // Only text that is not valid UTF-8 gets here; such bytes are saved as U+FFFD.
        _log.Warning("Preferences: " + WithoutExceptionTag(error.what()) +
                     "; saving it with replacement characters");
        return root.dump(2, ' ', false, Json::error_handler_t::replace);
    }
}

bool Preferences::Save() {
    IoResult<> written = _folder.WriteText(_fileName, Serialize() + "\n");
    if (!written) {
        _log.Error("Could not save preferences: " + written.Error().message);
        return false;
    }
    _dirty = false;
    return true;
}

} // namespace platform
