#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/FrameClock.h"

namespace deepdeck::platform {

class Node;

/// The animation state a node carries: which named animation was played last and when, and the
/// boolean parameters controllers set. Drawing the animation is the renderer's business; this keeps
/// only what it and the dump need.
class Animator {
public:
    /// An enabled animator that has played nothing, for the node that holds it.
    explicit Animator(const Node& owner) : owner_(&owner) {}
    /// A copy of other's state for another owner (instantiate()).
    Animator(const Animator& other, const Node& owner);
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;

    /// A disabled animator ignores play().
    bool enabled() const { return enabled_; }
    /// Turns playing on or off; parameters keep their values.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    /// Starts the named animation from its beginning, at the current frame time of the owner's
    /// scene clock (0 without one). A disabled animator plays nothing: returns false and keeps the
    /// previous record.
    bool play(std::string_view name);
    /// The animation played last, or the empty text before the first play.
    const std::string& lastPlayed() const { return lastPlayed_; }
    /// Frame time at which lastPlayed() started.
    Micros playStartedAt() const { return playStartedAt_; }
    /// How many plays so far, so a replay of the same name can be told apart.
    std::uint64_t playCount() const { return playCount_; }

    /// Boolean parameters by name; an unset one reads false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Every parameter set so far, by name.
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    /// {"enabled", "played", "playedAt" (seconds), "bools": {...}} for dumps.
    nlohmann::json toJson() const;

private:
    const Node* owner_;
    bool enabled_ = true;
    std::string lastPlayed_;
    Micros playStartedAt_ = 0;
    std::uint64_t playCount_ = 0;
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace deepdeck::platform
