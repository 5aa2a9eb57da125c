#pragma once

#include <string>
#include <string_view>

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

}  // namespace deepdeck::platform
