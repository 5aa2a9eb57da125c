#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/BoundedHistory.h"
#include "platform/Sound.h"

namespace deepdeck::headless {

/// Headless effect source: plays nothing, records the one-shots in order (the newest few thousand,
/// so that a long session does not grow).
class HeadlessEffectSource : public platform::EffectSource {
public:
    void playOneShot(std::string_view clip) override { played_.add(clip); }
    void setVolume(float volume) override;
    float volume() const override { return volume_; }

    /// The one-shots kept, oldest first.
    const std::vector<std::string>& played() const { return played_.kept(); }
    /// The one-shots since the previous call.
    std::vector<std::string> takeRecent() { return played_.takeRecent(); }

private:
    float volume_ = 1.0f;
    platform::BoundedHistory played_{4096};
};

/// Headless music source: keeps the state a real source would have; the position does not advance.
class HeadlessMusicSource : public platform::MusicSource {
public:
    void setClip(std::string_view clip) override { clip_ = clip; }
    const std::string& clip() const override { return clip_; }
    void play() override { playing_ = true; }
    void stop() override;
    bool isPlaying() const override { return playing_; }
    void setLoop(bool loop) override { loop_ = loop; }
    bool loop() const override { return loop_; }
    void setPosition(float seconds) override { position_ = seconds < 0 ? 0 : seconds; }
    float position() const override { return position_; }
    void setVolume(float volume) override;
    float volume() const override { return volume_; }

private:
    std::string clip_;
    bool playing_ = false;
    bool loop_ = false;
    float position_ = 0;
    float volume_ = 1.0f;
};

}  // namespace deepdeck::headless
