/*
 * Turns a JSON object tree into scene objects with transforms, components and children. The first
 * Build of a template reads the JSON and writes its steps into a plan; a later Build under the
 * same content generation replays that plan through WalkPlan. Either way references and checks are
 * only queued, because the objects they name may not exist yet. Finish then binds the references,
 * runs the checks, keeps the new plans and completes the roots, while Discard destroys the roots
 * and empties the queues. The stacks _templateRoots and _including carry the context of the node
 * being built.
 */
#include "platform/TemplateBuild.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Deeper trees than this are taken for a template that includes itself.
constexpr int MaxDepth = 64;

// Extends a JSON pointer by one part, so "/children" and "0" give "/children/0". Nothing is
// escaped; the keys passed in here are fixed field names and array indexes, which hold no "/" or
// "~".
std::string Join(const std::string& pointer, std::string_view key) {
    return pointer + "/" + std::string(key);
}

// An absent key gives the fallback, and so does the third component of a two-number array: [3, 4]
// with fallback (0, 0, 5) becomes (3, 4, 5).
glm::vec3 ReadVector(FieldReader& fields, std::string_view key, glm::vec3 fallback, bool allowScalar) {
    const nlohmann::json* value = fields.Raw(key);
    if (!value) return fallback;
    if (allowScalar && value->is_number()) {
        const double number = value->get<double>();
        if (!FieldReader::InRange(number)) fields.Fail(key, "number out of range (at most 1e6 either way)");
        const float scalar = static_cast<float>(number);
        // A lone number means a turn about z for a rotation and the same factor on each axis
        // otherwise: 30 becomes (0, 0, 30) as "rotation", and 2 becomes (2, 2, 2) as "scale".
        return key == "rotation" ? glm::vec3(0, 0, scalar) : glm::vec3(scalar);
    }
    if (value->is_array() && (value->size() == 2 || value->size() == 3)) {
        glm::vec3 result = fallback;
        for (std::size_t i = 0; i < value->size(); ++i) {
            if (!(*value)[i].is_number()) fields.Fail(key, "expected numbers");
            const double number = (*value)[i].get<double>();
            if (!FieldReader::InRange(number))
                fields.Fail(key, "number out of range (at most 1e6 either way)");
            result[static_cast<int>(i)] = static_cast<float>(number);
        }
        return result;
    }
    fields.Fail(key, allowScalar ? "expected a number or an array of 2 or 3 numbers"
                                 : "expected an array of 2 or 3 numbers");
}
} // namespace

TemplateBuild::TemplateBuild(Engine& engine, Scene& scene) : _engine(engine), _scene(scene) {}

// Each call adds one root to _roots and leaves it under construction; its references stay unbound
// until Finish. When this throws, Discard is what clears away the half-built objects and the stack
// entries that were not popped.
SceneObject& TemplateBuild::Build(const ObjectTemplate& objectTemplate, SceneObject* parent) {
    if (!objectTemplate.node)
        throw ContentError(objectTemplate.file, objectTemplate.pointer, "empty template");
    // The generation is part of the lookup, so a plan recorded from earlier content is not
    // replayed after the content has changed.
    const std::uint64_t generation = _engine.Content().Generation();
    if (auto plan = _engine.Plans().Find(objectTemplate, generation))
        return WalkPlan(std::move(plan), parent);

    // The first build of this node: written down as it goes.
    auto recording = std::make_unique<Recording>();
    recording->source = objectTemplate;
    recording->contentGeneration = generation;
    recording->plan = std::make_shared<TemplatePlan>();
    recording->plan->contentGeneration = generation;
    // A component's load may start another Build while this one is recording. The outer recording
    // is set aside here so that the inner objects and steps do not mix with its own.
    std::unique_ptr<Recording> outer = std::exchange(_recording, std::move(recording));
    struct Restore {
        std::unique_ptr<Recording>& current;
        std::unique_ptr<Recording> outer;
        // Runs on return and on throw alike, after the finished recording has moved to _recorded,
        // and puts the outer recording back.
        ~Restore() { current = std::move(outer); }
    } restore{_recording, std::move(outer)};

    // A whole file counts as included, so that nothing inside it can include it again.
    const bool wholeFile = objectTemplate.pointer.empty() && !objectTemplate.file.empty();
    if (wholeFile) _including.push_back(objectTemplate.file);
    try {
        SceneObject& root =
            BuildNode(*objectTemplate.node, objectTemplate.file, objectTemplate.pointer, parent, -1, 0);
        if (wholeFile) _including.pop_back();
        _recording->plan->objectCount = static_cast<int>(_recording->objects.size());
        // References hold raw pointers to this Recording, so it is kept until ResolveReferences is
        // done with them. Moving the unique_ptr does not move the Recording itself.
        _recorded.push_back(std::exchange(_recording, nullptr));
        return root;
    } catch (...) {
        // References made so far still point at it; it is never kept.
        _recording->failed = true;
        _recorded.push_back(std::exchange(_recording, nullptr));
        throw;
    }
}

