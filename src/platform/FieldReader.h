#pragma once

#include "platform/Error.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneObject.h"
#include "platform/TemplatePlan.h"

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
//
// The first build of a template records what its readers were asked and answered (FieldTape); later builds
// of it answer the same questions from the record, without the JSON walk, the checks or the reference
// paths. A loader that asks anything else than it did then is answered from the JSON from that point on.
class FieldReader {
public:
    FieldReader(const nlohmann::json& fields, std::string file, std::string pointer, TemplateBuild& build);
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    // The largest size of a fractional number (a coordinate, scale, speed or time) that content may give:
    // far beyond anything a gun or a screen needs, and small enough that the game's float arithmetic on
    // it cannot overflow into infinities and NaN.
    static constexpr double LargestNumber = 1e6;
    static bool InRange(double number) { return std::isfinite(number) && std::abs(number) <= LargestNumber; }

    bool Has(std::string_view key);
    // The raw value, marked as read; null when absent.
    const nlohmann::json* Raw(std::string_view key);

    // Reads an optional field: leaves `out` as it is when absent. Returns whether it was present.
    template <class T>
    bool Read(std::string_view key, T& out) {
        if (_replay)
            if (const FieldTape::Step* step = Replay(FieldTape::Kind::Value, key);
                step && Replayed(*step, out))
                return step->present;
        const std::size_t slot = Begin(key);
        const nlohmann::json* value = Find(key);
        if (!value) {
            Done(slot, FieldTape::Kind::Value);
            return false;
        }
        DecodeAndRecord(slot, key, *value, out);
        return true;
    }

    // Reads a field that must be there; null counts as absent (a reference to nothing).
    template <class T>
    void Require(std::string_view key, T& out) {
        if (_replay)
            if (const FieldTape::Step* step = Replay(FieldTape::Kind::Value, key)) {
                if (!step->present)
                    Derail();
                else if (Replayed(*step, out))
                    return;
            }
        const std::size_t slot = Begin(key);
        const nlohmann::json* value = Find(key);
        if (!value || value->is_null()) Fail(key, "missing required field");
        DecodeAndRecord(slot, key, *value, out);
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

    // A value worked out from the field under `key` and nothing else (a clip parsed from it, say): the
    // template's plan keeps it, so that later builds share it instead of working it out again. Only for
    // values that may be shared (immutable ones).
    template <class T, class Make>
    T Remembered(std::string_view key, Make&& make) {
        if (_replay)
            if (const FieldTape::Step* step = Replay(FieldTape::Kind::Remembered, key)) {
                if (const T* value = std::any_cast<T>(&step->value)) return *value;
                Derail();
            }
        const std::size_t slot = Begin(key);
        // What `make` asks is part of this one answer, not questions of their own.
        FieldTape* record = std::exchange(_record, nullptr);
        struct Restore {
            FieldTape*& at;
            FieldTape* was;
            ~Restore() { at = was; }
        } restore{_record, record};
        T value = make();
        _record = record;
        if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Remembered)) step->value = value;
        return value;
    }

    // An enumeration written by name.
    template <class E>
    bool ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<const char*, E>> names) {
        if (_replay)
            if (const FieldTape::Step* step = Replay(FieldTape::Kind::Enum, key)) {
                if (!step->present) return false;
                if (const E* item = std::any_cast<E>(&step->value)) {
                    out = *item;
                    return true;
                }
                Derail();
            }
        const std::size_t slot = Begin(key);
        const nlohmann::json* value = Find(key);
        if (!value) {
            Done(slot, FieldTape::Kind::Enum);
            return false;
        }
        if (value->is_string())
            for (const auto& [name, item] : names)
                if (*value == name) {
                    out = item;
                    if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Enum)) {
                        step->present = true;
                        step->value = item;
                    }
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
        if (_replay)
            if (const FieldTape::Step* step = Replay(FieldTape::Kind::Record, key)) {
                if (!step->present) return false;
                FieldReader record(step->records.front(), _build);
                read(record);
                record.CheckAllRead();
                return true;
            }
        const std::size_t slot = Begin(key);
        const nlohmann::json* value = Find(key);
        if (!value) {
            Done(slot, FieldTape::Kind::Record);
            return false;
        }
        if (!value->is_object()) Fail(key, "expected an object");
        FieldReader record(*value, *_file, PointerOf(key), _build);
        FieldTape tape;
        if (_record) record.RecordInto(tape);
        read(record);
        record.CheckAllRead();
        if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Record)) {
            step->present = true;
            step->records.push_back(std::move(tape));
        }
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
        if (_replay)
            if (const FieldTape::Step* step = Replay(FieldTape::Kind::Records, key)) {
                if (!step->present) return false;
                out.clear();
                out.resize(step->records.size());
                for (std::size_t i = 0; i < step->records.size(); ++i) {
                    FieldReader record(step->records[i], _build);
                    read(record, out[i]);
                    record.CheckAllRead();
                }
                return true;
            }
        const std::size_t slot = Begin(key);
        const nlohmann::json* value = Find(key);
        if (!value) {
            Done(slot, FieldTape::Kind::Records);
            return false;
        }
        if (!value->is_array()) Fail(key, "expected an array of objects");
        out.clear();
        out.resize(value->size());
        std::vector<FieldTape> tapes(_record ? value->size() : 0);
        for (std::size_t i = 0; i < value->size(); ++i) {
            const std::string item = PointerOf(key) + "/" + std::to_string(i);
            if (!(*value)[i].is_object()) throw ContentError(*_file, item, "expected an object");
            FieldReader record((*value)[i], *_file, item, _build);
            if (_record) record.RecordInto(tapes[i]);
            read(record, out[i]);
            record.CheckAllRead();
        }
        if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Records)) {
            step->present = true;
            step->records = std::move(tapes);
        }
        return true;
    }

    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;
    std::string PointerOf(std::string_view key) const;
    const std::string& File() const { return *_file; }
    const std::string& Pointer() const { return *_pointer; }

    // Fails on the first field that no one read (a typo in content must not pass silently).
    void CheckAllRead() const;
    void MarkRead(std::string_view key);

