/*
 * Keeps typed values in a map and mirrors them in a file of checksummed lines. Construction loads
 * the file through ParseFile, which returns the good entries together with a list of problems;
 * when there are problems, the old file is set aside and the good entries are written back. A
 * change is made in the map first, then Write replaces the file with the joined lines, and a
 * Failed outcome puts the map back as it was. _dirty marks a state that Save() still has to write.
 */
#include "platform/Preferences.h"

#include "platform/Checksum.h"
#include "platform/DataFolder.h"
#include "platform/DebugLog.h"
#include "platform/Error.h"
#include "platform/Utf8.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Json = nlohmann::json;

// The file, line by line:
//   {"version":2,"entries":2,"check":"a73fe676"}
//   {"key":"Coins","int":500,"check":"7b7ba32c"}
//   {"key":"NormalizedSimulationSpeed","float":0.5,"check":"ff4be02b"}
// Every line ends with a line break and with the checksum (CRC-32, in hex) of the text before
// ,"check":. A line cut short or with a flipped bit fails its checksum and costs only its own value;
// the count in the header tells when whole lines are missing at the end.
constexpr int FileVersion = 2;
constexpr std::string_view CheckMember = ",\"check\":\"";
// The seal has a fixed length, 10 + 8 + 2 = 20 characters, so Unseal can cut it off the end of a
// line without parsing the line.
constexpr std::size_t SealSize = CheckMember.size() + 8 + 2; // ,"check":"xxxxxxxx"}
constexpr std::size_t MaxProblemsReported = 10;

// Closes a line whose text is a JSON object without its closing brace.
std::string Seal(std::string body) {
    // Eight digits and the terminating zero. The padding in %08x matters: a shorter number would
    // break the fixed seal length.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", Crc32(body));
    body += CheckMember;
    body += hex;
    body += "\"}";
    return body;
}

// The line as a JSON object without its checksum, when the checksum matches.
std::optional<std::string> Unseal(std::string_view line) {
    // At least one character must be left before the seal. Without this test the subtraction below
    // would wrap around on a short line.
    if (line.size() < SealSize + 1) return std::nullopt;
    // The text without its closing brace, which is what Seal computed the checksum over; the brace
    // is put back on return.
    const std::string_view body = line.substr(0, line.size() - SealSize);
    const std::string_view seal = line.substr(body.size());
    if (!seal.starts_with(CheckMember) || !seal.ends_with("\"}")) return std::nullopt;
    const std::string_view hex = seal.substr(CheckMember.size(), 8);
    // Exactly the form Seal writes: a flipped case bit must not pass.
    if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
    std::uint32_t check = 0;
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), check, 16);
    if (error != std::errc() || end != hex.data() + hex.size() || Crc32(body) != check) return std::nullopt;
    return std::string(body) + "}";
}

// Floats are written as the shortest text that reads back as the same float ("0.3"), handed to
// nlohmann as a double, which it prints so that it reads back as the very same double. Through a
// double, a short text can in rare cases round to the neighbouring float (7.038531e-26 does) or lie
// beyond the largest float (3.4028235e38); such floats are written as their exact value instead.
// JSON has no NaN or infinity, so those are written as text.
Json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortValue = 0;
    std::from_chars(text, end, shortValue);
    // The range test comes first because casting a double beyond the range of float is undefined.
    // Comparing bits rather than values also keeps -0 apart from 0.
    const bool readsBack =
        std::fabs(shortValue) <= static_cast<double>(std::numeric_limits<float>::max()) &&
        std::bit_cast<std::uint32_t>(static_cast<float>(shortValue)) == std::bit_cast<std::uint32_t>(value);
    return readsBack ? shortValue : static_cast<double>(value);
}

// The reverse of FloatToJson. Whole numbers are accepted too, so 1 reads as 1.0, while a number
// beyond the largest float is refused rather than turned into infinity.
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
    // The unsigned case must come first: is_number_integer() is true for unsigned numbers as well,
    // and one above the largest int64 would change its value when read as int64. A number written
    // with a fraction, such as 500.0, is neither and is refused.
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

