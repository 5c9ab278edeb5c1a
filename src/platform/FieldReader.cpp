/*
 * Turns the fields of one JSON object into typed values, and bad content into a ContentError that
 * names the file and the place. A reader works live, optionally recording its questions and
 * answers on a FieldTape, or answers from such a tape. A replay lasts while the caller asks the
 * same things in the same order; at the first difference the reader goes over to live reading.
 * Live reads through Raw and MarkRead note their keys, so CheckAllRead has to come after them to
 * find the fields nobody read. References and late checks are handed to the TemplateBuild.
 */
#include "platform/FieldReader.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/TemplateBuild.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

// _file and _pointer aim at strings inside this reader, so they hold only while it stays where it
// is.
FieldReader::FieldReader(const nlohmann::json& fields, std::string file, std::string pointer,
                         TemplateBuild& build)
    : _fields(fields),
      _ownFile(std::move(file)),
      _ownPointer(std::move(pointer)),
      _file(&_ownFile),
      _pointer(&_ownPointer),
      _build(build) {}

// The tape's strings and steps are used in place, so the tape must outlive the reader. Its node is
// dereferenced here and must already be set, as RecordInto does.
FieldReader::FieldReader(const FieldTape& replay, TemplateBuild& build)
    : _fields(*replay.node),
      _file(&replay.file),
      _pointer(&replay.pointer),
      _build(build),
      _replay(&replay) {}

// Call this before the first read that the tape should hold; earlier steps on the tape are
// dropped. The file and pointer are copied, but the fields are kept by address only.
void FieldReader::RecordInto(FieldTape& tape) {
    tape.node = &_fields;
    tape.file = *_file;
    tape.pointer = *_pointer;
    tape.steps.clear();
    _record = &tape;
}

// Answers only when the next step has the same kind and key. With Has "a", Raw "b", Raw "c" on the
// tape, asking for Has "a", Raw "b" and then Raw "d" fails at the third step: null is returned and
// the caller looks "d" up live. Asking past the last step ends the replay in the same way.
const FieldTape::Step* FieldReader::Replay(FieldTape::Kind kind, std::string_view key) {
    if (_next < _replay->steps.size()) {
        const FieldTape::Step& step = _replay->steps[_next];
        if (step.kind == kind && step.key == key) {
            ++_next;
            return &step;
        }
    }
    Derail();
    return nullptr;
}

void FieldReader::Derail() {
    // Cleared before the loop, because MarkRead would otherwise go back into Replay.
    const FieldTape* replay = std::exchange(_replay, nullptr);
    if (!replay) return;
    // What the recording answered counts as read, so that the final check of unread fields still holds.
    for (std::size_t i = 0; i < _next; ++i) {
        const FieldTape::Step& step = replay->steps[i];
        // Has and Check do not mark their key when they run live, so they must not do so here
        // either.
        if (step.kind != FieldTape::Kind::Has && step.kind != FieldTape::Kind::Check) MarkRead(step.key);
    }
}

// Reserves the step before its answer is known, so that steps recorded meanwhile come after it.
// The result is an index, not a pointer, because the growing list may move its steps.
std::size_t FieldReader::Begin(std::string_view key) {
    if (!_record) return std::string::npos;
    _record->steps.push_back({});
    _record->steps.back().key = std::string(key);
    return _record->steps.size() - 1;
}

FieldTape::Step* FieldReader::Done(std::size_t slot, FieldTape::Kind kind) {
    if (!_record || slot >= _record->steps.size()) return nullptr;
    FieldTape::Step& step = _record->steps[slot];
    step.kind = kind;
    return &step;
}

// Asking is not reading: a field that is only asked for here is still reported by CheckAllRead.
bool FieldReader::Has(std::string_view key) {
    if (_replay)
        if (const FieldTape::Step* step = Replay(FieldTape::Kind::Has, key)) return step->present;
    const std::size_t slot = Begin(key);
    const bool has = _fields.is_object() && _fields.contains(key);
    if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Has)) step->present = has;
    return has;
}

const nlohmann::json* FieldReader::Find(std::string_view key) {
    if (!_fields.is_object()) return nullptr;
    auto found = _fields.find(key);
    if (found == _fields.end()) return nullptr;
    // Keeps the address of the key inside the JSON object; CheckAllRead compares these addresses,
    // not the texts.
    _read.push_back(&found.key());
    return &*found;
}

