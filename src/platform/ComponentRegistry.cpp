/*
 * Keeps component factories and loaders under the names content uses, with a second index from C++
 * type back to name. An alias shares the entry of its target, so a lookup by either name yields
 * the same factory and loader.
 */
#include "platform/ComponentRegistry.h"

#include "platform/Error.h"

namespace platform {

void ComponentRegistry::Add(Entry entry, std::type_index type) {
    if (_entries.contains(entry.name)) throw Error("Component type '" + entry.name + "' is already registered");
    _names[type] = entry.name;
    // Copied first, because moving the entry into the shared pointer could empty entry.name before
    // the map key is built from it.
    const std::string name = entry.name;
    _entries.emplace(name, std::make_shared<Entry>(std::move(entry)));
}

void ComponentRegistry::AddAlias(std::string alias, std::string_view name) {
    auto found = _entries.find(name);
    if (found == _entries.end()) throw Error("Cannot alias unknown component type '" + std::string(name) + "'");
    _entries.emplace(std::move(alias), found->second);
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    auto found = _entries.find(name);
    return found == _entries.end() ? nullptr : found->second.get();
}

const std::string* ComponentRegistry::NameOf(std::type_index type) const {
    auto found = _names.find(type);
    return found == _names.end() ? nullptr : &found->second;
}

} // namespace platform
