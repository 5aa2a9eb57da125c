#pragma once

#include <memory>

#include "platform/Log.h"
#include "platform/Sound.h"

namespace deepdeck::platform {

/// The desktop sound: SDL_mixer on the default audio device at 44.1 kHz, playing the clips the
/// sound bank synthesizes when the audio opens. Effects overlap on 32 channels. Music is mixed by
/// our own hook straight from the rendered piece, so it can start anywhere and knows where it is.
///
/// The effects are rendered before open() returns; the music, ten times longer to make, on a worker
/// thread after it. A piece played before it is ready starts, from its set position, once it is.
class SdlAudio {
public:
    /// Opens the audio device, renders the effects and starts rendering the music. Null, with one line
    /// in the log, when no device opens; the caller then runs silent on the headless sources. The log
    /// must outlive the audio, and only one may be open at a time.
    static std::unique_ptr<SdlAudio> open(Log& log);
    /// How the music gets rendered: on a worker thread started by open(), or (`slices`, for a
    /// program with no threads) one piece per call of renderMusicSlice(), from the front-end's frames.
    enum class MusicRendering { worker, slices };
    static std::unique_ptr<SdlAudio> open(Log& log, MusicRendering rendering);
    /// With `slices`: renders the next piece still missing; false once every piece is there.
    bool renderMusicSlice();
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
    /// Milliseconds open() spent synthesizing before it returned.
    double startupMilliseconds() const { return startupMilliseconds_; }
    /// Whether every piece of music has been rendered.
    bool musicReady() const;

private:
    class Effects;
    class Music;
    SdlAudio() = default;

    std::unique_ptr<Effects> effects_;
    std::unique_ptr<Music> music_;
    double startupMilliseconds_ = 0;
};

}  // namespace deepdeck::platform