// Null means the field is absent, and a replayed step can answer that too. A field written as null
// gives a pointer to a JSON null instead.
const nlohmann::json* FieldReader::Raw(std::string_view key) {
    if (_replay)
        if (const FieldTape::Step* step = Replay(FieldTape::Kind::Raw, key)) return step->node;
    const std::size_t slot = Begin(key);
    const nlohmann::json* value = Find(key);
    if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Raw)) {
        step->present = value != nullptr;
        step->node = value;
    }
    return value;
}

// Accepts a field without looking at its value. An absent key marks nothing, but the step is still
// recorded to keep the tape in order.
void FieldReader::MarkRead(std::string_view key) {
    if (_replay && Replay(FieldTape::Kind::MarkRead, key)) return;
    const std::size_t slot = Begin(key);
    if (_fields.is_object())
        if (auto found = _fields.find(key); found != _fields.end()) _read.push_back(&found.key());
    Done(slot, FieldTape::Kind::MarkRead);
}

std::string FieldReader::PointerOf(std::string_view key) const { return *_pointer + "/" + std::string(key); }

void FieldReader::Fail(std::string_view key, const std::string& problem) const {
    throw ContentError(*_file, PointerOf(key), problem);
}

// An absent field or one that is not an array passes here. A null third entry is reported at the
// list's pointer plus "/2".
void FieldReader::RequireEveryEntry(std::string_view key) const {
    // Answered by the recording: the same content had every entry then.
    if (_replay) return;
    if (!_fields.is_object() || !_fields.contains(key)) return;
    const nlohmann::json& list = _fields.at(key);
    if (!list.is_array()) return;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_null())
            throw ContentError(*_file, PointerOf(key) + "/" + std::to_string(i), "missing entry");
}

// The place is worked out now, so reporting a problem later does not depend on this reader for it.
void FieldReader::CheckWhenResolved(std::string_view key, std::function<std::string()> check) {
    _build.AddCheck(*_file, PointerOf(key), std::move(check));
}

void FieldReader::CheckTemplateBuilds(std::string_view key, const ObjectTemplate& objectTemplate,
                                      const std::function<std::string(SceneObject&)>& check) {
    // The same template of the same content built and passed when this was recorded.
    if (_replay)
        if (const FieldTape::Step* step = Replay(FieldTape::Kind::Check, key)) {
            // The node is compared by identity. Another template under the same key is built and
            // checked again, while the replay goes on with the next step.
            const auto* checked = std::any_cast<ObjectTemplate>(&step->value);
            if (checked && checked->node == objectTemplate.node && checked->file == objectTemplate.file &&
                checked->pointer == objectTemplate.pointer)
                return;
        }
    const std::size_t slot = Begin(key);
    if (!objectTemplate) {
        Done(slot, FieldTape::Kind::Check);
        return;
    }
    // The trial objects go into a scene of their own, declared before the build so that it
    // outlives it.
    Scene aside("Template check");
    TemplateBuild build(Engine::Current(), aside);
    std::string problem;
    try {
        SceneObject& root = build.Build(objectTemplate, nullptr);
        build.ResolveReferences();
        if (check) problem = check(root);
    } catch (...) {
        // The trial objects are discarded on failure as well, and the exception goes on unchanged.
        build.Discard();
        throw;
    }
    build.Discard();
    if (!problem.empty()) Fail(key, problem);
    // Reached only after a pass, so a template that failed is never stored as checked.
    if (FieldTape::Step* step = Done(slot, FieldTape::Kind::Check)) step->value = objectTemplate;
}