private:
    friend class TemplateBuild;

    // A reader that answers from what the first build's reader was asked (its JSON node kept alive by the
    // plan and the template).
    FieldReader(const FieldTape& replay, TemplateBuild& build);
    // Writes every question and answer from now on into `tape`.
    void RecordInto(FieldTape& tape);

    // The value under `key`, marked as read; null when absent. Not recorded.
    const nlohmann::json* Find(std::string_view key);

    // Replaying: the recorded answer to this call, or null when the loader asks something else than it
    // did then (the reader then goes on from the JSON, as if it had read everything asked so far).
    const FieldTape::Step* Replay(FieldTape::Kind kind, std::string_view key);
    void Derail();
    // Recording: a step for a call that starts (it stays "failed" unless Done), or npos when not recording.
    std::size_t Begin(std::string_view key);
    FieldTape::Step* Done(std::size_t slot, FieldTape::Kind kind);

    template <class T>
    struct HoldsReference : std::false_type {};
    template <class T>
    struct HoldsReference<Ref<T>> : std::true_type {};
    template <class T>
    struct HoldsReference<std::vector<T>> : HoldsReference<T> {};

    template <class T>
    void DecodeAndRecord(std::size_t slot, std::string_view key, const nlohmann::json& value, T& out) {
        if constexpr (HoldsReference<T>::value) {
            std::vector<int> shape;
            struct Restore {
                std::vector<int>*& at;
                std::vector<int>* was;
                ~Restore() { at = was; }
            } restore{_shape, _shape};
            _shape = _record ? &shape : nullptr;
            Decode(key, value, out);
            if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Value)) {
                step->present = true;
                step->references = std::move(shape);
            }
        } else {
            Decode(key, value, out);
            if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Value)) {
                step->present = true;
                step->value = out;
            }
        }
    }

    // Gives a recorded value; false (and the reader derailed) when it is not of the type asked for.
    template <class T>
    bool Replayed(const FieldTape::Step& step, T& out) {
        if (!step.present) return true;
        if constexpr (HoldsReference<T>::value) {
            std::size_t at = 0;
            if (ShapeFits(step.references, at, &out) && at == step.references.size()) {
                at = 0;
                ReplayReferences(step.references, at, out);
                return true;
            }
        } else if (const T* value = std::any_cast<T>(&step.value)) {
            out = *value;
            return true;
        }
        Derail();
        return false;
    }

    template <class T>
    static bool ShapeFits(const std::vector<int>& shape, std::size_t& at, const Ref<T>*) {
        return at++ < shape.size();
    }
    template <class T>
    static bool ShapeFits(const std::vector<int>& shape, std::size_t& at, const std::vector<T>*) {
        if (at >= shape.size() || shape[at] < 0) return false;
        const int count = shape[at++];
        for (int i = 0; i < count; ++i)
            if (!ShapeFits(shape, at, static_cast<const T*>(nullptr))) return false;
        return true;
    }

    template <class T>
    void ReplayReferences(const std::vector<int>& shape, std::size_t& at, Ref<T>& out) {
        const int reference = shape[at++];
        if (reference >= 0)
            AddPlannedReference(reference, [&out](SceneObject* object, const std::string& typeName) {
                return Bind(out, object, typeName);
            });
    }
    template <class T>
    void ReplayReferences(const std::vector<int>& shape, std::size_t& at, std::vector<T>& out) {
        out.clear();
        out.resize(static_cast<std::size_t>(shape[at++]));
        for (T& item : out) ReplayReferences(shape, at, item);
    }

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
        if constexpr (HoldsReference<T>::value)
            if (_shape) _shape->push_back(static_cast<int>(value.size()));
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
    void AddPlannedReference(int reference, Binder bind);

    const nlohmann::json& _fields;
    std::string _ownFile;
    std::string _ownPointer;
    const std::string* _file;
    const std::string* _pointer;
    TemplateBuild& _build;
    std::vector<const std::string*> _read; // the keys of `_fields` read so far (few: a plain list)

    FieldTape* _record = nullptr;       // recording into
    std::vector<int>* _shape = nullptr; // recording a field that holds references: their shape
    const FieldTape* _replay = nullptr; // replaying from
    std::size_t _next = 0;              // the next step to replay
};

} // namespace platform