// Replays a plan without reading the JSON tree again. Step numbers are positions in this walk's
// object list, which fills in the same order as the list of the recording did.
SceneObject& TemplateBuild::WalkPlan(std::shared_ptr<const TemplatePlan> plan, SceneObject* parent) {
    _walks.push_back({std::move(plan), {}});
    // The walk is addressed by index because a Build started from a component's load can add to
    // _walks and move its elements. The reference to the plan survives that, since the shared
    // pointer keeps the plan itself in place.
    const std::size_t walk = _walks.size() - 1;
    const TemplatePlan& steps = *_walks[walk].plan;
    _walks[walk].objects.reserve(static_cast<std::size_t>(steps.objectCount));
    auto objectAt = [&](int number) -> SceneObject& {
        return *_walks[walk].objects[static_cast<std::size_t>(number)];
    };

    for (const TemplatePlan::Step& step : steps.steps) {
        switch (step.kind) {
        case TemplatePlan::Step::Kind::Create: {
            // In a Create step the object number is the parent's; -1 marks the root, which goes
            // under the parent given by the caller.
            SceneObject& object =
                _engine.CreateObjectIn(_scene, step.name, step.object < 0 ? parent : &objectAt(step.object));
            if (step.object < 0) {
                object._constructing = true;
                _roots.push_back(&object);
            }
            _walks[walk].objects.emplace_back(&object);
            break;
        }
        case TemplatePlan::Step::Kind::Configure: {
            SceneObject& object = objectAt(step.object);
            if (step.tag) object.SetTag(*step.tag);
            if (step.layer) object.SetLayer(*step.layer);
            if (step.active) object._activeSelf = *step.active;
            if (step.transform) {
                platform::Transform& t = object.Transform();
                // Position and scale are set even when the plan holds no value for them, using the
                // current one, because applyNode makes the same calls. Rotation is set only when
                // it was given.
                t.SetLocalPosition(step.position ? *step.position : t.LocalPosition());
                if (step.rotation) t.SetLocalEulerAngles(*step.rotation);
                t.SetLocalScale(step.scale ? *step.scale : t.LocalScale());
            }
            break;
        }
        case TemplatePlan::Step::Kind::Component: {
            // The same calls as the first build made, answered from its record.
            SceneObject& object = objectAt(step.object);
            Component& component = step.entry->add(object);
            FieldReader fields(step.fields, *this);
            fields.MarkRead("type");
            bool enabled = true;
            if (fields.Read("enabled", enabled)) component._enabled = enabled;
            if (step.entry->load) {
                // Puts back the template root that was current when the step was recorded, so that
                // references made by load start from the matching object of this instance. A
                // negative number stands for no root.
                _templateRoots.push_back(step.templateRoot < 0 ? nullptr : &objectAt(step.templateRoot));
                step.entry->load(component, fields);
                _templateRoots.pop_back();
            }
            fields.CheckAllRead();
            break;
        }
        }
    }
    // BuildNode records a node before its children, so object 0 is the root.
    return objectAt(0);
}

// Gives an object's position in the current recording, or -1 when nothing is being recorded, the
// object is null or it was created outside this recording. The search runs from the newest object
// back.
int TemplateBuild::NumberOf(const SceneObject* object) const {
    if (!_recording || !object) return -1;
    const auto& objects = _recording->objects;
    for (std::size_t i = objects.size(); i-- > 0;)
        if (objects[i].Get() == object) return static_cast<int>(i);
    return -1;
}

