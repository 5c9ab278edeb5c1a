#pragma once

#include "platform/ContentMethods.h"
#include "platform/SceneObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace platform {

class Component;
class FieldReader;
class SceneObject;

// Maps each component type name used by content to a factory and to the loader of its scene-configured
// fields. Renamed types keep their old name as an alias.
class ComponentRegistry {
public:
    using Factory = std::function<Component&(SceneObject&)>;
    using Loader = std::function<void(Component&, FieldReader&)>;

    struct Entry {
        std::string name;
        Factory add;
        Loader load;
    };

    template <class T>
    void Register(std::string name, std::function<void(T&, FieldReader&)> loader = {}) {
        Entry entry;
        entry.name = name;
        entry.add = [](SceneObject& object) -> Component& { return object.template AddComponent<T>(); };
        if (loader)
            entry.load = [loader = std::move(loader)](Component& component, FieldReader& fields) {
                loader(static_cast<T&>(component), fields);
            };
        Add(std::move(entry), typeid(T));
    }

    void AddAlias(std::string alias, std::string_view name);

    const Entry* Find(std::string_view name) const;
    // The registered name of a C++ type, or null when it was never registered.
    const std::string* NameOf(std::type_index type) const;
    std::size_t Count() const { return _entries.size(); }

    // Methods that content calls by name (animation events).
    ContentMethods& Methods() { return _methods; }
    const ContentMethods& Methods() const { return _methods; }

private:
    void Add(Entry entry, std::type_index type);

    std::map<std::string, std::shared_ptr<Entry>, std::less<>> _entries;
    std::unordered_map<std::type_index, std::string> _names;
    ContentMethods _methods;
};

} // namespace platform
