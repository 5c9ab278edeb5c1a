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

std::string Join(const std::string& pointer, std::string_view key) {
    return pointer + "/" + std::string(key);
}

glm::vec3 ReadVector(FieldReader& fields, std::string_view key, glm::vec3 fallback, bool allowScalar) {
    const nlohmann::json* value = fields.Raw(key);
    if (!value) return fallback;
    if (allowScalar && value->is_number()) {
        const double number = value->get<double>();
        if (!FieldReader::InRange(number)) fields.Fail(key, "number out of range (at most 1e6 either way)");
        const float scalar = static_cast<float>(number);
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

SceneObject& TemplateBuild::Build(const ObjectTemplate& objectTemplate, SceneObject* parent) {
    if (!objectTemplate.node)
        throw ContentError(objectTemplate.file, objectTemplate.pointer, "empty template");
    // A whole file counts as included, so that nothing inside it can include it again.
    const bool wholeFile = objectTemplate.pointer.empty() && !objectTemplate.file.empty();
    if (wholeFile) _including.push_back(objectTemplate.file);
    SceneObject& root =
        BuildNode(*objectTemplate.node, objectTemplate.file, objectTemplate.pointer, parent, 0);
    if (wholeFile) _including.pop_back();
    return root;
}

SceneObject& TemplateBuild::BuildNode(const nlohmann::json& node, const std::string& file,
                                      const std::string& pointer, SceneObject* parent, int depth) {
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
        if (std::find(_including.begin(), _including.end(), sourceFile) != _including.end())
            throw ContentError(file, here, "template '" + sourceFile + "' includes itself");
        try {
            included = _engine.Content().Load(sourceFile);
        } catch (const ContentError& error) {
            throw ContentError(file, here, "template '" + sourceFile + "': " + error.Problem());
        }
        source = included.get();
        sourcePointer = "";
        if (!source->is_object()) throw ContentError(sourceFile, "", "expected an object node");
    }

    std::string name = "Object";
    if (source != &node) FieldReader(*source, sourceFile, sourcePointer, *this).Read("name", name);
    FieldReader(node, file, pointer, *this).Read("name", name);

    SceneObject& object = _engine.CreateObjectIn(_scene, name, parent);
    if (depth == 0) {
        object._constructing = true;
        _roots.push_back(&object);
    }

    // The included template's own settings first, then the including node's overrides.
    auto applyNode = [&](const nlohmann::json& current, const std::string& currentFile,
                         const std::string& currentPointer) {
        FieldReader reader(current, currentFile, currentPointer, *this);
        reader.MarkRead("name");
        reader.MarkRead("template");
        std::string tag = object.Tag();
        if (reader.Read("tag", tag)) object.SetTag(tag);
        int layer = object.Layer();
        if (reader.Read("layer", layer)) object.SetLayer(layer);
        bool active = object.ActiveSelf();
        if (reader.Read("active", active)) object._activeSelf = active;
        if (const nlohmann::json* transform = reader.Raw("transform")) {
            if (!transform->is_object()) reader.Fail("transform", "expected an object");
            FieldReader place(*transform, currentFile, Join(currentPointer, "transform"), *this);
            platform::Transform& t = object.Transform();
            t.SetLocalPosition(ReadVector(place, "position", t.LocalPosition(), false));
            if (place.Has("rotation")) t.SetLocalEulerAngles(ReadVector(place, "rotation", {0, 0, 0}, true));
            t.SetLocalScale(ReadVector(place, "scale", t.LocalScale(), true));
            place.CheckAllRead();
        }
        if (const nlohmann::json* components = reader.Raw("components"))
            BuildComponents(object, *components, currentFile, Join(currentPointer, "components"));
        if (const nlohmann::json* children = reader.Raw("children")) {
            if (!children->is_array()) reader.Fail("children", "expected an array");
            for (std::size_t i = 0; i < children->size(); ++i)
                BuildNode((*children)[i], currentFile,
                          Join(Join(currentPointer, "children"), std::to_string(i)), &object, depth + 1);
        }
        reader.CheckAllRead();
    };

    // References are paths inside the file that writes them: the included file's from this object, the
    // including node's from the template it belongs to.
    if (depth == 0) _templateRoots.push_back(&object);
    if (source != &node) {
        _templateRoots.push_back(&object);
        _including.push_back(sourceFile);
        applyNode(*source, sourceFile, sourcePointer);
        _including.pop_back();
        _templateRoots.pop_back();
    }
    applyNode(node, file, pointer);
    if (depth == 0) _templateRoots.pop_back();
    return object;
}

void TemplateBuild::BuildComponents(SceneObject& object, const nlohmann::json& components,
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
        fields.MarkRead("type");
        bool enabled = true;
        if (fields.Read("enabled", enabled)) component._enabled = enabled;
        if (entry->load) entry->load(component, fields);
        fields.CheckAllRead();
    }
}

void TemplateBuild::AddReference(std::string file, std::string pointer, std::string path, Binder bind) {
    SceneObject* root = _templateRoots.empty() ? nullptr : _templateRoots.back();
    _references.push_back({std::move(file), std::move(pointer), std::move(path), root, std::move(bind)});
}

void TemplateBuild::ResolveReferences() {
    for (const Reference& reference : _references) {
        // "path:Type" names a component of that type on the object at path.
        std::string path = reference.path;
        std::string typeName;
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            typeName = path.substr(colon + 1);
            path.resize(colon);
        }
        SceneObject* target = nullptr;
        if (!path.empty() && path.front() == '/') {
            const std::string rest = path.substr(1);
            const auto slash = rest.find('/');
            SceneObject* sceneRoot = nullptr;
            for (SceneObject* root : _scene.Roots())
                if (root->Name() == rest.substr(0, slash)) sceneRoot = root;
            if (sceneRoot)
                target = slash == std::string::npos ? sceneRoot : sceneRoot->Find(rest.substr(slash + 1));
        } else if (reference.templateRoot) {
            target = reference.templateRoot->Find(path);
        }
        if (!target) throw ContentError(reference.file, reference.pointer, "no object '" + path + "'");
        const std::string problem = reference.bind(target, typeName);
        if (!problem.empty()) throw ContentError(reference.file, reference.pointer, problem);
    }
    _references.clear();
    std::vector<Check> checks;
    checks.swap(_checks);
    for (const Check& check : checks)
        if (const std::string problem = check.check(); !problem.empty())
            throw ContentError(check.file, check.pointer, problem);
}

void TemplateBuild::AddCheck(std::string file, std::string pointer, std::function<std::string()> check) {
    _checks.push_back({std::move(file), std::move(pointer), std::move(check)});
}

void TemplateBuild::Finish() {
    ResolveReferences();
    std::vector<SceneObject*> roots;
    roots.swap(_roots);
    for (SceneObject* root : roots) root->_constructing = false;
    for (SceneObject* root : roots)
        if (!root->IsDestroyed()) _engine.FinishConstruction(*root);
}

void TemplateBuild::Discard() {
    for (SceneObject* root : _roots) _engine.DestroyNow(*root);
    _roots.clear();
    _references.clear();
    _checks.clear();
    _templateRoots.clear();
    _including.clear();
}

} // namespace platform