// Builds one node and, through applyNode, the tree under it. The object is created first, then
// takes the included file's settings and then the node's own. A layer of 2 in the file and 5 in
// the node ends as 5, while components and children from both are added.
SceneObject& TemplateBuild::BuildNode(const nlohmann::json& node, const std::string& file,
                                      const std::string& pointer, SceneObject* parent, int parentNumber,
                                      int depth) {
    if (depth > MaxDepth)
        throw ContentError(file, pointer, "objects nested too deeply (a template that includes itself?)");
    if (!node.is_object()) throw ContentError(file, pointer, "expected an object node");

    // A node may stand for a whole other template file, with its own name, place and activity.
    const nlohmann::json* source = &node;
    std::string sourceFile = file;
    std::string sourcePointer = pointer;
    std::shared_ptr<const nlohmann::json> included;
    if (node.contains("template")) {
        const nlohmann::json& nested = node.at("template");
        const std::string here = Join(pointer, "template");
        if (!nested.is_string()) throw ContentError(file, here, "expected a content file name");
        sourceFile = nested.get<std::string>();
        // Only the files open on the way down to this node are listed, so two siblings may include
        // the same file, but a file that leads back to itself through others is refused.
        if (std::find(_including.begin(), _including.end(), sourceFile) != _including.end())
            throw ContentError(file, here, "template '" + sourceFile + "' includes itself");
        try {
            included = _engine.Content().Load(sourceFile);
        } catch (const ContentError& error) {
            // The error is raised again at the place that asked for the file, with the file's own
            // problem in the text.
            throw ContentError(file, here, "template '" + sourceFile + "': " + error.Problem());
        }
        source = included.get();
        sourcePointer = "";
        if (!source->is_object()) throw ContentError(sourceFile, "", "expected an object node");
        // The plan shares ownership of the included document, which therefore lives at least as
        // long as the plan.
        if (_recording) _recording->plan->included.push_back(included);
    }

    std::string name = "Object";
    // The name is needed to create the object, so it is read ahead of the other fields: "Object"
    // by default, then the included file's name, then the node's own. A later one replaces an
    // earlier one.
    if (source != &node) FieldReader(*source, sourceFile, sourcePointer, *this).Read("name", name);
    FieldReader(node, file, pointer, *this).Read("name", name);

    SceneObject& object = _engine.CreateObjectIn(_scene, name, parent);
    // Only the root is flagged and listed; Finish goes through this list to clear the flag and
    // complete construction.
    if (depth == 0) {
        object._constructing = true;
        _roots.push_back(&object);
    }
    int number = -1;
    if (_recording) {
        TemplatePlan::Step create;
        create.kind = TemplatePlan::Step::Kind::Create;
        create.object = parentNumber;
        create.name = name;
        _recording->plan->steps.push_back(std::move(create));
        // Taken before the object is added, so it equals the object's index in the list. Children
        // receive it as their parent number; without a recording it stays -1.
        number = static_cast<int>(_recording->objects.size());
        _recording->objects.emplace_back(&object);
    }

    // The included template's own settings first, then the including node's overrides.
    auto applyNode = [&](const nlohmann::json& current, const std::string& currentFile,
                         const std::string& currentPointer) {
        FieldReader reader(current, currentFile, currentPointer, *this);
        // Both fields were handled before this point. Without the marks, CheckAllRead would count
        // them as unread.
        reader.MarkRead("name");
        reader.MarkRead("template");
        TemplatePlan::Step configure;
        configure.kind = TemplatePlan::Step::Kind::Configure;
        configure.object = number;
        // Each setting starts from the object's current value and is recorded only when the field
        // is present, so a replay leaves untouched what this node did not mention.
        std::string tag = object.Tag();
        if (reader.Read("tag", tag)) {
            object.SetTag(tag);
            configure.tag = tag;
        }
        int layer = object.Layer();
        if (reader.Read("layer", layer)) {
            object.SetLayer(layer);
            configure.layer = layer;
        }
        bool active = object.ActiveSelf();
        if (reader.Read("active", active)) {
            object._activeSelf = active;
            configure.active = active;
        }
        if (const nlohmann::json* transform = reader.Raw("transform")) {
            if (!transform->is_object()) reader.Fail("transform", "expected an object");
            FieldReader place(*transform, currentFile, Join(currentPointer, "transform"), *this);
            platform::Transform& t = object.Transform();
            configure.transform = true;
            if (place.Has("position"))
                configure.position = ReadVector(place, "position", t.LocalPosition(), false);
            // The recorded position is already complete, including a z filled in from the object.
            // A replay can set it as it stands.
            t.SetLocalPosition(configure.position ? *configure.position : t.LocalPosition());
            if (place.Has("rotation")) {
                // The fallback is zero rather than the current rotation, so an included file's
                // rotation is replaced as a whole: [10, 20] gives (10, 20, 0).
                configure.rotation = ReadVector(place, "rotation", {0, 0, 0}, true);
                t.SetLocalEulerAngles(*configure.rotation);
            }
            if (place.Has("scale")) configure.scale = ReadVector(place, "scale", t.LocalScale(), true);
            t.SetLocalScale(configure.scale ? *configure.scale : t.LocalScale());
            place.CheckAllRead();
        }
        // Recorded ahead of the components and children, whose steps follow in the order they are
        // built. A replay relies on that order, since a step can only refer to objects already
        // created.
        if (_recording) _recording->plan->steps.push_back(std::move(configure));
        if (const nlohmann::json* components = reader.Raw("components"))
            BuildComponents(object, number, *components, currentFile, Join(currentPointer, "components"));
        // Children come after the components, so a component loads before the objects below it
        // exist. This is one reason why references wait for ResolveReferences.
        if (const nlohmann::json* children = reader.Raw("children")) {
            if (!children->is_array()) reader.Fail("children", "expected an array");
            for (std::size_t i = 0; i < children->size(); ++i)
                BuildNode((*children)[i], currentFile,
                          Join(Join(currentPointer, "children"), std::to_string(i)), &object, number,
                          depth + 1);
        }
        reader.CheckAllRead();
    };

    // References are paths inside the file that writes them: the included file's from this object, the
    // including node's from the template it belongs to.
    if (depth == 0) _templateRoots.push_back(&object);
    if (source != &node) {
        // For a child "Gun" that includes a file, paths written in that file start at Gun, while
        // paths in the including node start at the root below it on this stack.
        _templateRoots.push_back(&object);
        // The file is listed only while its own content is applied. The children written in the
        // including node are built after the pop and may include the same file again.
        _including.push_back(sourceFile);
        applyNode(*source, sourceFile, sourcePointer);
        _including.pop_back();
        _templateRoots.pop_back();
    }
    applyNode(node, file, pointer);
    if (depth == 0) _templateRoots.pop_back();
    return object;
}

