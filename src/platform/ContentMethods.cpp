#include "platform/ContentMethods.h"

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"

namespace platform {

int ContentMethods::Send(SceneObject& object, std::string_view name, const ContentArgument& argument) const {
    auto found = _methods.find(std::string(name));
    if (found == _methods.end()) return 0;
    // A call may add or destroy components: take the list as it is now and skip the ones that go.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : object.Components()) receivers.emplace_back(component.get());
    int calls = 0;
    for (const Ref<Component>& receiver : receivers) {
        Component* component = receiver.Get();
        if (!component || component->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
        for (const Invoker& invoke : found->second)
            if (invoke(*component, argument)) {
                ++calls;
                break;
            }
    }
    return calls;
}

} // namespace platform
