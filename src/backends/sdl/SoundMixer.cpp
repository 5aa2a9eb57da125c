#include "backends/sdl/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace deepdeck::sdl {

class SoundMixer::Effects : public platform::EffectSource {
public:
    explicit Effects(SoundMixer& mixer) : m_(mixer) {}

    void playOneShot(std::string_view name) override {
        const auto found = m_.slots_.find(name);
        if (found == m_.slots_.end()) {
            m_.log_.once("sound.effect." + std::string(name), platform::Log::Level::warning,
                         "sound: no effect named \"" + std::string(name) + "\"; nothing plays for it");
            return;
        }
        Slot& slot = found->second;
        {
            std::lock_guard lock(m_.mutex_);
            if (!m_.output_) {
                return;  // no device (yet): nothing to play into
            }
            if (m_.voices_.size() >= kVoices) {
                m_.log_.once("sound.busy", platform::Log::Level::info,
                             "sound: all " + std::to_string(kVoices) +
                                 " effect voices busy; a one-shot was dropped");
                return;
            }
        }
        if (!slot.made) {
            // Made on first use, here on the main thread, outside the lock: no voice points at this
            // slot yet, so the device thread never reads it while it is written.
            slot.samples = m_.sounds_.renderEffect(found->first);
            slot.made = true;
        }
        {
            std::lock_guard lock(m_.mutex_);
            if (!slot.samples.empty()) {
                m_.voices_.push_back({slot.samples.data(), slot.samples.size(), 0});
            }
        }
        m_.wake();
    }

    void setVolume(float volume) override {
        std::lock_guard lock(m_.mutex_);
        m_.effectVolume_ = std::clamp(volume, 0.0f, 1.0f);
        // Gain in 128ths: a volume of 0.5 gives 64. Voices already sounding follow from the next
        // mix().
        m_.effectGain_ = static_cast<int>(std::lround(m_.effectVolume_ * 128));
    }
    float volume() const override {
        std::lock_guard lock(m_.mutex_);
        return m_.effectVolume_;
    }

private:
    SoundMixer& m_;
};

class SoundMixer::Music : public platform::MusicSource {
public:
    explicit Music(SoundMixer& mixer) : m_(mixer) {}

    void setClip(std::string_view clip) override {
        {
            std::lock_guard lock(m_.mutex_);
            m_.advanceSilentLocked();
            m_.clip_ = clip;
            const auto found = m_.pieces_.find(clip);
            m_.current_ = found == m_.pieces_.end() ? nullptr : found->second.get();
            if (!clip.empty() &&
                std::find(m_.pieceNames_.begin(), m_.pieceNames_.end(), clip) == m_.pieceNames_.end()) {
                m_.log_.once("sound.music." + m_.clip_, platform::Log::Level::warning,
                             "sound: no music named \"" + m_.clip_ + "\"; it plays as silence");
            }
            m_.trackSilenceLocked();
        }
        m_.wake();
    }
    const std::string& clip() const override { return m_.clip_; }

    void play() override {
        {
            std::lock_guard lock(m_.mutex_);
            m_.advanceSilentLocked();
            m_.playing_ = true;
            m_.trackSilenceLocked();
        }
        m_.wake();
    }
    void stop() override {
        std::lock_guard lock(m_.mutex_);
        m_.finishMusicLocked();
        m_.trackSilenceLocked();
    }
    bool isPlaying() const override {
        std::lock_guard lock(m_.mutex_);
        // Muted music may have run out by the clock with no mix() to notice, so that is settled
        // before answering.
        m_.advanceSilentLocked();
        return m_.playing_;
    }
    void setLoop(bool loop) override {
        std::lock_guard lock(m_.mutex_);
        m_.advanceSilentLocked();
        m_.loop_ = loop;
        m_.trackSilenceLocked();
    }
    bool loop() const override {
        std::lock_guard lock(m_.mutex_);
        return m_.loop_;
    }
    void setPosition(float seconds) override {
        std::lock_guard lock(m_.mutex_);
        m_.advanceSilentLocked();
        // At a rate of 44100, 1.5 seconds is frame 66150. Negative times become 0; a position past
        // the end is kept and resolved when the music next advances.
        m_.frame_ = static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * m_.rate_));
        m_.trackSilenceLocked();
    }
    float position() const override {
        std::lock_guard lock(m_.mutex_);
        m_.advanceSilentLocked();
        return static_cast<float>(static_cast<double>(m_.frame_) / m_.rate_);
    }
    void setVolume(float volume) override {
        {
            std::lock_guard lock(m_.mutex_);
            m_.advanceSilentLocked();
            m_.musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
            m_.trackSilenceLocked();
        }
        m_.wake();
    }
    float volume() const override {
        std::lock_guard lock(m_.mutex_);
        return m_.musicVolume_;
    }

private:
    SoundMixer& m_;
};

SoundMixer::SoundMixer(platform::Log& log, const platform::SoundClips& sounds)
    : log_(log),
      sounds_(sounds),
      rate_(sounds.sampleRate()),
      pieceNames_(sounds.pieceNames()),
      effects_(std::make_unique<Effects>(*this)),
      music_(std::make_unique<Music>(*this)) {
    for (const std::string& name : sounds.effectNames()) {
        slots_[name];
    }
    voices_.reserve(kVoices);
}

SoundMixer::~SoundMixer() = default;

