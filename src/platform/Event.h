#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Identifies one subscription so that it can be removed again.
struct EventToken {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const EventToken&) const = default;
};

// A list of callbacks raised synchronously, in subscription order. Subscribing or unsubscribing while the
// event is being raised is safe: callbacks added during a raise are first called by the next raise, and a
// callback removed during a raise is not called after its removal.
template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Callback callback) {
        EventToken token{++_lastId};
        _entries.push_back({token.id, std::move(callback)});
        return token;
    }

    void Unsubscribe(EventToken& token) {
        for (auto& entry : _entries)
            if (entry.id == token.id) entry.id = 0;
        token = {};
        if (_raising == 0) Compact();
    }

    // A callback that throws ends the raise there (the callbacks after it are not called) and the
    // exception goes on to the raiser; the event is left as if the raise had ended normally.
    void Raise(Args... args) {
        RaisingScope raising(*this);
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_entries[i].id == 0) continue;
            // Copy so that the callback may unsubscribe itself while it runs.
            Callback callback = _entries[i].callback;
            callback(args...);
        }
    }

    // The event is being raised now (a raise may run inside another).
    bool Raising() const { return _raising > 0; }

    void Clear() {
        for (auto& entry : _entries) entry.id = 0;
        if (_raising == 0) Compact();
    }

    // Lets a Subscription notice that the event itself is gone.
    std::weak_ptr<const char> LifeToken() const { return _life; }

    std::size_t Count() const {
        std::size_t count = 0;
        for (const auto& entry : _entries) count += entry.id != 0;
        return count;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        std::uint64_t id;
        Callback callback;
    };

    // Marks a raise under way for as long as it lives, however the raise ends.
    class RaisingScope {
    public:
        explicit RaisingScope(Event& event) : _event(event) { ++_event._raising; }
        RaisingScope(const RaisingScope&) = delete;
        RaisingScope& operator=(const RaisingScope&) = delete;
        ~RaisingScope() {
            if (--_event._raising == 0) _event.Compact();
        }

    private:
        Event& _event;
    };

    void Compact() {
        std::erase_if(_entries, [](const Entry& entry) { return entry.id == 0; });
    }

    std::vector<Entry> _entries;
    std::shared_ptr<const char> _life = std::make_shared<const char>('\0');
    std::uint64_t _lastId = 0;
    int _raising = 0;
};

// Removes its subscription when it goes away: a member of the subscriber keeps the callback from
// outliving it.
class Subscription {
public:
    Subscription() = default;
    template <class... Args>
    Subscription(Event<Args...>& event, typename Event<Args...>::Callback callback) {
        EventToken token = event.Subscribe(std::move(callback));
        _remove = [&event, token, life = event.LifeToken()]() mutable {
            if (!life.expired()) event.Unsubscribe(token);
        };
    }
    Subscription(Subscription&& other) noexcept : _remove(std::exchange(other._remove, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _remove = std::exchange(other._remove, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (_remove) std::exchange(_remove, {})();
    }
    explicit operator bool() const { return static_cast<bool>(_remove); }

private:
    std::function<void()> _remove;
};

} // namespace platform
