#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/BoundedHistory.h"

namespace deepdeck::platform {

/// The sound-effect source: overlapping one-shots, all at the source's volume. Clips are known by
/// their slot name ("zingle1", "uiTight22").
class EffectSource {
public:
    virtual ~EffectSource() = default;
    /// Starts the clip at once, over whatever is already playing; it plays to its end.
    virtual void playOneShot(std::string_view clip) = 0;
    /// Volume from 0 to 1; values outside are clamped.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
};

/// The music source: one piece at a time.
class MusicSource {
public:
    virtual ~MusicSource() = default;
    /// Makes the piece the source's clip. The playback position set before is kept, so a chooser
    /// may set a position and then change the piece to start it part-way.
    virtual void setClip(std::string_view clip) = 0;
    virtual const std::string& clip() const = 0;
    /// Plays the clip from the playback position.
    virtual void play() = 0;
    /// Stops and rewinds to the start.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool loop() const = 0;
    /// Playback position in seconds.
    virtual void setPosition(float seconds) = 0;
    virtual float position() const = 0;
    /// Volume from 0 to 1; values outside are clamped.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
};

/// Headless effect source: plays nothing, records the one-shots in order (the newest few thousand,
/// so that a long session does not grow).
class HeadlessEffectSource : public EffectSource {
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
    BoundedHistory played_{4096};
};

/// Headless music source: keeps the state a real source would have; the position does not advance.
class HeadlessMusicSource : public MusicSource {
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

}  // namespace deepdeck::platform