void FieldReader::CheckAllRead() const {
    // During a replay _read is not filled, so the comparison would reject fields that the tape has
    // answered.
    if (_replay || !_fields.is_object()) return;
    for (auto field = _fields.begin(); field != _fields.end(); ++field)
        if (std::find(_read.begin(), _read.end(), &field.key()) == _read.end())
            throw ContentError(*_file, PointerOf(field.key()), "unknown field");
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, bool& out) {
    if (!value.is_boolean()) Fail(key, "expected true or false");
    out = value.get<bool>();
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, int& out) {
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            Fail(key, "number out of range");
        out = static_cast<int>(number);
        return;
    }
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        out = static_cast<int>(value.get<std::uint64_t>());
        return;
    }
    // A number written as 3.0 ends here too: the JSON library holds it as floating point.
    Fail(key, "expected a whole number");
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, double& out) {
    if (!value.is_number()) Fail(key, "expected a number");
    out = value.get<double>();
    if (!std::isfinite(out)) Fail(key, "expected a finite number");
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, float& out) {
    // Read as a double first, so the range is tested before any rounding to float.
    double number = 0;
    Decode(key, value, number);
    if (!InRange(number)) Fail(key, "number out of range (at most 1e6 either way)");
    out = static_cast<float>(number);
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) Fail(key, "expected a text");
    out = value.get<std::string>();
}

namespace {
template <int N, class Vector>
void DecodeVector(FieldReader& reader, std::string_view key, const nlohmann::json& value, Vector& out) {
    // The length must match exactly; nothing is filled in or cut off. If a later item is bad, the
    // earlier ones have already been written to out.
    if (!value.is_array() || value.size() != N)
        reader.Fail(key, "expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        const auto& item = value[static_cast<std::size_t>(i)];
        if (!item.is_number()) reader.Fail(key, "expected an array of " + std::to_string(N) + " numbers");
        if (!FieldReader::InRange(item.get<double>()))
            reader.Fail(key, "number out of range (at most 1e6 either way)");
        const double number = item.get<double>();
        out[i] = static_cast<float>(number);
    }
}
} // namespace

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, glm::vec2& out) {
    DecodeVector<2>(*this, key, value, out);
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, glm::vec3& out) {
    DecodeVector<3>(*this, key, value, out);
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, glm::vec4& out) {
    // Colours may be written "#rrggbb" or "#rrggbbaa".
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
            text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // "#ff8000" gives 255/255 = 1, 128/255 = about 0.5 and 0. For the fourth channel 1 + 2
            // * 3 = 7 is not below the length 7, so alpha becomes 1.
            for (std::size_t i = 0; i < 4; ++i)
                out[static_cast<int>(i)] =
                    1 + 2 * i < text.size()
                        ? static_cast<float>(std::stoi(text.substr(1 + 2 * i, 2), nullptr, 16)) / 255.f
                        : 1.f;
            return;
        }
        Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    DecodeVector<4>(*this, key, value, out);
}

void FieldReader::Decode(std::string_view key, const nlohmann::json& value, ObjectTemplate& out) {
    if (value.is_string()) {
        const std::string file = value.get<std::string>();
        try {
            out = Engine::Current().Content().Template(file);
        } catch (const ContentError& error) {
            // Reported at the field that names the template; only the problem text of the inner
            // error is kept.
            Fail(key, "template '" + file + "': " + error.Problem());
        }
        return;
    }
    if (value.is_object()) {
        // The node is copied, so the template does not depend on the lifetime of these fields. It
        // keeps their file and pointer for later messages.
        out = ObjectTemplate{std::make_shared<const nlohmann::json>(value), *_file, PointerOf(key)};
        return;
    }
    Fail(key, "expected a template file name or an inline object node");
}

// "@Gun/Barrel" is passed on as the path "Gun/Barrel" together with its binder. A null reference
// is allowed: its binder is dropped without being called, and -1 takes its place in the shape.
void FieldReader::ReadReference(std::string_view key, const nlohmann::json& value, Binder bind) {
    if (value.is_null()) {
        if (_shape) _shape->push_back(-1);
        return;
    }
    if (!value.is_string() || value.get<std::string>().empty() || value.get<std::string>()[0] != '@')
        Fail(key, "expected a reference \"@Path/To/Object\"");
    const int planned = _build.AddReference(*_file, PointerOf(key), value.get<std::string>().substr(1),
                                            std::move(bind), _shape);
    if (_shape) _shape->push_back(planned);
}

// Takes a reference by its number instead of its path, so no text is parsed or checked here.
void FieldReader::AddPlannedReference(int reference, Binder bind) {
    _build.AddPlannedReference(reference, std::move(bind));
}

} // namespace platform
