#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class SceneObject;

// The scene objects one parent or one scene owns, in order. Taking an object out leaves a gap that is
// closed later, in one pass, so that removing many objects one by one costs linear time overall. Gaps are
// never closed while a walk over the list is going on: objects may be destroyed (and added, though a walk
// does not reach those) while it runs.
class ObjectList {
public:
    class Iterator {
    public:
        Iterator(const ObjectList& list, std::size_t index, std::size_t end);
        SceneObject* operator*() const { return _list->_slots[_index].get(); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        void SkipGaps();

        const ObjectList* _list;
        std::size_t _index;
        std::size_t _end;
    };

    // A walk over the objects in the list when the walk began.
    class View {
    public:
        explicit View(const ObjectList& list);
        View(const View& other);
        View& operator=(const View&) = delete;
        ~View();

        Iterator begin() const { return {*_list, 0, _end}; }
        Iterator end() const { return {*_list, _end, _end}; }

    private:
        const ObjectList* _list;
        std::size_t _end;
    };

    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    ~ObjectList();

    std::size_t Count() const { return _slots.size() - _gaps; }
    SceneObject& At(std::size_t index) const;
    View Walk() const { return View(*this); }

    void Add(std::unique_ptr<SceneObject> object);
    // Null when the object is not in this list.
    std::unique_ptr<SceneObject> Take(SceneObject& object);
    // Deletes every object, first to last.
    void Clear();

private:
    void CloseGaps() const;

    mutable std::vector<std::unique_ptr<SceneObject>> _slots;
    mutable std::size_t _gaps = 0;
    mutable int _walks = 0;
};

} // namespace platform