std::string HeaderLine(std::size_t entries) {
    return Seal("{\"version\":" + std::to_string(FileVersion) + ",\"entries\":" + std::to_string(entries));
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the log does not need that.
std::string WithoutExceptionTag(const std::string& message) {
    const std::size_t end = message.find("] ");
    return message.starts_with("[json.exception.") && end != std::string::npos ? message.substr(end + 2)
                                                                               : message;
}

// A value line that passed its checks. Its original text is kept with it, so that the store can
// write it back without sealing it again.
struct ParsedEntry {
    std::string key;
    std::variant<int, float, std::string> value;
    std::string line;
};

// What ParseFile could make of the file. Problems do not exclude entries: a file with one damaged
// line gives that problem and the values of its other lines.
struct ParsedFile {
    std::vector<ParsedEntry> entries; // the good ones, in file order
    std::vector<std::string> problems;
};

// One value line: {"key": text, <type>: value} and nothing else. Returns what is wrong, or "".
std::string ParseEntry(const Json& line, ParsedEntry& entry) {
    if (!line.is_object()) return "expected an object";
    const auto key = line.find("key");
    if (key == line.end() || !key->is_string()) return "expected a text \"key\"";
    // Unseal has already taken "check" off, so exactly the key and one typed value must remain.
    if (line.size() != 2) return "expected \"key\" and one of \"int\", \"float\" or \"string\"";
    entry.key = key->get<std::string>();
    // nlohmann walks an object's members in name order, not file order, so "key" comes after "int"
    // or "float" but before "string" and has to be skipped wherever it turns up.
    for (const auto& [type, value] : line.items()) {
        if (type == "key") continue;
        if (type == "int") {
            const std::optional<int> number = IntFromJson(value);
            if (!number) return "\"int\": not a valid int";
            entry.value = *number;
        } else if (type == "float") {
            const std::optional<float> number = FloatFromJson(value);
            if (!number) return "\"float\": not a valid float";
            entry.value = *number;
        } else if (type == "string") {
            if (!value.is_string()) return "\"string\": not a text";
            entry.value = value.get<std::string>();
        } else {
            return "unknown type \"" + type + "\"";
        }
    }
    return "";
}

// Reads as much as it can: a bad line adds a problem and is skipped, and the lines after it are
// still read. Only a header with another version ends the reading early.
ParsedFile ParseFile(std::string_view text) {
    ParsedFile parsed;
    // Has to return here, since text.back() below is undefined for an empty text.
    if (text.empty()) {
        parsed.problems.push_back("the file is empty");
        return parsed;
    }
    std::vector<std::string_view> lines;
    // A line break at the end starts no further line: "a\nb\n" and "a\nb" both give two lines, so
    // whether the last break was there is noted separately.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Used only to word the problem when the last line fails its checksum. A last line that lost
    // nothing but its line break still passes and is kept.
    const bool lastCut = text.back() != '\n';

    std::optional<std::uint64_t> expected;
    // Line number of the first good line for each key, counted from 1 as in the messages.
    std::map<std::string, std::size_t, std::less<>> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        const std::optional<std::string> body = Unseal(lines[i]);
        if (!body) {
            parsed.problems.push_back(where + (i + 1 == lines.size() && lastCut
                                                   ? "cut short"
                                                   : "damaged (its checksum does not match)"));
            continue;
        }
        Json line;
        // A matching checksum proves only that the text is unchanged since it was sealed, not that
        // it is JSON, so parsing can still throw.
        try {
            line = Json::parse(*body);
        } catch (const Json::exception& error) {
            parsed.problems.push_back(where + WithoutExceptionTag(error.what()));
            continue;
        }
        // A first line that holds a value is one whose header was lost: it is read as a value.
        const bool headerLost =
            i == 0 && line.is_object() && !line.contains("version") && line.contains("key");
        if (headerLost) parsed.problems.push_back(where + "the header is missing");
        if (i == 0 && !headerLost) {
            const auto version = line.is_object() ? line.find("version") : line.end();
            if (!line.is_object() || version == line.end()) {
                parsed.problems.push_back(where + "expected the header {\"version\": ..., \"entries\": ...}");
                continue;
            }
            if (*version != FileVersion) {
                parsed.problems.push_back(where + "unknown version " + version->dump() + " (expected " +
                                          std::to_string(FileVersion) + ")");
                parsed.entries.clear();
                return parsed; // a file of another version is not read at all
            }
            // Without a usable count the values are still read; only the comparison at the end is
            // left out.
            const auto entries = line.find("entries");
            if (entries != line.end() && entries->is_number_unsigned())
                expected = entries->get<std::uint64_t>();
            else
                parsed.problems.push_back(where + "the header has no valid \"entries\"");
            continue;
        }
        ParsedEntry entry;
        if (std::string problem = ParseEntry(line, entry); !problem.empty()) {
            parsed.problems.push_back(where + problem);
            continue;
        }
        // The first good line of a key wins. Lines that failed a check never get this far, so a
        // damaged line does not shut out a later good one with the same key.
        if (auto [first, added] = seen.try_emplace(entry.key, i + 1); !added) {
            parsed.problems.push_back(where + "\"" + entry.key + "\" again (line " +
                                      std::to_string(first->second) + " is kept)");
            continue;
        }
        entry.line = std::string(lines[i]);
        parsed.entries.push_back(std::move(entry));
    }
    if (expected) {
        const std::uint64_t present = lines.size() - 1;
        if (present < *expected)
            parsed.problems.push_back("the file ends after " + std::to_string(present) + " of its " +
                                      std::to_string(*expected) + " values (it was cut short)");
        else if (present > *expected)
            parsed.problems.push_back("the file holds " + std::to_string(present) + " value lines, its header says " +
                                      std::to_string(*expected));
    }
    return parsed;
}

