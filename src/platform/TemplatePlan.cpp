#include "platform/TemplatePlan.h"

#include <algorithm>

namespace platform {

std::shared_ptr<const TemplatePlan> TemplatePlans::Find(const ObjectTemplate& objectTemplate,
                                                        std::uint64_t generation) {
    auto found = _plans.find(objectTemplate.node.get());
    if (found == _plans.end()) return nullptr;
    for (const Entry& entry : found->second)
        if (!entry.node.expired() && entry.plan->contentGeneration == generation &&
            entry.file == objectTemplate.file && entry.pointer == objectTemplate.pointer)
            return entry.plan;
    return nullptr;
}

void TemplatePlans::Add(const ObjectTemplate& objectTemplate, std::shared_ptr<const TemplatePlan> plan) {
    std::vector<Entry>& entries = _plans[objectTemplate.node.get()];
    // What the node had before is stale: another node's, or older content's.
    std::erase_if(entries, [&](const Entry& entry) {
        return entry.node.expired() || entry.plan->contentGeneration != plan->contentGeneration ||
               (entry.file == objectTemplate.file && entry.pointer == objectTemplate.pointer);
    });
    entries.push_back({objectTemplate.node, objectTemplate.file, objectTemplate.pointer, std::move(plan)});
    if (_plans.size() >= _pruneAt) Prune();
}

std::size_t TemplatePlans::Count() const {
    std::size_t count = 0;
    for (const auto& [node, entries] : _plans) count += entries.size();
    return count;
}

void TemplatePlans::Prune() {
    // Templates made on the fly leave plans behind once they are gone; clear those out now and then, so
    // that the cost stays proportional to the plans made.
    for (auto it = _plans.begin(); it != _plans.end();) {
        std::erase_if(it->second, [](const Entry& entry) { return entry.node.expired(); });
        it = it->second.empty() ? _plans.erase(it) : std::next(it);
    }
    _pruneAt = std::max<std::size_t>(64, 2 * _plans.size());
}

} // namespace platform
