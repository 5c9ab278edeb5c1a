/*
 * Reads a JSON object through typed, checked accessors and remembers which keys were used. The
 * accessors share Find, which marks a key as read, then check the value and throw before touching
 * the caller's variable. Nested readers build a child record with a longer pointer and call Done
 * on it themselves; whoever creates a record directly has to call Done after its last read. The
 * record only refers to the JSON, which must outlive it.
 */
#include "missions/ContentRecord.h"

#include "platform/Error.h"

#include <cmath>

namespace {
// Far beyond any distance, speed or time of a level, and small enough to keep float arithmetic finite.
constexpr double LargestNumber = 1e6;

// The type test has to come first, because get<double>() throws on values such as text. The limit
// is inclusive and covers both signs, so -1e6 passes.
bool IsNumber(const nlohmann::json& value) {
    return value.is_number() && std::isfinite(value.get<double>()) &&
           std::abs(value.get<double>()) <= LargestNumber;
}
} // namespace

ContentRecord::ContentRecord(const nlohmann::json& value, std::string file, std::string pointer)
    : _value(value),
      _file(std::move(file)),
      _pointer(std::move(pointer)) {
    // The key lookups in the other methods depend on this being an object.
    if (!_value.is_object()) throw platform::ContentError(_file, _pointer, "expected an object");
}

// Testing a key does not mark it as read, so a field that is only tested still fails in Done.
bool ContentRecord::Has(std::string_view key) const { return _value.contains(key); }

const nlohmann::json* ContentRecord::Find(std::string_view key) {
    const auto it = _value.find(key);
    if (it == _value.end()) return nullptr;
    // The key is marked before its value is checked; reading it twice does no harm, as the set
    // keeps one copy.
    _read.emplace(key);
    return &*it;
}

std::string ContentRecord::PointerOf(std::string_view key) const { return _pointer + "/" + std::string(key); }

void ContentRecord::Fail(std::string_view key, const std::string& problem) const {
    throw platform::ContentError(_file, PointerOf(key), problem);
}

void ContentRecord::Require(std::string_view key) const {
    // Presence is all that is checked, so the field must still be read by one of the typed
    // methods.
    if (!Has(key)) Fail(key, "missing required field");
}

void ContentRecord::Float(std::string_view key, float& out) {
    if (const nlohmann::json* value = Find(key)) {
        // An explicit null counts as present, so it fails here instead of keeping the default.
        if (!IsNumber(*value)) Fail(key, "expected a number of at most 1e6 in size");
        out = value->get<float>();
    }
}

void ContentRecord::Int(std::string_view key, int& out) {
    if (const nlohmann::json* value = Find(key)) {
        // A value written as 5.0 is refused because it is stored as a floating-point number. The
        // size is compared as a double, so an integer too large for int is caught before the
        // conversion below.
        if (!value->is_number_integer() || std::abs(value->get<double>()) > LargestNumber)
            Fail(key, "expected a whole number of at most 1e6 in size");
        out = value->get<int>();
    }
}

void ContentRecord::Bool(std::string_view key, bool& out) {
    if (const nlohmann::json* value = Find(key)) {
        if (!value->is_boolean()) Fail(key, "expected true or false");
        out = value->get<bool>();
    }
}

void ContentRecord::String(std::string_view key, std::string& out) {
    if (const nlohmann::json* value = Find(key)) {
        if (!value->is_string()) Fail(key, "expected a text");
        out = value->get<std::string>();
    }
}

void ContentRecord::Vec2(std::string_view key, glm::vec2& out) {
    if (const nlohmann::json* value = Find(key)) {
        // The size test comes before the indexing, so a short array fails with the message instead
        // of being read past its end.
        if (!value->is_array() || value->size() != 2 || !IsNumber((*value)[0]) || !IsNumber((*value)[1]))
            Fail(key, "expected [x, y]");
        out = {(*value)[0].get<float>(), (*value)[1].get<float>()};
    }
}

void ContentRecord::Vec3(std::string_view key, glm::vec3& out) {
    if (const nlohmann::json* value = Find(key)) {
        if (!value->is_array() || value->size() != 3 || !IsNumber((*value)[0]) || !IsNumber((*value)[1]) ||
            !IsNumber((*value)[2]))
            Fail(key, "expected [x, y, z]");
        out = {(*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>()};
    }
}

void ContentRecord::Record(std::string_view key, const std::function<void(ContentRecord&)>& read) {
    if (const nlohmann::json* value = Find(key)) {
        // The child exists only during this call, so the callback must not keep a reference to it.
        // Done runs after the callback because only then is it known which keys were read.
        ContentRecord record(*value, _file, PointerOf(key));
        read(record);
        record.Done();
    }
}

void ContentRecord::Strings(std::string_view key,
                            const std::function<void(const std::string* entry, std::size_t i)>& each,
                            bool allowNull) {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    if (!value->is_array()) Fail(key, "expected an array of file names");
    for (std::size_t i = 0; i < value->size(); ++i) {
        const nlohmann::json& entry = (*value)[i];
        if (entry.is_null() && allowNull) {
            // Null entries are passed on with their index, so the positions of the later entries
            // still match the file.
            each(nullptr, i);
            continue;
        }
        if (!entry.is_string())
            throw platform::ContentError(_file, PointerOf(key) + "/" + std::to_string(i),
                                         "expected a file name");
        // The name lives for one pass of the loop, so a callback that needs it longer has to copy
        // it.
        const std::string name = entry.get<std::string>();
        each(&name, i);
    }
}

void ContentRecord::Records(std::string_view key,
                            const std::function<void(ContentRecord* entry, std::size_t i)>& each,
                            bool allowNull) {
    const nlohmann::json* value = Find(key);
    if (!value) return;
    if (!value->is_array()) Fail(key, "expected an array of objects");
    for (std::size_t i = 0; i < value->size(); ++i) {
        const nlohmann::json& entry = (*value)[i];
        if (entry.is_null() && allowNull) {
            each(nullptr, i);
            continue;
        }
        // When null is not allowed, a null entry gets this far and the constructor refuses it as
        // not an object.
        ContentRecord record(entry, _file, PointerOf(key) + "/" + std::to_string(i));
        each(&record, i);
        record.Done();
    }
}

void ContentRecord::Done(std::string_view type) {
    if (!type.empty()) {
        // Without a type argument this block is skipped and "type" is treated like any other key,
        // failing below unless it was read.
        const auto it = _value.find("type");
        if (it == _value.end() || *it != type) Fail("type", "expected \"" + std::string(type) + "\"");
        _read.emplace("type");
    }
    for (const auto& [key, value] : _value.items())
        if (!_read.contains(key)) Fail(key, "unknown field");
}
