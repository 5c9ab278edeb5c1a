#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

// Reads one JSON object of the missions' content (a level, a group, a rifle) field by field. Every value
// is checked as it is read, and Done() fails on fields nobody asked for, so a typo in a level file names the
// file and the JSON pointer instead of silently keeping a default.
class ContentRecord {
public:
    ContentRecord(const nlohmann::json& value, std::string file, std::string pointer);

    bool Has(std::string_view key) const;
    // Optional fields: `out` keeps its value when absent.
    void Float(std::string_view key, float& out);
    void Int(std::string_view key, int& out);
    void Bool(std::string_view key, bool& out);
    void String(std::string_view key, std::string& out);
    void Vec2(std::string_view key, glm::vec2& out);
    void Vec3(std::string_view key, glm::vec3& out);
    // A nested object; `read` gets its own record, checked for unknown fields when it returns.
    void Record(std::string_view key, const std::function<void(ContentRecord&)>& read);
    // A list of file names (or null entries when `allowNull`).
    void Strings(std::string_view key,
                 const std::function<void(const std::string* entry, std::size_t i)>& each,
                 bool allowNull = false);
    // A list of nested objects, null entries passed as null records when `allowNull`.
    void Records(std::string_view key, const std::function<void(ContentRecord* entry, std::size_t i)>& each,
                 bool allowNull = false);
    // Fails unless the field is present.
    void Require(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;
    // Fails on any field that was not read; "type" is checked against `type` when given.
    void Done(std::string_view type = {});

    const std::string& File() const { return _file; }
    std::string PointerOf(std::string_view key) const;

private:
    const nlohmann::json* Find(std::string_view key);

    const nlohmann::json& _value;
    std::string _file;
    std::string _pointer;
    std::set<std::string, std::less<>> _read;
};