// Adds the components in array order. Each is attached to the object before its fields are read,
// so load works on a component that already has its object.
void TemplateBuild::BuildComponents(SceneObject& object, int number, const nlohmann::json& components,
                                    const std::string& file, const std::string& pointer) {
    if (!components.is_array()) throw ContentError(file, pointer, "expected an array of components");
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string here = Join(pointer, std::to_string(i));
        const nlohmann::json& node = components[i];
        if (!node.is_object()) throw ContentError(file, here, "expected a component object");
        auto type = node.find("type");
        if (type == node.end() || !type->is_string())
            throw ContentError(file, here, "missing component \"type\"");
        const ComponentRegistry::Entry* entry = _engine.Registry().Find(type->get<std::string>());
        if (!entry)
            throw ContentError(file, Join(here, "type"),
                               "unknown component type '" + type->get<std::string>() + "'");

        Component& component = entry->add(object);
        FieldReader fields(node, file, here, *this);
        TemplatePlan::Step step;
        if (_recording) {
            step.kind = TemplatePlan::Step::Kind::Component;
            step.object = number;
            step.entry = entry;
            step.templateRoot = NumberOf(_templateRoots.empty() ? nullptr : _templateRoots.back());
            // Recording has to start before the first read, so that the reader of a later walk can
            // answer the same reads from step.fields.
            fields.RecordInto(step.fields);
        }
        fields.MarkRead("type");
        bool enabled = true;
        if (fields.Read("enabled", enabled)) component._enabled = enabled;
        if (entry->load) entry->load(component, fields);
        fields.CheckAllRead();
        // Added only once load has succeeded. Objects that load builds through its own Build are
        // not part of this plan; a replay gets them by calling load again.
        if (_recording) _recording->plan->steps.push_back(std::move(step));
    }
}

