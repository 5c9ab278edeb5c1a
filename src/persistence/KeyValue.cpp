/*
 * Turns key and value entries into single lines of JSON and back, and does the same for the list
 * of data file paths. ParseLine first tries a strict match of the layout ToLine writes, then hands
 * lines with escapes, other spacing or another member order to the JSON parser, which reports to
 * LineReader. Malformed input comes back as nullopt with a reason, not as an exception.
 */
#include "persistence/KeyValue.h"

#include "platform/Utf8.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Escapes quotes, backslashes and control characters. A line break inside a text becomes two
// visible characters, which is what keeps an entry on one line. Bytes from 0x80 up pass through
// unchanged, so UTF-8 is kept as it is.
void AppendJsonText(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as a
            // control character without the cast.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += Hex[(c >> 4) & 0xF];
                out += Hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the log does not need that.
std::string WithoutExceptionTag(const std::string& message) {
    const std::size_t end = message.find("] ");
    return message.starts_with("[json.exception.") && end != std::string::npos ? message.substr(end + 2)
                                                                               : message;
}

// The text between `at` and the next quote, when it holds nothing that JSON would escape and is valid
// UTF-8: the form every line written by the game has.
std::optional<std::string_view> PlainText(std::string_view line, std::size_t& at) {
    const std::size_t start = at;
    while (at < line.size()) {
        const unsigned char c = static_cast<unsigned char>(line[at]);
        if (c == '"') break;
        if (c == '\\' || c < 0x20) return std::nullopt;
        ++at;
    }
    // The line ended before a closing quote.
    if (at == line.size()) return std::nullopt;
    const std::string_view text = line.substr(start, at - start);
    if (!platform::IsValidUtf8(text)) return std::nullopt;
    // Steps over the closing quote, so the caller goes on with what follows the text. After a
    // failure `at` is left part-way and must not be used.
    ++at;
    return text;
}

// For {"key":"Coins","value":"100"} the start takes 8 characters, "Coins" and its quote bring `at`
// to 14, the middle to 24, and "100" with its quote to 28, where only the closing brace may
// remain. Nullopt here means only that the line is not in this exact form, not that it is bad.
std::optional<KeyValue> ParseCompactLine(std::string_view line) {
    constexpr std::string_view Start = "{\"key\":\"";
    constexpr std::string_view Middle = ",\"value\":\"";
    if (!line.starts_with(Start)) return std::nullopt;
    std::size_t at = Start.size();
    const std::optional<std::string_view> key = PlainText(line, at);
    if (!key || line.substr(at, Middle.size()) != Middle) return std::nullopt;
    at += Middle.size();
    const std::optional<std::string_view> value = PlainText(line, at);
    if (!value || line.substr(at) != "}") return std::nullopt;
    return KeyValue{std::string(*key), std::string(*value)};
}

// Reads a line event by event, so that nothing but a flat object of two texts is ever built.
class LineReader {
public:
    using string_t = Json::string_t;

    KeyValue entry;
    std::string problem;

    // Needed after a successful parse, because {"key":"a"} is well-formed JSON and still lacks a
    // member.
    bool Complete() {
        if (!problem.empty()) return false;
        if (!_hasKey) return Fail("no \"key\"");
        if (!_hasValue) return Fail("no \"value\"");
        return true;
    }

    bool null() { return Fail("expected a text"); }
    bool boolean(bool) { return Fail("expected a text"); }
    bool number_integer(Json::number_integer_t) { return Fail("expected a text"); }
    bool number_unsigned(Json::number_unsigned_t) { return Fail("expected a text"); }
    bool number_float(Json::number_float_t, const string_t&) { return Fail("expected a text"); }
    bool binary(Json::binary_t&) { return Fail("expected a text"); }
    bool start_array(std::size_t) { return Fail("expected a text"); }
    bool end_array() { return true; }
    bool start_object(std::size_t) {
        // The outer object finds depth 0 and passes; an object used as a value finds depth 1 and
        // is refused.
        if (_depth++ > 0) return Fail("expected a text");
        return true;
    }
    bool end_object() {
        --_depth;
        return true;
    }
    bool key(string_t& name) {
        // The flags make a repeated name an error; otherwise the later text would silently replace
        // the earlier one.
        if (name == "key" && !_hasKey) {
            _pending = &entry.key;
            _hasKey = true;
        } else if (name == "value" && !_hasValue) {
            _pending = &entry.value;
            _hasValue = true;
        } else {
            return Fail(name == "key" || name == "value" ? "\"" + name + "\" twice"
                                                         : "unknown member \"" + name + "\"");
        }
        return true;
    }
    bool string(string_t& text) {
        // Inside an object key() has always set the target before a value arrives, so a null
        // target means a bare text at the top level.
        if (!_pending) return Fail("expected an object");
        *_pending = std::move(text);
        _pending = nullptr;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
        problem = WithoutExceptionTag(error.what());
        return false;
    }

private:
    bool Fail(std::string what) {
        if (_depth == 0) what = "expected an object";
        problem = std::move(what);
        return false;
    }

    // Points into `entry` between a name and its text, and is null otherwise. The reader must
    // therefore stay in place while parsing.
    std::string* _pending = nullptr;
    int _depth = 0;
    bool _hasKey = false;
    bool _hasValue = false;
};

} // namespace

