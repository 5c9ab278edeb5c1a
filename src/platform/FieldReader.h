#pragma once

#include "platform/Error.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneObject.h"

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

class Component;
class SceneObject;
class TemplateBuild;

// Reads the scene-configured fields of one component (or one node) from content. Every value is checked
// once, here: a wrong type, a missing required field, an unknown field or a reference that leads nowhere
// fails with the file, the JSON pointer and what is wrong.
//
// References are written "@Body/Trigger" (a path inside the template), "@Body/Magazine:Magazine" (a
// component by type name), "@" (the template's root) or "@/Root/Child" (from the scene's roots). They are
// resolved after the whole tree is built.
class FieldReader {
public:
    FieldReader(const nlohmann::json& fields, std::string file, std::string pointer, TemplateBuild& build);

    // The largest size of a fractional number (a coordinate, scale, speed or time) that content may give:
    // far beyond anything a gun or a screen needs, and small enough that the game's float arithmetic on
    // it cannot overflow into infinities and NaN.
    static constexpr double LargestNumber = 1e6;
    static bool InRange(double number) { return std::isfinite(number) && std::abs(number) <= LargestNumber; }

    bool Has(std::string_view key) const;
    // The raw value, marked as read; null when absent.
    const nlohmann::json* Raw(std::string_view key);

    // Reads an optional field: leaves `out` as it is when absent. Returns whether it was present.
    template <class T>
    bool Read(std::string_view key, T& out) {
        const nlohmann::json* value = Raw(key);
        if (!value) return false;
        Decode(key, *value, out);
        return true;
    }

    // Reads a field that must be there; null counts as absent (a reference to nothing).
    template <class T>
    void Require(std::string_view key, T& out) {
        const nlohmann::json* value = Raw(key);
        if (!value || value->is_null()) Fail(key, "missing required field");
        Decode(key, *value, out);
    }

    // Fails when the list under `key` (if present) has a null entry: for lists of references whose every
    // entry the game uses.
    void RequireEveryEntry(std::string_view key) const;

    // A check that needs the template's references bound (marker positions, for example): `check` runs
    // once every reference of the build is resolved and returns what is wrong, or "" when all is well.
    void CheckWhenResolved(std::string_view key, std::function<std::string()> check);

    // Builds a template field once, aside and never awake, so that bad content inside it fails now
    // rather than when the game first instantiates it; `check` may then look at the built root and
    // return what is wrong with it ("" when nothing is).
    void CheckTemplateBuilds(std::string_view key, const ObjectTemplate& objectTemplate,
                             const std::function<std::string(SceneObject&)>& check = {});

    // An enumeration written by name.
    template <class E>
    bool ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
        const nlohmann::json* value = Raw(key);
        if (!value) return false;
        if (value->is_string())
            for (const auto& [name, item] : names)
                if (*value == name) {
                    out = item;
                    return true;
                }
        std::string choices;
        for (const auto& entry : names) choices += (choices.empty() ? "" : ", ") + std::string(entry.first);
        Fail(key, "expected one of " + choices);
    }

    // A record nested under `key` ({"shootDetails": {...}}): `read` gets a reader of its own fields, which
    // are checked like a component's (unknown fields fail). Returns whether it was present.
    template <class Reader>
    bool ReadRecord(std::string_view key, Reader&& read) {
        const nlohmann::json* value = Raw(key);
        if (!value) return false;
        if (!value->is_object()) Fail(key, "expected an object");
        FieldReader record(*value, _file, PointerOf(key), _build);
        read(record);
        record.CheckAllRead();
        return true;
    }

    template <class Reader>
    void RequireRecord(std::string_view key, Reader&& read) {
        if (!ReadRecord(key, std::forward<Reader>(read))) Fail(key, "missing required field");
    }

    // An array of records under `key`, read into `out` (one element per record, in order): `read` gets each
    // record's reader and its element. The vector is sized first and must not grow afterwards, so that
    // references inside the records stay bound to their elements.
    template <class T, class Reader>
    bool ReadRecords(std::string_view key, std::vector<T>& out, Reader&& read) {
        const nlohmann::json* value = Raw(key);
        if (!value) return false;
        if (!value->is_array()) Fail(key, "expected an array of objects");
        out.clear();
        out.resize(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            const std::string item = PointerOf(key) + "/" + std::to_string(i);
            if (!(*value)[i].is_object()) throw ContentError(_file, item, "expected an object");
            FieldReader record((*value)[i], _file, item, _build);
            read(record, out[i]);
            record.CheckAllRead();
        }
        return true;
    }

    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;
    std::string PointerOf(std::string_view key) const;
    const std::string& File() const { return _file; }
    const std::string& Pointer() const { return _pointer; }

    // Fails on the first field that no one read (a typo in content must not pass silently).
    void CheckAllRead() const;
    void MarkRead(std::string_view key);

private:
    void Decode(std::string_view key, const nlohmann::json& value, bool& out);
    void Decode(std::string_view key, const nlohmann::json& value, int& out);
    void Decode(std::string_view key, const nlohmann::json& value, float& out);
    void Decode(std::string_view key, const nlohmann::json& value, double& out);
    void Decode(std::string_view key, const nlohmann::json& value, std::string& out);
    void Decode(std::string_view key, const nlohmann::json& value, glm::vec2& out);
    void Decode(std::string_view key, const nlohmann::json& value, glm::vec3& out);
    void Decode(std::string_view key, const nlohmann::json& value, glm::vec4& out);
    void Decode(std::string_view key, const nlohmann::json& value, ObjectTemplate& out);
    void Decode(std::string_view key, const nlohmann::json& value, nlohmann::json& out) {
        out = value;
        (void)key;
    }

    template <class T>
    void Decode(std::string_view key, const nlohmann::json& value, Ref<T>& out) {
        ReadReference(key, value, [&out](SceneObject* object, const std::string& typeName) {
            return Bind(out, object, typeName);
        });
    }

    template <class T>
    void Decode(std::string_view key, const nlohmann::json& value, std::vector<T>& out) {
        if (!value.is_array()) Fail(key, "expected an array");
        out.clear();
        out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            Decode(std::string(key) + "/" + std::to_string(i), value[i], out[i]);
    }

    // Binds a resolved reference; returns what is wrong, or "" when it fits.
    template <class T>
    static std::string Bind(Ref<T>& out, SceneObject* object, const std::string& typeName) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<SceneObject>(object);
            return typeName.empty() ? "" : "a scene object reference takes no component type";
        } else {
            T* typed = nullptr;
            if (typeName.empty()) {
                typed = object->GetComponent<T>();
                if (!typed) return "no component of the expected type on '" + object->Name() + "'";
            } else {
                Component* component = object->GetComponentByTypeName(typeName);
                if (!component) return "no component '" + typeName + "' on '" + object->Name() + "'";
                typed = dynamic_cast<T*>(component);
                if (!typed) return "component '" + typeName + "' is not of the expected type";
            }
            out = Ref<T>(typed);
            return "";
        }
    }

    using Binder = std::function<std::string(SceneObject*, const std::string&)>;
    void ReadReference(std::string_view key, const nlohmann::json& value, Binder bind);

    const nlohmann::json& _fields;
    std::string _file;
    std::string _pointer;
    TemplateBuild& _build;
    std::vector<const std::string*> _read; // the keys of `_fields` read so far (few: a plain list)
};

} // namespace platform