void SoundMixer::connect(AudioOutput* output) {
    {
        std::lock_guard lock(mutex_);
        output_ = output;
        // A new output is taken to be paused; the wake() below resumes it if music should sound.
        paused_ = true;
        voices_.clear();
    }
    wake();
}

platform::EffectSource& SoundMixer::effects() {
    return *effects_;
}

platform::MusicSource& SoundMixer::music() {
    return *music_;
}

int SoundMixer::effectsSounding() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

bool SoundMixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void SoundMixer::addPiece(const std::string& name, std::unique_ptr<platform::PieceSamples> piece) {
    {
        std::lock_guard lock(mutex_);
        platform::PieceSamples* added = piece.get();
        pieces_[name] = std::move(piece);
        if (name == clip_) {
            current_ = added;
            trackSilenceLocked();
        }
    }
    wake();
}

bool SoundMixer::soundingLocked() const {
    return !voices_.empty() || (playing_ && current_ && current_->frames() > 0 && musicVolume_ > 0);
}

void SoundMixer::wake() {
    AudioOutput* resume = nullptr;
    {
        std::lock_guard lock(mutex_);
        // When an effect ends a muted stretch, the music's position must be stored before
        // silentSince_ is dropped, because mix() counts on from frame_.
        advanceSilentLocked();
        if (output_ && paused_ && soundingLocked()) {
            paused_ = false;
            silentSince_.reset();
            resume = output_;
        }
    }
    // Outside the lock: the device takes its own lock, which its thread holds while it waits for ours
    // in mix().
    if (resume) {
        resume->setPaused(false);
    }
}

// Works from the start of the silence each time, so repeated calls add up no rounding. At a rate
// of 1000, silentFrom_ 4000 and 3 seconds give 7000; in a piece of 5000 frames a loop stands at
// 2000 and a single pass is over.
void SoundMixer::advanceSilentLocked() {
    if (!silentSince_ || !playing_ || !current_ || current_->frames() == 0) {
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - *silentSince_).count();
    const std::size_t target = silentFrom_ + static_cast<std::size_t>(seconds * rate_);
    const std::size_t length = current_->frames();
    if (!loop_ && target >= length) {
        finishMusicLocked();
        return;
    }
    frame_ = target % length;
}

void SoundMixer::trackSilenceLocked() {
    // While the device runs, mix() moves the position even when muted, and with no device or no
    // prepared piece it waits; the clock is for the paused, muted case.
    if (paused_ && output_ && playing_ && current_ && current_->frames() > 0 && musicVolume_ <= 0) {
        silentSince_ = std::chrono::steady_clock::now();
        silentFrom_ = frame_;
    } else {
        silentSince_.reset();
    }
}

void SoundMixer::finishMusicLocked() {
    playing_ = false;
    frame_ = 0;
    silentSince_.reset();
}

void SoundMixer::fillMusicLocked(std::int16_t* out, std::size_t frames) {
    // Silence first, so every early return leaves a full buffer for the effects to be added to.
    std::fill(out, out + frames * 2, std::int16_t{0});
    if (!playing_ || !current_) {
        return;  // stopped, or not made yet: silence, and the position waits
    }
    const std::size_t length = current_->frames();
    if (length == 0) {
        return;
    }
    if (frame_ >= length) {
        // A position past the end: a loop comes round to where it would be, a single pass is over.
        if (!loop_) {
            finishMusicLocked();
            return;
        }
        frame_ %= length;
    }
    const auto gain = static_cast<std::int32_t>(std::lround(musicVolume_ * 256));
    std::size_t written = 0;
    while (written < frames) {
        // A run ends with the buffer or the piece: at frame_ 900 of 1000, a loop fills 256 frames
        // as 100 and then 156 from the start.
        const std::size_t run = std::min(frames - written, length - frame_);
        std::int16_t* to = out + written * 2;
        current_->render(frame_, run, to);
        for (std::size_t i = 0; i < run * 2; ++i) {
            to[i] = static_cast<std::int16_t>((to[i] * gain) / 256);
        }
        written += run;
        frame_ += run;
        if (frame_ == length) {
            if (!loop_) {
                // The rest of the buffer is already silent.
                finishMusicLocked();
                return;
            }
            frame_ = 0;
        }
    }
}

void SoundMixer::mix(std::int16_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    fillMusicLocked(out, frames);
    // Each effect over the music, scaled and clipped as a mixer channel is.
    for (Voice& voice : voices_) {
        const std::size_t run = std::min(frames, voice.length - voice.at);
        const std::int16_t* from = voice.samples + voice.at;
        for (std::size_t f = 0; f < run; ++f) {
            // One mono sample goes to both sides. The sum is clamped because 30000 + 10000 would
            // otherwise wrap to -25536 instead of stopping at 32767.
            const int s = (from[f] * effectGain_) / 128;
            for (std::size_t side = 0; side < 2; ++side) {
                std::int16_t& to = out[2 * f + side];
                to = static_cast<std::int16_t>(std::clamp(to + s, -32768, 32767));
            }
        }
        voice.at += run;
    }
    std::erase_if(voices_, [](const Voice& voice) { return voice.at >= voice.length; });
    if (output_ && !paused_ && !soundingLocked()) {
        // Set before trackSilenceLocked(), which starts the clock for muted music only when the
        // output is paused.
        paused_ = true;
        trackSilenceLocked();
        // From the device's own thread, inside its callback: its lock is held already, and taken again.
        output_->setPaused(true);
    }
}

}  // namespace deepdeck::sdl
