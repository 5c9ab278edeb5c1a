#include "core/InitializableComponent.h"

#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

namespace {

IInitializable<>* AsInitializable(const platform::Ref<platform::Component>& entry) {
    platform::Component* component = entry.Get();
    if (!component) throw platform::Error("An initializable entry is missing or was destroyed");
    auto* initializable = dynamic_cast<IInitializable<>*>(component);
    if (!initializable) throw platform::Error("Initializable entry does not implement IInitializable");
    return initializable;
}

std::vector<IInitializable<>*> AsInitializables(const std::vector<platform::Ref<platform::Component>>& entries) {
    std::vector<IInitializable<>*> initializables;
    initializables.reserve(entries.size());
    for (const auto& entry : entries) initializables.push_back(AsInitializable(entry));
    return initializables;
}

// Starts one entry and waits for it, checking once per frame (no frame passes when it is ready at once).
// An entry destroyed meanwhile never reports ready, like one that never finishes.
platform::Routine InitAndWait(platform::Ref<platform::Component> entry) {
    AsInitializable(entry)->Init();
    co_await platform::Until{[&entry] { return entry && AsInitializable(entry)->Initialized(); }};
}

} // namespace

void InitializableComponent::Init() {
    if (_initialized) return;
    StartRoutine(InitSequence());
}

platform::Routine InitializableComponent::InitSequence() {
    // Each entry is read when its turn comes: the ones before a faulty entry still initialise.
    for (std::size_t i = 0; i < earlierInitializables.size(); ++i) {
        platform::Routine entry = InitAndWait(earlierInitializables[i]);
        co_await entry;
    }
    co_await OnInitEnumerator();
    for (std::size_t i = 0; i < laterInitializables.size(); ++i) {
        platform::Routine entry = InitAndWait(laterInitializables[i]);
        co_await entry;
    }
    _initialized = true;
}

platform::Routine InitializableComponent::OnInitEnumerator() { co_return; }

std::vector<IInitializable<>*> InitializableComponent::EarlierInitializables() const {
    return AsInitializables(earlierInitializables);
}

std::vector<IInitializable<>*> InitializableComponent::LaterInitializables() const {
    return AsInitializables(laterInitializables);
}

void InitializableComponent::LoadFields(platform::FieldReader& fields) {
    fields.Read("earlierInitializables", earlierInitializables);
    fields.Read("laterInitializables", laterInitializables);
}

void InitializableComponent::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Initialized"] = _initialized;
}
