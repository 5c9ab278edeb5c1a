#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/ObjectTemplate.h"

#include <any>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// What one field reader was asked while a template was first built, and what it answered: decoded values,
// raw nodes, nested records, and the references met. A later build of the same template gives these answers
// again instead of reading the JSON; a loader that asks something else gets the JSON from there on.
struct FieldTape {
    enum class Kind : std::uint8_t {
        Failed,
        Value,
        Raw,
        Has,
        MarkRead,
        Enum,
        Record,
        Records,
        Check,
        Remembered
    };
    struct Step {
        Kind kind = Kind::Failed; // a call that failed while recording is answered from the JSON again
        std::string key;
        bool present = false;
        const nlohmann::json* node = nullptr; // Raw: the value
        std::any value;                       // Value, Enum, Remembered: the value; Check: the template built
        std::vector<int> references;          // Value holding references: list sizes and reference numbers
        std::vector<FieldTape> records;       // Record and Records: each record's own reader
    };

    const nlohmann::json* node = nullptr; // the fields the reader read
    std::string file;
    std::string pointer;
    std::vector<Step> steps;
};

// A reference met while a template was first built. `target` is the object it led to when that follows
// from the template alone (a path inside it); other paths are looked up again each time.
struct PlannedReference {
    std::string file;
    std::string pointer;
    std::string path; // without the ":Type"
    std::string typeName;
    int templateRoot = -1; // the object the path is read from
    int target = -1;
};

// The built form of a template: its objects in the order they were made, names, places and flags decoded,
// each component's type looked up and its loader's questions answered, nested templates written out in
// place with their overrides. Building an instance walks it.
struct TemplatePlan {
    struct Step {
        enum class Kind : std::uint8_t { Create, Configure, Component };
        Kind kind = Kind::Create;
        int object = -1; // Create: the parent (-1: where the instance goes); otherwise the object itself

        std::string name; // Create

        // Configure: what the node sets, in the order the first build set it.
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        bool transform = false;
        std::optional<glm::vec3> position;
        std::optional<glm::vec3> rotation;
        std::optional<glm::vec3> scale;

        // Component
        const ComponentRegistry::Entry* entry = nullptr;
        int templateRoot = -1; // where its references are read from
        FieldTape fields;
    };

    std::uint64_t contentGeneration = 0;
    std::vector<Step> steps;
    int objectCount = 0;
    std::vector<PlannedReference> references;
    // The content files written out in it, kept while it lives.
    std::vector<std::shared_ptr<const nlohmann::json>> included;
};

// The plans of one engine's templates, by template node. A plan is for the content it was made from: a
// template whose content was replaced or reloaded since gets none.
class TemplatePlans {
public:
    std::shared_ptr<const TemplatePlan> Find(const ObjectTemplate& objectTemplate, std::uint64_t generation);
    void Add(const ObjectTemplate& objectTemplate, std::shared_ptr<const TemplatePlan> plan);
    std::size_t Count() const;
    void Clear() { _plans.clear(); }

private:
    struct Entry {
        std::weak_ptr<const nlohmann::json> node; // an expired node's address may be a new node's
        std::string file;
        std::string pointer;
        std::shared_ptr<const TemplatePlan> plan;
    };
    void Prune();

    std::unordered_map<const nlohmann::json*, std::vector<Entry>> _plans;
    std::size_t _pruneAt = 64;
};

} // namespace platform
