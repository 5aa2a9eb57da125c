#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace deepdeck::platform {

/// A list of listeners raised together, in the order they were added. A listener may add more
/// listeners or destroy the node that owns the event while it runs: raise() walks a copy of the
/// list, so listeners added during a raise run from the next raise on.
template <typename... Args>
class Event {
public:
    /// What a listener is called with.
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; empty functions are ignored.
    void add(Listener listener) {
        if (listener) {
            listeners_.push_back(std::move(listener));
        }
    }
    /// Calls every listener added so far with the same arguments.
    void raise(Args... args) const {
        const std::vector<Listener> snapshot = listeners_;
        for (const auto& listener : snapshot) {
            listener(args...);
        }
    }
    /// How many listeners are added.
    std::size_t size() const { return listeners_.size(); }
    /// True before the first listener.
    bool empty() const { return listeners_.empty(); }
    /// Drops every listener.
    void clear() { listeners_.clear(); }

private:
    std::vector<Listener> listeners_;
};

}  // namespace deepdeck::platform
