#pragma once

#include "platform/ObjectTemplate.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Engine;
class Scene;
class SceneObject;

// Builds object trees from template nodes: objects, transforms, components and their fields. The built
// roots stay out of the lifecycle ("under construction") until Finish resolves every reference; a failure
// anywhere throws a ContentError and the caller discards what was built.
class TemplateBuild {
public:
    TemplateBuild(Engine& engine, Scene& scene);

    // Builds one node (and its children) under `parent`, or as a root of the scene.
    SceneObject& Build(const ObjectTemplate& objectTemplate, SceneObject* parent);
    // Resolves the references of everything built so far.
    void ResolveReferences();
    // Lets the built roots join the lifecycle: awake and enabled when active.
    void Finish();
    // Throws away everything built (nothing of it was ever awake).
    void Discard();

    Scene& TargetScene() const { return _scene; }
    const std::vector<SceneObject*>& Roots() const { return _roots; }

    using Binder = std::function<std::string(SceneObject*, const std::string&)>;
    // Called by FieldReader for each reference field.
    void AddReference(std::string file, std::string pointer, std::string path, Binder bind);
    // Called by FieldReader for checks that need the references bound; run at the end of ResolveReferences.
    void AddCheck(std::string file, std::string pointer, std::function<std::string()> check);

private:
    struct Reference {
        std::string file;
        std::string pointer;
        std::string path;
        SceneObject* templateRoot;
        Binder bind;
    };

    SceneObject& BuildNode(const nlohmann::json& node, const std::string& file, const std::string& pointer,
                           SceneObject* parent, int depth);
    void BuildComponents(SceneObject& object, const nlohmann::json& components, const std::string& file,
                         const std::string& pointer);

    Engine& _engine;
    Scene& _scene;
    std::vector<SceneObject*> _roots;
    struct Check {
        std::string file;
        std::string pointer;
        std::function<std::string()> check;
    };

    std::vector<Reference> _references;
    std::vector<Check> _checks;
    std::vector<SceneObject*> _templateRoots; // innermost template being built last
    std::vector<std::string> _including;      // template files being built, outermost first
    std::string _file;
};

} // namespace platform
