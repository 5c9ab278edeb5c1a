#pragma once

#include <algorithm>
#include <functional>
#include <span>
#include <utility>
#include <vector>

// A sliding window over a long virtual list of `total` items: only the items of the window exist. Each is
// made by `addFunc` when it enters the window and handed to `removeFunc` (when given) as it leaves.
template <class T>
class ArrayBuffer {
public:
    using AddFunc = std::function<T(int)>;
    using RemoveFunc = std::function<void(T&)>;

    ArrayBuffer(int total, int bufferSize, AddFunc addFunc, RemoveFunc removeFunc = {}, int startIndex = 0)
        : _totalSize(std::max(total, 0)),
          _bufferSize(std::clamp(bufferSize, 0, _totalSize)),
          _addFunc(std::move(addFunc)),
          _removeFunc(std::move(removeFunc)),
          _startIndex(Clamped(startIndex)) {
        _items.reserve(static_cast<std::size_t>(_bufferSize));
        for (int k = 0; k < _bufferSize; ++k) _items.push_back(_addFunc(_startIndex + k));
    }

    // The item for `index` when the window holds it, else null; `loaded` tells which.
    T* GetItemIfLoaded(int index, bool& loaded) {
        const int k = index - _startIndex;
        loaded = k >= 0 && k < _bufferSize;
        return loaded ? &_items[static_cast<std::size_t>(k)] : nullptr;
    }

    // Moves the window to start at `index` (clamped so that it stays inside the list). Items that stay are
    // kept, new ones made in ascending order, and then the ones that left are removed.
    void MoveStartIndex(int index) {
        index = Clamped(index);
        std::vector<T> window;
        window.reserve(static_cast<std::size_t>(_bufferSize));
        for (int i = index; i < index + _bufferSize; ++i) {
            bool loaded = false;
            T* kept = GetItemIfLoaded(i, loaded);
            window.push_back(loaded ? std::move(*kept) : _addFunc(i));
        }
        if (_removeFunc)
            for (int k = 0; k < _bufferSize; ++k) {
                const int old = _startIndex + k;
                if (old < index || old >= index + _bufferSize) _removeFunc(_items[static_cast<std::size_t>(k)]);
            }
        _items = std::move(window);
        _startIndex = index;
    }

    // Centres the window on `index` (as far as the list allows) and returns its item, or null when the
    // index lies outside the list.
    T* Get(int index) {
        MoveStartIndex(index - _bufferSize / 2);
        bool loaded = false;
        return GetItemIfLoaded(index, loaded);
    }

    std::span<T> CurrentItems() { return _items; }
    std::span<const T> CurrentItems() const { return _items; }
    int StartIndex() const { return _startIndex; }
    int BufferSize() const { return _bufferSize; }
    int TotalSize() const { return _totalSize; }

private:
    int Clamped(int index) const { return std::clamp(index, 0, _totalSize - _bufferSize); }

    int _totalSize;
    int _bufferSize;
    AddFunc _addFunc;
    RemoveFunc _removeFunc;
    int _startIndex;
    std::vector<T> _items;
};
