#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/FrameClock.h"

namespace deepdeck::platform {

class Node;
class Scene;

/// The animation state a node carries: which named animation was played last and when, and the
/// boolean parameters controllers set. What they look like is the scene's data (AnimationSet): a
/// playing clip drives the owner's drawn properties (scale, cover) frame by frame through
/// Scene::animate(), and a bound parameter sets its alpha at once. The renderer only draws nodes.
class Animator {
public:
    /// An enabled animator that has played nothing, for the node that holds it.
    explicit Animator(Node& owner) : owner_(&owner) {}
    /// A copy of other's state for another owner (instantiate()); the copy plays nothing.
    Animator(const Animator& other, Node& owner);
    Animator(const Animator&) = delete;
    Animator& operator=(const Animator&) = delete;
    ~Animator();

    /// A disabled animator ignores play().
    bool enabled() const { return enabled_; }
    /// Turns playing on or off; parameters keep their values. Switched off, a clip under way stops
    /// showing at once (the node looks as at rest); switched on again within its time, it shows.
    void setEnabled(bool enabled);

    /// Starts the named animation from its beginning, at the current frame time of the owner's
    /// scene clock (0 without one), and shows its first instant at once. A disabled animator plays
    /// nothing: returns false and keeps the previous record. A name the scene has no clip for is
    /// recorded and looks like nothing.
    bool play(std::string_view name);
    /// The animation played last, or the empty text before the first play.
    const std::string& lastPlayed() const { return lastPlayed_; }
    /// Frame time at which lastPlayed() started.
    Micros playStartedAt() const { return playStartedAt_; }
    /// How many plays so far, so a replay of the same name can be told apart.
    std::uint64_t playCount() const { return playCount_; }

    /// Boolean parameters by name; an unset one reads false. A parameter the scene binds sets the
    /// owner's alpha at once.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Every parameter set so far, by name.
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    /// {"enabled", "played", "playedAt" (seconds), "playing" (a clip under way shows on the owner),
    /// "bools": {...}} for dumps.
    nlohmann::json toJson() const;

    /// Applies the clip under way at time now to the owner; false once the clip is over (or there
    /// is none), when the owner is left at rest. Scene::animate() calls it every frame.
    bool animate(Micros now);
    /// Applies the bound parameters to the owner (a scene does it once it holds a loaded tree).
    void applyBindings();

private:
    friend class Scene;

    Node* owner_;
    // The scene whose playing list holds this animator, or null.
    Scene* playingIn_ = nullptr;
    bool enabled_ = true;
    std::string lastPlayed_;
    Micros playStartedAt_ = 0;
    std::uint64_t playCount_ = 0;
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace deepdeck::platform