// Queues a path to be bound later and captures the current template root now, because the stack
// will have changed by then. While recording, and if plan is set, the reference also goes into the
// plan, and the returned number is its index there.
int TemplateBuild::AddReference(std::string file, std::string pointer, std::string path, Binder bind,
                                bool plan) {
    SceneObject* root = _templateRoots.empty() ? nullptr : _templateRoots.back();
    Reference reference{std::move(file), std::move(pointer), std::move(path), root, std::move(bind)};
    if (plan && _recording) {
        PlannedReference planned;
        planned.file = reference.file;
        planned.pointer = reference.pointer;
        planned.path = reference.path;
        // Splits at the last colon: "Turret/Gun:Light" becomes path "Turret/Gun" and type "Light".
        // The queued reference keeps the unsplit text, which ResolveReferences splits in the same
        // way.
        if (auto colon = planned.path.rfind(':'); colon != std::string::npos) {
            planned.typeName = planned.path.substr(colon + 1);
            planned.path.resize(colon);
        }
        planned.templateRoot = NumberOf(root);
        reference.recording = _recording.get();
        reference.number = static_cast<int>(_recording->plan->references.size());
        _recording->plan->references.push_back(std::move(planned));
    }
    _references.push_back(std::move(reference));
    return _references.back().number;
}

// The replay's counterpart of AddReference: the file, pointer, path and type come from the plan,
// and only the binder is new. The stored pointer leads into the plan, which the entry in _walks
// keeps alive until the references are cleared.
void TemplateBuild::AddPlannedReference(int number, Binder bind) {
    Reference reference;
    reference.bind = std::move(bind);
    reference.walk = _walks.size() - 1;
    reference.planned = &_walks.back().plan->references[static_cast<std::size_t>(number)];
    _references.push_back(std::move(reference));
}

// A path with a leading slash starts at the scene's roots: "/Ship/Turret/Gun" picks the root
// "Ship" and looks for "Turret/Gun" below it. When roots share a name, the last one is taken.
// Other paths start at the template root, and null means nothing was found.
SceneObject* TemplateBuild::Resolve(const std::string& path, SceneObject* templateRoot) const {
    if (!path.empty() && path.front() == '/') {
        const std::string rest = path.substr(1);
        const auto slash = rest.find('/');
        SceneObject* sceneRoot = nullptr;
        for (SceneObject* root : _scene.Roots())
            if (root->Name() == rest.substr(0, slash)) sceneRoot = root;
        if (!sceneRoot) return nullptr;
        return slash == std::string::npos ? sceneRoot : sceneRoot->Find(rest.substr(slash + 1));
    }
    return templateRoot ? templateRoot->Find(path) : nullptr;
}

namespace {
// Whether a path inside a template leads to the same object of every instance: not from the scene's roots,
// and never up out of the template (where the instance's surroundings decide).
bool FixedByTemplate(const std::string& path) {
    if (!path.empty() && path.front() == '/') return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        // Any ".." rules the path out, even in "Gun/../Barrel", which may stay inside the
        // template. Such a path is simply looked up again for each instance.
        if (rest.substr(0, slash) == "..") return false;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return true;
}
} // namespace