// Joins the problems into one log text and keeps it short: of 12 problems it gives the first 10,
// then "; and 2 more".
std::string Describe(const std::vector<std::string>& problems) {
    std::string text;
    for (std::size_t i = 0; i < problems.size() && i < MaxProblemsReported; ++i)
        text += (i ? "; " : "") + problems[i];
    if (problems.size() > MaxProblemsReported)
        text += "; and " + std::to_string(problems.size() - MaxProblemsReported) + " more";
    return text;
}

// Leaves the object open, because Seal adds the checksum and the closing brace. dump() escapes
// quotes and line breaks, so an entry stays on one line whatever its text holds; it throws on
// invalid UTF-8, which is why Set cleans key and value first.
std::string EntryLine(const std::string& key, const std::variant<int, float, std::string>& value) {
    std::string body = "{\"key\":" + Json(key).dump();
    if (const int* number = std::get_if<int>(&value))
        body += ",\"int\":" + std::to_string(*number);
    else if (const float* real = std::get_if<float>(&value))
        body += ",\"float\":" + FloatToJson(*real).dump();
    else
        body += ",\"string\":" + Json(std::get<std::string>(value)).dump();
    return Seal(std::move(body));
}

// Floats compare by bits, so that 0 and -0 differ and NaN equals itself.
bool SameValue(const std::variant<int, float, std::string>& a, const std::variant<int, float, std::string>& b) {
    const float* floatA = std::get_if<float>(&a);
    const float* floatB = std::get_if<float>(&b);
    if (floatA && floatB) return std::bit_cast<std::uint32_t>(*floatA) == std::bit_cast<std::uint32_t>(*floatB);
    // Variants of different types are unequal, so int 1 and float 1 count as a change and the new
    // type gets stored.
    return a == b;
}

} // namespace

Preferences::Preferences(DataFolder& folder, DebugLog& log, std::string fileName)
    : _folder(folder),
      _log(log),
      _fileName(std::move(fileName)) {
    // A bad name fails here, at construction; Repair later takes the value of PathOf without
    // testing it.
    if (IoResult<std::filesystem::path> path = _folder.PathOf(_fileName); !path)
        throw Error("Preferences: " + path.Error().message);
    Load();
}

void Preferences::Load() {
    IoResult<std::string> text = _folder.ReadText(_fileName);
    if (!text) {
        // A missing file is simply an empty store, not damage. Any other read failure goes to
        // Repair with no values loaded.
        if (!text.Error().IsMissing()) {
            _foundDamage = true;
            Repair(text.Error().message);
        }
        return;
    }
    ParsedFile parsed = ParseFile(text.Value());
    for (ParsedEntry& entry : parsed.entries)
        _values.emplace(std::move(entry.key), Entry{std::move(entry.value), std::move(entry.line)});
    // Comes after the map is filled, because Repair counts the map's values for the log and saves
    // them as the new file.
    if (!parsed.problems.empty()) {
        _foundDamage = true;
        Repair(Describe(parsed.problems));
    }
}

void Preferences::Repair(const std::string& problems) {
    const std::string path = _folder.PathOf(_fileName).Value().string();
    // The damaged file must be moved away before anything is written under its name. If that
    // fails, the function returns with _dirty unset, so a plain Save() leaves the file alone.
    IoResult<std::string> aside = _folder.SetAside(_fileName);
    std::string message = "Preferences file " + path + " is damaged: " + problems + ". ";
    if (!aside) {
        // Writing the good values over it would lose the rest for good; the next change does it anyway.
        _log.Error(message + "Could not set it aside: " + aside.Error().message + "; going on with " +
                   std::to_string(_values.size()) + " values that could be read.");
        return;
    }
    _log.Error(message + "Set aside as " + aside.Value() + "; going on with " + std::to_string(_values.size()) +
               " values that could be read.");
    // Save() does nothing unless this is set. If the write fails, the flag stays set and a later
    // Save() tries again.
    _dirty = true;
    Save();
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    // The map's std::less<> comparison lets it search by string_view without building a string.
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second.value);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second.value);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second.value);
    return value ? *value : std::string(defaultValue);
}

