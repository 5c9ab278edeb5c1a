#include "platform/ObjectList.h"

#include "platform/SceneObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace platform {

ObjectList::Iterator::Iterator(const ObjectList& list, std::size_t index, std::size_t end)
    : _list(&list),
      _index(index),
      _end(end) {
    SkipGaps();
}

ObjectList::Iterator& ObjectList::Iterator::operator++() {
    ++_index;
    SkipGaps();
    return *this;
}

void ObjectList::Iterator::SkipGaps() {
    while (_index < _end && !_list->_slots[_index]) ++_index;
}

ObjectList::View::View(const ObjectList& list) : _list(&list), _end(list._slots.size()) { ++list._walks; }

ObjectList::View::View(const View& other) : _list(other._list), _end(other._end) { ++_list->_walks; }

ObjectList::View::~View() { --_list->_walks; }

ObjectList::~ObjectList() = default;

SceneObject& ObjectList::At(std::size_t index) const {
    if (index >= Count()) throw std::out_of_range("no object at index " + std::to_string(index));
    if (_gaps > 0 && _walks == 0) CloseGaps();
    if (_gaps == 0) return *_slots[index];
    for (const auto& slot : _slots)
        if (slot && index-- == 0) return *slot;
    throw std::out_of_range("no object at index");
}

void ObjectList::Add(std::unique_ptr<SceneObject> object) {
    // Many gaps and no walk: a good moment to close them, paid for by the removals that made them.
    if (_gaps > _slots.size() / 2 && _walks == 0) CloseGaps();
    object->_slot = _slots.size();
    _slots.push_back(std::move(object));
}

std::unique_ptr<SceneObject> ObjectList::Take(SceneObject& object) {
    const std::size_t slot = object._slot;
    if (slot >= _slots.size() || _slots[slot].get() != &object) return nullptr;
    std::unique_ptr<SceneObject> taken = std::move(_slots[slot]);
    ++_gaps;
    // A walk's slots stay where they are until it ends.
    if (_walks > 0) return taken;
    while (!_slots.empty() && !_slots.back()) {
        _slots.pop_back();
        --_gaps;
    }
    if (_gaps > _slots.size() / 2) CloseGaps();
    return taken;
}

void ObjectList::Clear() {
    // Deleting an object may not touch its parent's list, but keep the order and the list sound anyway.
    std::vector<std::unique_ptr<SceneObject>> slots;
    slots.swap(_slots);
    _gaps = 0;
    for (auto& slot : slots) slot.reset();
}

void ObjectList::CloseGaps() const {
    std::erase(_slots, nullptr);
    for (std::size_t i = 0; i < _slots.size(); ++i) _slots[i]->_slot = i;
    _gaps = 0;
}

} // namespace platform
