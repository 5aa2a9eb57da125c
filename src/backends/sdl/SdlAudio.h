#pragma once

#include <memory>

#include "platform/Log.h"
#include "platform/Sound.h"
#include "platform/SoundClips.h"

namespace deepdeck::platform {

/// The desktop sound: SDL_mixer on the default audio device at the clips' rate, playing the clips
/// the game hands it (rendered when the audio opens). Effects overlap on 32 channels. Music is mixed by
/// our own hook straight from the rendered piece, so it can start anywhere and knows where it is.
///
/// The effects and the music are rendered on worker threads that open() starts, so the game's window
/// opens meanwhile. A one-shot played before its effect is rendered waits for it (the effects take
/// a few tens of milliseconds in all); a piece played before it is ready starts, from its set
/// position, once it is. A program with no threads renders them from its frames (`slices`).
class SdlAudio {
public:
    /// Opens the audio device and starts rendering the effects and the music. Null, with one line
    /// in the log, when no device opens; the caller then runs silent on the headless sources. The log
    /// and the clips must outlive the audio, and only one may be open at a time.
    static std::unique_ptr<SdlAudio> open(Log& log, const SoundClips& sounds);
    /// How the effects and the music get rendered: on worker threads started by open(), or
    /// (`slices`, for a program with no threads) a slice per call of renderSlice(), from the
    /// front-end's frames: open() itself renders nothing, so the first frame does not wait for them.
    enum class Rendering { worker, slices };
    static std::unique_ptr<SdlAudio> open(Log& log, const SoundClips& sounds, Rendering rendering);
    /// With `slices`: renders the next slice still missing (effects for a few milliseconds, then a
    /// piece of music a call); false once everything is there. A one-shot asked for before its
    /// effect's slice is rendered on the spot.
    bool renderSlice();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// The effect source. An unknown slot is logged once and plays nothing; when every channel is
    /// busy the new one-shot is dropped.
    EffectSource& effects();
    /// The music source. At the end of a piece that does not loop it stops and rewinds; an unknown
    /// piece is logged once and plays as silence.
    MusicSource& music();
    /// How many effects are sounding now.
    int effectsSounding() const;
    /// Whether every piece of music has been rendered.
    bool musicReady() const;

private:
    class Effects;
    class Music;
    SdlAudio() = default;

    std::unique_ptr<Effects> effects_;
    std::unique_ptr<Music> music_;
};

}  // namespace deepdeck::platform
