/*
 * Evaluates keyed tracks at a fraction of a clip, and keeps clips and boolean bindings by name.
 * Lookups hand out pointers into the set's own maps, so the set must outlive their use; adding a
 * name again overwrites its entry.
 */
#include "platform/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"

namespace deepdeck::platform {

namespace {

constexpr float kHalfPi = 3.14159265358979f / 2;

}  // namespace

float AnimationTrack::valueAt(float t) const {
    if (keys.empty()) {
        return 1;
    }
    // Stands when no segment below matches: t at or past the last key, or a track with a single
    // key.
    float v = keys.back().value;
    if (t < keys.front().at) {
        v = keys.front().value;
    } else {
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            const AnimationKey& a = keys[i];
            const AnimationKey& b = keys[i + 1];
            // The half-open test never matches two keys at the same position, so the division is
            // never by zero and the value jumps to the later key.
            if (t >= a.at && t < b.at) {
                const float s = (t - a.at) / (b.at - a.at);
                switch (a.ease) {
                    case Ease::linear:
                        v = a.value + (b.value - a.value) * s;
                        break;
                    case Ease::sineIn:
                        // Written from the far end, so a fall to 0 is exactly the cosine.
                        v = b.value + (a.value - b.value) * std::cos(s * kHalfPi);
                        break;
                    case Ease::sineOut:
                        v = a.value + (b.value - a.value) * std::sin(s * kHalfPi);
                        break;
                }
                break;
            }
        }
    }
    return std::clamp(v, min, max);
}

// Defaulted here, where Node is complete, because each clip owns its cover through a unique_ptr to
// a type the header only declares.
AnimationSet::AnimationSet() = default;
AnimationSet::~AnimationSet() = default;
AnimationSet::AnimationSet(AnimationSet&&) noexcept = default;
AnimationSet& AnimationSet::operator=(AnimationSet&&) noexcept = default;

const AnimationClip* AnimationSet::clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

const BoolBinding* AnimationSet::binding(std::string_view name) const {
    auto it = bindings_.find(name);
    return it == bindings_.end() ? nullptr : &it->second;
}

void AnimationSet::addClip(std::string name, AnimationClip clip) {
    clips_.insert_or_assign(std::move(name), std::move(clip));
}

void AnimationSet::addBinding(std::string name, BoolBinding binding) {
    bindings_.insert_or_assign(std::move(name), binding);
}

}  // namespace deepdeck::platform