// Binds the queued references in the order they were added, then runs the checks. The first
// problem throws, which leaves the recordings out of the stored plans.
void TemplateBuild::ResolveReferences() {
    for (const Reference& reference : _references) {
        if (const PlannedReference* planned = reference.planned) {
            const std::vector<Ref<SceneObject>>& objects = _walks[reference.walk].objects;
            auto objectAt = [&](int number) -> SceneObject* {
                return number < 0 || static_cast<std::size_t>(number) >= objects.size()
                           ? nullptr
                           : objects[static_cast<std::size_t>(number)].Get();
            };
            SceneObject* target = objectAt(planned->target);
            // The number found at the first build saves the search by path. The path is used when
            // there is no such number or when the object is gone or destroyed.
            if (!target || target->IsDestroyed())
                target = Resolve(planned->path, objectAt(planned->templateRoot));
            if (!target)
                throw ContentError(planned->file, planned->pointer, "no object '" + planned->path + "'");
            // A binder reports failure through its text; an empty string means that it accepted
            // the target.
            const std::string problem = reference.bind(target, planned->typeName);
            if (!problem.empty()) throw ContentError(planned->file, planned->pointer, problem);
            continue;
        }
        // "path:Type" names a component of that type on the object at path.
        std::string path = reference.path;
        std::string typeName;
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            typeName = path.substr(colon + 1);
            path.resize(colon);
        }
        SceneObject* target = Resolve(path, reference.templateRoot);
        if (!target) throw ContentError(reference.file, reference.pointer, "no object '" + path + "'");
        const std::string problem = reference.bind(target, typeName);
        if (!problem.empty()) throw ContentError(reference.file, reference.pointer, problem);
        // If "Turret/Gun" turns out to be objects[3], the plan stores 3 and later walks take their
        // own object 3 directly. A target outside the recording matches nothing, so it keeps being
        // found by path. This must come before KeepRecordings, which moves the plan away.
        if (Recording* recording = reference.recording; recording && FixedByTemplate(path)) {
            const auto& objects = recording->objects;
            for (std::size_t i = 0; i < objects.size(); ++i)
                if (objects[i].Get() == target)
                    recording->plan->references[static_cast<std::size_t>(reference.number)].target =
                        static_cast<int>(i);
        }
    }
    // The references point into the recordings and plans, so they go before KeepRecordings and the
    // clearing of _walks release those.
    _references.clear();
    std::vector<Check> checks;
    // The checks run from a local list, so one that calls AddCheck does not disturb the loop. They
    // come after all the binding and can rely on bound references.
    checks.swap(_checks);
    for (const Check& check : checks)
        if (const std::string problem = check.check(); !problem.empty())
            throw ContentError(check.file, check.pointer, problem);
    KeepRecordings();
    _walks.clear();
}

// Passes each finished plan to the engine, except when its build failed or the content generation
// has moved on since the recording began; those are dropped with the list.
void TemplateBuild::KeepRecordings() {
    // Everything recorded built, bound and passed its checks: later builds may walk it.
    for (auto& recording : _recorded)
        if (!recording->failed && recording->contentGeneration == _engine.Content().Generation())
            _engine.Plans().Add(recording->source, std::move(recording->plan));
    _recorded.clear();
}

// The check returns an empty string when all is well, or else the problem, which is then thrown
// with this file and pointer.
void TemplateBuild::AddCheck(std::string file, std::string pointer, std::function<std::string()> check) {
    _checks.push_back({std::move(file), std::move(pointer), std::move(check)});
}

// Call once after the Build calls. If resolving throws, _roots is still filled, so Discard can
// destroy what was built.
void TemplateBuild::Finish() {
    ResolveReferences();
    std::vector<SceneObject*> roots;
    roots.swap(_roots);
    // All flags are cleared before any root is completed, so no root of this batch still counts as
    // under construction when the first one runs. The second loop skips a root that has been
    // destroyed by then.
    for (SceneObject* root : roots) root->_constructing = false;
    for (SceneObject* root : roots)
        if (!root->IsDestroyed()) _engine.FinishConstruction(*root);
}

// The way out after a failed Build or Finish. Besides destroying the roots, it empties the stacks
// that an exception left unpopped, so no old context reaches a later Build.
void TemplateBuild::Discard() {
    for (SceneObject* root : _roots) _engine.DestroyNow(*root);
    _roots.clear();
    _references.clear();
    _checks.clear();
    _templateRoots.clear();
    _including.clear();
    _recorded.clear();
    _walks.clear();
}

} // namespace platform