bool Preferences::SetInt(std::string_view key, int value) { return Set(key, value); }
bool Preferences::SetFloat(std::string_view key, float value) { return Set(key, value); }
bool Preferences::SetString(std::string_view key, std::string_view value) { return Set(key, std::string(value)); }

bool Preferences::Set(std::string_view key, Value value) {
    std::string validKey(key);
    // Key and text are cleaned before the lookup, so that the comparison below is made with what
    // would really be stored. Two different bad keys can become the same key this way.
    if (!IsValidUtf8(key)) {
        validKey = ToValidUtf8(key);
        _log.Warning("Preferences: the key \"" + validKey + "\" is not valid UTF-8; storing it with replacement characters");
    }
    if (std::string* text = std::get_if<std::string>(&value); text && !IsValidUtf8(*text)) {
        *text = ToValidUtf8(*text);
        _log.Warning("Preferences: the value of \"" + validKey + "\" is not valid UTF-8; storing it with replacement characters");
    }

    const auto found = _values.find(validKey);
    // The value is there already, but a write left over from before gets another try, and its
    // result is what the caller sees.
    if (found != _values.end() && SameValue(found->second.value, value)) return Save();

    // Filled only when an existing value is replaced; on failure this tells whether to restore the
    // old entry or erase the new one.
    std::optional<Entry> old;
    Entry entry{value, EntryLine(validKey, value)};
    if (found != _values.end())
        old = std::exchange(found->second, std::move(entry));
    else
        _values.emplace(validKey, std::move(entry));
    // Write builds the file from the map, so the change has to be in the map by now.
    const WriteOutcome outcome = Write("set \"" + validKey + "\"");
    // InPlace is not undone: the file already holds the new bytes, and going back would make the
    // map differ from it.
    if (outcome == WriteOutcome::Failed) {
        if (old)
            _values.find(validKey)->second = std::move(*old);
        else
            _values.erase(validKey);
    }
    return outcome == WriteOutcome::Written;
}

bool Preferences::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

bool Preferences::DeleteKey(std::string_view key) {
    const auto found = _values.find(key);
    // Deleting a key that is not there succeeds, unless a write left over from before fails again.
    if (found == _values.end()) return Save();
    // Taking the node out keeps its key and value whole, so a failed write can put the same node
    // back without copying it.
    auto node = _values.extract(found);
    const WriteOutcome outcome = Write("delete \"" + node.key() + "\"");
    if (outcome == WriteOutcome::Failed) _values.insert(std::move(node));
    return outcome == WriteOutcome::Written;
}

bool Preferences::DeleteAll() {
    if (_values.empty()) return Save();
    // The old map is held until the outcome is known, as the file may still have these values.
    auto old = std::exchange(_values, {});
    const WriteOutcome outcome = Write("delete every value");
    if (outcome == WriteOutcome::Failed) _values = std::move(old);
    return outcome == WriteOutcome::Written;
}

bool Preferences::Save() {
    if (!_dirty) return true;
    return Write("save") == WriteOutcome::Written;
}

// Writes the whole store. A failed Save() that fails again the same way is not logged again.
Preferences::WriteOutcome Preferences::Write(std::string_view what) {
    IoResult<> written = _folder.WriteText(_fileName, Text());
    if (written) {
        if (!_lastFailure.empty()) _log.Info("Preferences saved again after an earlier failure");
        _dirty = false;
        _lastFailure.clear();
        return WriteOutcome::Written;
    }
    const std::string& message = written.Error().message;
    // A failed change is logged each time, because its caller has just lost that change. Only a
    // repeated "save" with the same message stays quiet.
    if (what != "save" || message != _lastFailure)
        _log.Error("Could not save preferences (" + std::string(what) + "): " + message);
    _lastFailure = message;
    // _dirty is left as it was: the caller takes its change back, so map and file stand to each
    // other as before the call.
    if (!written.Error().NewBytesInPlace()) return WriteOutcome::Failed;
    _dirty = true; // the file holds the new state, but a power cut may still undo it
    return WriteOutcome::InPlace;
}

// Joins lines that were sealed when their values were set or loaded, so only the header is
// computed anew. The map gives them in key order, whatever order they were set in, and an empty
// store gives just a header with a count of 0.
std::string Preferences::Text() const {
    std::string text = HeaderLine(_values.size());
    text += '\n';
    for (const auto& [key, entry] : _values) {
        text += entry.line;
        text += '\n';
    }
    return text;
}

} // namespace platform
