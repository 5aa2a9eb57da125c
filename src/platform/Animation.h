#pragma once

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::platform {

class Node;

/// How a value travels from one key to the next: straight, or along a quarter sine wave that starts
/// slowly (sineIn) or ends slowly (sineOut).
enum class Ease { linear, sineIn, sineOut };

/// One key of a track: at a fraction of the clip (0 = its start, 1 = its end), the value, and how
/// the value moves on to the next key.
struct AnimationKey {
    float at = 0;
    float value = 0;
    Ease ease = Ease::linear;
};

/// A property's value over a clip, from its keys (in ascending `at`), held at the first key's value
/// before it and the last key's after it, and kept within [min, max].
struct AnimationTrack {
    std::vector<AnimationKey> keys;
    float min = -std::numeric_limits<float>::infinity();
    float max = std::numeric_limits<float>::infinity();

    /// The value at fraction t of the clip; 1 for a track without keys.
    float valueAt(float t) const;
};

/// A named animation that a node's animator plays for `seconds` of the frame clock, driving what
/// the node looks like (never what handlers see: its shown flag, position and size stay).
struct AnimationClip {
    float seconds = 0;
    /// The node's horizontal scale over the clip; 1 without.
    std::optional<AnimationTrack> scaleX;
    /// A tree drawn in the node's place from the start of the clip until the fraction coverUntil
    /// (a card's back while it turns over).
    std::unique_ptr<Node> cover;
    float coverUntil = 0;
};

/// What a boolean parameter of an animator does to its node's look: the alpha it takes while the
/// parameter is false and while it is true (a banner that comes up and goes away).
struct BoolBinding {
    float alphaWhenFalse = 1;
    float alphaWhenTrue = 1;
};

/// The animations of a scene, by name, as the scene file describes them. Animators look them up
/// by the name they play.
class AnimationSet {
public:
    AnimationSet();
    ~AnimationSet();
    AnimationSet(AnimationSet&&) noexcept;
    AnimationSet& operator=(AnimationSet&&) noexcept;

    /// The clip of this name, or null.
    const AnimationClip* clip(std::string_view name) const;
    /// What the parameter of this name does, or null when it only carries a value.
    const BoolBinding* binding(std::string_view name) const;

    void addClip(std::string name, AnimationClip clip);
    void addBinding(std::string name, BoolBinding binding);

private:
    std::map<std::string, AnimationClip, std::less<>> clips_;
    std::map<std::string, BoolBinding, std::less<>> bindings_;
};

}  // namespace deepdeck::platform
