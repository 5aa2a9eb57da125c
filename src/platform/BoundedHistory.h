#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

/// The newest entries of a stream of texts that a long session may add to for ever (log lines, the
/// sounds and ad calls of a headless run), for the driver's dump and for tests. At most `capacity`
/// entries are kept: when full, the oldest half is dropped, taken or not. Not thread-safe; an owner
/// shared between threads locks around it.
class BoundedHistory {
public:
    explicit BoundedHistory(std::size_t capacity);

    void add(std::string_view entry);
    /// The entries kept, oldest first.
    const std::vector<std::string>& kept() const { return entries_; }
    /// The kept entries added since the previous take, oldest first.
    std::vector<std::string> takeRecent();
    /// How many entries were dropped so far.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t capacity_;
    std::vector<std::string> entries_;
    std::size_t recentStart_ = 0;
    std::size_t dropped_ = 0;
};

}  // namespace deepdeck::platform