std::string ToLine(const KeyValue& entry) {
    std::string line;
    line.reserve(entry.key.size() + entry.value.size() + 20);
    line += "{\"key\":";
    AppendJsonText(line, entry.key);
    line += ",\"value\":";
    AppendJsonText(line, entry.value);
    line += '}';
    return line;
}

std::optional<KeyValue> ParseLine(std::string_view line, std::string* problem) {
    // Lines in the written form end here without the cost of the JSON parser.
    if (std::optional<KeyValue> entry = ParseCompactLine(line)) return entry;
    LineReader reader;
    const bool read = Json::sax_parse(line.begin(), line.end(), &reader) && reader.Complete();
    if (read) return std::move(reader.entry);
    // `problem` is written only on failure, so a successful read leaves the caller's text
    // untouched.
    if (problem) *problem = reader.problem.empty() ? "not a key and value" : reader.problem;
    return std::nullopt;
}

// The nested braces build an object with one member, whose name must stay the same as the one
// ParseFilePaths looks up. dump() throws when a path is not valid UTF-8.
std::string ToJson(const FilePaths& paths) { return Json{{"filePtahs", paths.filePtahs}}.dump(); }

std::optional<FilePaths> ParseFilePaths(std::string_view json, std::string* problem) {
    auto fail = [&](std::string what) -> std::optional<FilePaths> {
        if (problem) *problem = std::move(what);
        return std::nullopt;
    };
    Json root;
    try {
        root = Json::parse(json);
    } catch (const Json::exception& error) {
        return fail(WithoutExceptionTag(error.what()));
    }
    if (!root.is_object()) return fail("expected an object");
    const auto list = root.find("filePtahs");
    if (list == root.end() || !list->is_array()) return fail("expected a list \"filePtahs\"");
    FilePaths paths;
    std::string skipped;
    // Counts skipped entries too, so the reported positions match the stored list: ["a", 5, null]
    // keeps "a" and reports "/filePtahs/1, /filePtahs/2".
    std::size_t index = 0;
    for (const Json& path : list.value()) {
        if (path.is_string())
            paths.filePtahs.push_back(path.get<std::string>());
        else
            skipped += (skipped.empty() ? "" : ", ") + ("/filePtahs/" + std::to_string(index));
        ++index;
    }
    // A text in `problem` can accompany a usable result, so callers must test the returned
    // optional to learn whether reading failed.
    if (!skipped.empty() && problem) *problem = "not a text: " + skipped;
    return paths;
}
