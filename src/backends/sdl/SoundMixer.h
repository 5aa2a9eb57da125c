#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/Sound.h"
#include "platform/SoundClips.h"

namespace deepdeck::sdl {

/// What the mixer plays into: a device that can stop asking for samples while nothing sounds.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// True: the device stops calling mix(); false: it calls it again. The mixer calls it to resume
    /// from the thread that started a sound (never holding its own lock), and to pause from inside
    /// mix(), on the device's thread.
    virtual void setPaused(bool paused) = 0;
};

/// The game's effect and music sources mixed for one 16-bit stereo device at the clips' rate, with
/// no audio library: the effects are made when first played and kept as mono samples; the music is
/// streamed from its piece a stretch at a time as it plays. The output is paused whenever nothing
/// sounds (no effect under way, and the music stopped, not made yet or at volume 0) and resumed as
/// soon as a sound starts. A piece that plays at volume 0 moves on in time while the output is
/// paused, as it would have if it were heard.
///
/// mix() runs on the device's thread; everything else on the main thread, except addPiece(), which
/// any thread may call. The log and the clips must outlive the mixer.
class SoundMixer {
public:
    /// Effect voices sounding at once; a one-shot beyond them is dropped.
    static constexpr std::size_t kVoices = 32;

    SoundMixer(platform::Log& log, const platform::SoundClips& sounds);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    /// Where the sound goes from now on; null (the start) plays nothing and drops one-shots. An output
    /// is taken as paused, and resumed at once if something sounds.
    void connect(AudioOutput* output);
    platform::EffectSource& effects();
    platform::MusicSource& music();

    /// The device's callback: fills `frames` interleaved stereo frames, the music first and each
    /// effect added over it with clipping. Pauses the output when nothing sounds any more.
    void mix(std::int16_t* out, std::size_t frames);
    /// Makes a piece playable (the music's worker calls it as each stream is ready); a piece waiting
    /// to play starts.
    void addPiece(const std::string& name, std::unique_ptr<platform::PieceSamples> piece);

    /// Effects under way now.
    int effectsSounding() const;
    /// Whether the output is paused (or there is none).
    bool paused() const;

private:
    class Effects;
    class Music;
    struct Voice {
        const std::int16_t* samples = nullptr;
        std::size_t length = 0;
        std::size_t at = 0;
    };

    // Under the lock.
    bool soundingLocked() const;
    void fillMusicLocked(std::int16_t* out, std::size_t frames);
    /// A muted piece's position, moved on by the time since it went quiet.
    void advanceSilentLocked();
    /// Starts (or restarts, after a change) timing a muted piece, or stops timing it.
    void trackSilenceLocked();
    void finishMusicLocked();
    /// Resumes the output if something sounds and it is paused. Call without the lock.
    void wake();

    platform::Log& log_;
    const platform::SoundClips& sounds_;
    const int rate_;
    mutable std::mutex mutex_;
    AudioOutput* output_ = nullptr;
    bool paused_ = true;

    // Effects. The slots exist from the start, so the map never changes shape; a slot's samples are
    // written once, on the main thread, before any voice points at them.
    struct Slot {
        std::vector<std::int16_t> samples;
        bool made = false;
    };
    std::map<std::string, Slot, std::less<>> slots_;
    std::vector<Voice> voices_;
    float effectVolume_ = 1.0f;
    int effectGain_ = 128;  // of 128, as a mixer channel's volume

    // Music.
    std::map<std::string, std::unique_ptr<platform::PieceSamples>, std::less<>> pieces_;
    const std::vector<std::string> pieceNames_;
    std::string clip_;
    platform::PieceSamples* current_ = nullptr;  // found when the piece is there
    std::size_t frame_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float musicVolume_ = 1.0f;
    /// While the output is paused with a piece playing at volume 0: since when it has not moved on.
    std::optional<std::chrono::steady_clock::time_point> silentSince_;
    std::size_t silentFrom_ = 0;  // the position then
    std::vector<std::int16_t> scratch_;  // the device thread's

    std::unique_ptr<Effects> effects_;
    std::unique_ptr<Music> music_;
};

}  // namespace deepdeck::sdl
