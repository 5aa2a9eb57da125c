#include "platform/Animator.h"

#include <nlohmann/json.hpp>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace deepdeck::platform {

// playingIn_ stays null in the copy: it carries the record of the last play, but is in no scene's
// playing list.
Animator::Animator(const Animator& other, Node& owner)
    : owner_(&owner),
      enabled_(other.enabled_),
      lastPlayed_(other.lastPlayed_),
      playStartedAt_(other.playStartedAt_),
      playCount_(other.playCount_),
      bools_(other.bools_) {}

// The scene's list must let go of this animator before its memory does.
Animator::~Animator() {
    if (playingIn_) {
        playingIn_->stopPlaying(*this);
    }
}

namespace {

Micros clockNow(const Scene* scene) {
    const FrameClock* clock = scene ? scene->clock() : nullptr;
    return clock ? clock->now() : 0;
}

}  // namespace

void Animator::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (playingIn_) {
        animate(clockNow(playingIn_));
    }
}

bool Animator::play(std::string_view name) {
    if (!enabled_) {
        return false;
    }
    Scene* scene = owner_->scene();
    lastPlayed_ = name;
    playStartedAt_ = clockNow(scene);
    ++playCount_;
    if (scene) {
        scene->startPlaying(*this);
        animate(playStartedAt_);
    }
    return true;
}

bool Animator::animate(Micros now) {
    const Scene* scene = owner_->scene();
    const AnimationClip* clip = scene ? scene->animations().clip(lastPlayed_) : nullptr;
    // Also guards the division below. Resetting the look matters when an unknown name is played
    // while another clip is halfway through.
    if (!clip || clip->seconds <= 0) {
        owner_->setScaleX(1);
        owner_->setCover(nullptr);
        return false;
    }
    // In float, as the frame time is drawn: the same instant gives the same picture on every
    // front end.
    const float t = static_cast<float>(now - playStartedAt_) / 1e6f / clip->seconds;
    // The result depends on time, not on enabled_, so a disabled clip still counts as under way
    // and can show again. A 0.5 s clip started at 2000000 has t = 0.5 at 2250000.
    const bool under = t >= 0 && t < 1;
    const bool shows = under && enabled_;
    owner_->setScaleX(shows && clip->scaleX ? clip->scaleX->valueAt(t) : 1);
    owner_->setCover(shows && clip->cover && t < clip->coverUntil ? clip->cover.get() : nullptr);
    return under;
}

void Animator::applyBindings() {
    const Scene* scene = owner_->scene();
    if (!scene) {
        return;
    }
    // Runs in name order, so with several bound parameters the last name decides the alpha,
    // whereas in setBool() the latest call does.
    for (const auto& [name, value] : bools_) {
        if (const BoolBinding* binding = scene->animations().binding(name)) {
            owner_->setAlpha(value ? binding->alphaWhenTrue : binding->alphaWhenFalse);
        }
    }
}

void Animator::setBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
    if (const Scene* scene = owner_->scene()) {
        if (const BoolBinding* binding = scene->animations().binding(name)) {
            owner_->setAlpha(value ? binding->alphaWhenTrue : binding->alphaWhenFalse);
        }
    }
}

bool Animator::getBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

nlohmann::json Animator::toJson() const {
    nlohmann::json out = {{"enabled", enabled_}, {"bools", nlohmann::json::object()}};
    out["played"] = lastPlayed_.empty() ? nlohmann::json(nullptr) : nlohmann::json(lastPlayed_);
    out["playedAt"] = static_cast<double>(playStartedAt_) / 1e6;
    // A clip still drawn on the node (a card mid-flip), for drivers that wait for it to settle.
    out["playing"] = playingIn_ != nullptr && enabled_;
    for (const auto& [name, value] : bools_) {
        out["bools"][name] = value;
    }
    return out;
}

}  // namespace deepdeck::platform
