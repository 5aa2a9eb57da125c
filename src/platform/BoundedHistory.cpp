#include "platform/BoundedHistory.h"

#include <algorithm>

namespace deepdeck::platform {

BoundedHistory::BoundedHistory(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 2)) {}

void BoundedHistory::add(std::string_view entry) {
    if (entries_.size() >= capacity_) {
        // Halving rather than dropping one at a time keeps an add amortised O(1) on a vector.
        const std::size_t drop = entries_.size() / 2;
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
        recentStart_ = recentStart_ > drop ? recentStart_ - drop : 0;
        dropped_ += drop;
    }
    entries_.emplace_back(entry);
}

std::vector<std::string> BoundedHistory::takeRecent() {
    std::vector<std::string> out(entries_.begin() + static_cast<std::ptrdiff_t>(recentStart_), entries_.end());
    recentStart_ = entries_.size();
    return out;
}

}  // namespace deepdeck::platform
