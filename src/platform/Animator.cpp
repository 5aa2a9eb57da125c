#include "platform/Animator.h"

#include <nlohmann/json.hpp>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace deepdeck::platform {

Animator::Animator(const Animator& other, const Node& owner)
    : owner_(&owner),
      enabled_(other.enabled_),
      lastPlayed_(other.lastPlayed_),
      playStartedAt_(other.playStartedAt_),
      playCount_(other.playCount_),
      bools_(other.bools_) {}

bool Animator::play(std::string_view name) {
    if (!enabled_) {
        return false;
    }
    const Scene* scene = owner_->scene();
    const FrameClock* clock = scene ? scene->clock() : nullptr;
    lastPlayed_ = name;
    playStartedAt_ = clock ? clock->now() : 0;
    ++playCount_;
    return true;
}

void Animator::setBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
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
    for (const auto& [name, value] : bools_) {
        out["bools"][name] = value;
    }
    return out;
}

}  // namespace deepdeck::platform
