#pragma once

#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/TemplatePlan.h"

#include <functional>
#include <memory>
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
//
// The first build of a template node records its plan (TemplatePlan) as it goes; once its references
// resolve, the plan is kept, and later builds of that node from the same content walk the plan instead.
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
    // Called by FieldReader for each reference field. With `plan` (and while recording) the reference
    // joins the plan: returns its number there, or -1.
    int AddReference(std::string file, std::string pointer, std::string path, Binder bind, bool plan = false);
    // Called by FieldReader for a reference of the plan being walked.
    void AddPlannedReference(int reference, Binder bind);
    // Called by FieldReader for checks that need the references bound; run at the end of ResolveReferences.
    void AddCheck(std::string file, std::string pointer, std::function<std::string()> check);

private:
    // A plan being written by the first build of a template.
    struct Recording {
        ObjectTemplate source;
        std::uint64_t contentGeneration = 0;
        std::shared_ptr<TemplatePlan> plan;
        std::vector<Ref<SceneObject>> objects; // by their number in the plan
        bool failed = false;
    };
    // A plan being walked, with the objects made so far.
    struct Walk {
        std::shared_ptr<const TemplatePlan> plan;
        std::vector<Ref<SceneObject>> objects;
    };

    struct Reference {
        std::string file;
        std::string pointer;
        std::string path;
        SceneObject* templateRoot = nullptr;
        Binder bind;
        Recording* recording = nullptr;            // joins this plan as reference `planned`
        const PlannedReference* planned = nullptr; // or comes from a plan, walked as _walks[walk]
        std::size_t walk = 0;
        int number = -1;
    };

    SceneObject& BuildNode(const nlohmann::json& node, const std::string& file, const std::string& pointer,
                           SceneObject* parent, int parentNumber, int depth);
    void BuildComponents(SceneObject& object, int number, const nlohmann::json& components,
                         const std::string& file, const std::string& pointer);
    SceneObject& WalkPlan(std::shared_ptr<const TemplatePlan> plan, SceneObject* parent);
    // The object a path leads to from `templateRoot` (or from the scene's roots when it starts with "/").
    SceneObject* Resolve(const std::string& path, SceneObject* templateRoot) const;
    int NumberOf(const SceneObject* object) const; // in the recording, or -1
    void KeepRecordings();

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

    std::unique_ptr<Recording> _recording;             // of the template being built now
    std::vector<std::unique_ptr<Recording>> _recorded; // kept once their references resolve
    std::vector<Walk> _walks;
};

} // namespace platform
