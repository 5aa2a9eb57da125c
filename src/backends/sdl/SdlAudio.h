#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

#include "backends/sdl/SoundMixer.h"
#include "platform/Log.h"
#include "platform/Sound.h"
#include "platform/SoundClips.h"

namespace deepdeck::sdl {

/// The desktop sound: the game's own mixer (SoundMixer) on SDL's default audio device, 16-bit stereo
/// at the clips' rate. The sources exist from construction, so the scene can be built and its first
/// frame drawn before any device is asked for; start() opens the device afterwards, so a slow or
/// missing device never holds up the window. The device is paused while nothing sounds, and closed
/// once nothing has sounded for a while (SDL's audio thread keeps waking for a paused device); the
/// next sound opens it again on a thread of its own and starts as soon as it is open.
///
/// The effects are made when first played; the music is streamed as it plays, once its piece has
/// been prepared (one pass over it) on a worker thread that start() begins, or, for a program with
/// no threads, a piece per renderSlice() call. A piece played before it is prepared starts, from its
/// set position, once it is.
class SdlAudio {
public:
    /// How the pieces get prepared: on a worker thread, or (`slices`, for a program with no threads)
    /// a piece per call of renderSlice() from the front-end's frames.
    enum class Rendering { worker, slices };

    /// How long the device stays open, paused, after the last sound. Long enough that a game being
    /// played never waits on the closing: a sound driver may take a while to let a stream go
    /// (SDL waits out the device's last buffer), and a sound started meanwhile waits for it.
    static constexpr std::chrono::milliseconds kCloseAfterSilence{20000};

    /// Opens nothing and synthesizes nothing. The log and the clips must outlive the audio, and only
    /// one may exist at a time. With `slices` (no threads) the device is never closed.
    SdlAudio(platform::Log& log, const platform::SoundClips& sounds, Rendering rendering,
             std::chrono::milliseconds closeAfterSilence = kCloseAfterSilence);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Opens the audio device and starts preparing the music (meant for just after the first frame).
    /// False, with one line in the log, when no device opens: the sources go on silently. Later calls
    /// do nothing and return the first call's answer.
    bool start();
    /// With `slices`: starts the audio if it is not yet, then prepares the next piece; false once
    /// every piece is ready or there is no device.
    bool renderSlice();

    /// The effect source. An unknown slot is logged once and plays nothing; when every voice is
    /// busy the new one-shot is dropped.
    platform::EffectSource& effects() { return mixer_.effects(); }
    /// The music source. At the end of a piece that does not loop it stops and rewinds; an unknown
    /// piece is logged once and plays as silence.
    platform::MusicSource& music() { return mixer_.music(); }
    /// How many effects are sounding now.
    int effectsSounding() const { return mixer_.effectsSounding(); }
    /// Whether every piece of music is prepared.
    bool musicReady() const { return ready_; }
    /// Whether the device is paused (or there is none).
    bool paused() const { return mixer_.paused(); }
    /// Whether SDL's device is open now (closed before start(), after a silence, or with none).
    bool deviceOpen() const;
    /// How many times a silence has closed the device so far.
    int deviceClosesAfterSilence() const;

private:
    class Device;
    void prepare(std::size_t index);

    platform::Log& log_;
    const platform::SoundClips& sounds_;
    const Rendering rendering_;
    const std::chrono::milliseconds closeAfterSilence_;
    SoundMixer mixer_;
    std::unique_ptr<Device> device_;
    bool started_ = false;
    bool audioSystem_ = false;  // SDL's audio subsystem is ours to quit
    std::size_t nextPiece_ = 0;  // slices: the next piece renderSlice() prepares
    std::atomic<bool> ready_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread quitter_;  // with no device: quits SDL's audio system off the main thread
    std::thread worker_;   // last: it starts after everything it touches exists
};

}  // namespace deepdeck::sdl
