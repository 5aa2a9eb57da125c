#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace deepdeck::platform {

/// A list of listeners raised together, in the order they were added. A listener may add more
/// listeners or destroy the node that owns the event while it runs: raise() walks a copy of the
/// list, so listeners added during a raise run from the next raise on, and one removed during a
/// raise still runs in that raise.
template <typename... Args>
class Event {
public:
    /// What a listener is called with.
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; empty functions are ignored. Returns what remove() takes: a subscriber that
    /// may die before the event removes itself with it.
    std::size_t add(Listener listener) {
        if (!listener) {
            return 0;
        }
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    /// Drops the listener add() returned the id of; an unknown id (or 0) is ignored.
    void remove(std::size_t id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    /// Calls every listener added so far with the same arguments.
    void raise(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& entry : snapshot) {
            entry.second(args...);
        }
    }
    /// How many listeners are added.
    std::size_t size() const { return listeners_.size(); }
    /// True before the first listener.
    bool empty() const { return listeners_.empty(); }
    /// Drops every listener.
    void clear() { listeners_.clear(); }

private:
    std::vector<std::pair<std::size_t, Listener>> listeners_;
    std::size_t lastId_ = 0;
};

}  // namespace deepdeck::platform
