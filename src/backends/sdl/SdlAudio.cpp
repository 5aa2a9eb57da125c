#include "backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/SoundClips.h"

namespace deepdeck::platform {

namespace {

constexpr int kChannels = 32;
constexpr int kDeviceFrames = 1024;  // about 23 ms: short enough that a one-shot feels immediate
constexpr int kSliceMillis = 8;      // of effects a frame with no worker: half a frame at 60 Hz

}  // namespace

// The effects are rendered on a worker thread, in table order, so the window can open meanwhile (it
// takes about as long). A one-shot asked for before its effect is rendered waits for it: at most the
// few tens of milliseconds after start that the whole table takes. With no worker (slices) they are
// rendered from the front-end's frames instead, and one asked for early is rendered on the spot.
class SdlAudio::Effects : public EffectSource {
public:
    Effects(Log& log, const SoundClips& sounds) : log_(log), sounds_(sounds), names_(sounds.effectNames()) {
        for (const std::string& name : names_) {
            clips_[name];
        }
    }
    ~Effects() override {
        stopping_ = true;
        if (renderer_.joinable()) {
            renderer_.join();
        }
        for (auto& [name, clip] : clips_) {
            if (clip.chunk) {
                Mix_FreeChunk(clip.chunk);
            }
        }
    }
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    void renderInBackground() {
        renderer_ = std::thread([this] {
            // Below the main thread, which is opening the window and drawing the first frame.
            SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
            const auto start = std::chrono::steady_clock::now();
            for (const std::string& name : names_) {
                if (stopping_) {
                    return;
                }
                render(name);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            log_.info("sound: synthesized " + std::to_string(names_.size()) + " effects in " +
                      std::to_string(static_cast<int>(std::lround(ms))) + " ms on a worker thread");
        });
    }

    // With no worker: renders effects on the calling thread for about `budget` (at least one);
    // false when none was left.
    bool renderFor(std::chrono::steady_clock::duration budget) {
        const auto start = std::chrono::steady_clock::now();
        bool any = false;
        while (next_ < names_.size() && (!any || std::chrono::steady_clock::now() - start < budget)) {
            const std::string& name = names_[next_++];
            if (!clips_.find(name)->second.rendered) {
                render(name);
            }
            any = true;
            if (next_ == names_.size()) {
                log_.info("sound: synthesized " + std::to_string(names_.size()) + " effects, a slice a frame");
            }
        }
        return any;
    }

    void playOneShot(std::string_view name) override {
        const auto found = clips_.find(name);
        if (found == clips_.end()) {
            log_.once("sound.effect." + std::string(name), Log::Level::warning,
                      "sound: no effect named \"" + std::string(name) + "\"; nothing plays for it");
            return;
        }
        Clip& clip = found->second;
        if (!clip.chunk && !renderer_.joinable() && !clip.rendered) {
            render(found->first);  // no worker: asked for before its slice came
        }
        if (!clip.chunk) {
            std::unique_lock lock(mutex_);
            rendered_.wait(lock, [&clip] { return clip.rendered; });
            // Made here, on the main thread: the pcm never moves once rendered.
            clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.pcm.data()),
                                           static_cast<Uint32>(clip.pcm.size() * sizeof(std::int16_t)));
        }
        if (!clip.chunk || Mix_PlayChannel(-1, clip.chunk, 0) < 0) {
            log_.once(
                "sound.busy", Log::Level::info,
                "sound: all " + std::to_string(kChannels) + " effect channels busy; a one-shot was dropped");
        }
    }

    void setVolume(float volume) override {
        volume_ = std::clamp(volume, 0.0f, 1.0f);
        Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    }
    float volume() const override { return volume_; }

private:
    void render(const std::string& name) {
        std::vector<std::int16_t> stereo = toStereo(sounds_.renderEffect(name));
        std::lock_guard lock(mutex_);
        Clip& clip = clips_.find(name)->second;
        clip.pcm = std::move(stereo);
        clip.rendered = true;
        rendered_.notify_all();
    }

    // The device is stereo: each mono sample goes to both sides.
    static std::vector<std::int16_t> toStereo(const std::vector<std::int16_t>& mono) {
        std::vector<std::int16_t> out(mono.size() * 2);
        for (std::size_t i = 0; i < mono.size(); ++i) {
            out[2 * i] = mono[i];
            out[2 * i + 1] = mono[i];
        }
        return out;
    }

    struct Clip {
        std::vector<std::int16_t> pcm;  // written once by the renderer, under the mutex
        bool rendered = false;          // under the mutex
        Mix_Chunk* chunk = nullptr;     // main thread only; points into pcm
    };
    // Every slot exists from the start, so the map itself never changes while the renderer runs.
    std::map<std::string, Clip, std::less<>> clips_;
    Log& log_;
    const SoundClips& sounds_;
    const std::vector<std::string> names_;  // in render order
    float volume_ = 1.0f;
    std::mutex mutex_;
    std::condition_variable rendered_;
    std::atomic<bool> stopping_ = false;
    std::size_t next_ = 0;  // the next effect renderFor() makes
    std::thread renderer_;  // last: it starts after everything it touches exists
};

// Everything the audio thread reads is behind the mutex; the main thread and the renderer hold it
// only to copy a few fields or to move a finished piece in, so the hook never waits long.
class SdlAudio::Music : public MusicSource {
public:
    Music(Log& log, const SoundClips& sounds)
        : sounds_(sounds),
          names_(sounds.pieceNames()),
          sampleRate_(sounds.sampleRate()),
          log_(log) {}
    ~Music() override {
        stopping_ = true;
        if (renderer_.joinable()) {
            renderer_.join();
        }
    }
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Renders the pieces on a worker thread, in table order (the calm pieces the first screen plays
    // come first).
    void renderInBackground() {
        renderer_ = std::thread([this] {
            SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);  // as the effects' renderer
            const auto start = std::chrono::steady_clock::now();
            for (const std::string& name : names_) {
                if (stopping_) {
                    return;
                }
                std::vector<std::int16_t> pcm = sounds_.renderPiece(name);
                std::lock_guard lock(mutex_);
                pieces_[name] = std::move(pcm);
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            log_.info("sound: synthesized " + std::to_string(names_.size()) +
                      " pieces of music in " + std::to_string(static_cast<int>(std::lround(ms))) + " ms");
            ready_ = true;
        });
    }
    bool ready() const { return ready_; }

    // Renders the next piece on the calling thread; false when none is left.
    bool renderNext() {
        if (next_ >= names_.size()) {
            return false;
        }
        const std::string& name = names_[next_++];
        std::vector<std::int16_t> pcm = sounds_.renderPiece(name);
        {
            std::lock_guard lock(mutex_);
            pieces_[name] = std::move(pcm);
        }
        if (next_ == names_.size()) {
            log_.info("sound: synthesized " + std::to_string(names_.size()) + " pieces of music, one a frame");
            ready_ = true;
        }
        return true;
    }

    void setClip(std::string_view clip) override {
        std::lock_guard lock(mutex_);
        clip_ = clip;
        current_ = nullptr;  // found by the hook once the piece is rendered
        if (std::find(names_.begin(), names_.end(), clip) == names_.end() && !clip.empty()) {
            log_.once("sound.music." + clip_, Log::Level::warning,
                      "sound: no music named \"" + clip_ + "\"; it plays as silence");
        }
    }
    const std::string& clip() const override { return clip_; }

    void play() override {
        std::lock_guard lock(mutex_);
        playing_ = true;
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        playing_ = false;
        frame_ = 0;
    }
    bool isPlaying() const override {
        std::lock_guard lock(mutex_);
        return playing_;
    }
    void setLoop(bool loop) override {
        std::lock_guard lock(mutex_);
        loop_ = loop;
    }
    bool loop() const override {
        std::lock_guard lock(mutex_);
        return loop_;
    }
    void setPosition(float seconds) override {
        std::lock_guard lock(mutex_);
        frame_ = static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * sampleRate_));
    }
    float position() const override {
        std::lock_guard lock(mutex_);
        return static_cast<float>(static_cast<double>(frame_) / sampleRate_);
    }
    void setVolume(float volume) override {
        std::lock_guard lock(mutex_);
        volume_ = std::clamp(volume, 0.0f, 1.0f);
    }
    float volume() const override {
        std::lock_guard lock(mutex_);
        return volume_;
    }

    // The mixer's music hook: runs on the audio thread and fills the buffer (silent on entry) with the
    // piece from the playback position, before the effects are mixed over it.
    static void SDLCALL mix(void* self, Uint8* stream, int bytes) {
        static_cast<Music*>(self)->fill(reinterpret_cast<std::int16_t*>(stream),
                                        static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
    }

private:
    void fill(std::int16_t* out, std::size_t frames) {
        std::lock_guard lock(mutex_);
        if (!playing_) {
            return;
        }
        if (!current_) {
            const auto found = pieces_.find(clip_);
            if (found == pieces_.end()) {
                return;  // not rendered yet, or no such piece: silence, and the position waits
            }
            current_ = &found->second;
        }
        if (current_->empty()) {
            return;
        }
        const std::size_t length = current_->size() / 2;
        if (frame_ >= length) {
            // A position past the end: a loop comes round to where it would be, a single pass is over.
            if (!loop_) {
                finish();
                return;
            }
            frame_ %= length;
        }
        const auto gain = static_cast<std::int32_t>(std::lround(volume_ * 256));
        const std::int16_t* pcm = current_->data();
        std::size_t written = 0;
        while (written < frames) {
            const std::size_t run = std::min(frames - written, length - frame_);
            for (std::size_t i = 0; i < run * 2; ++i) {
                out[written * 2 + i] = static_cast<std::int16_t>((pcm[frame_ * 2 + i] * gain) / 256);
            }
            written += run;
            frame_ += run;
            if (frame_ == length) {
                if (!loop_) {
                    finish();
                    return;
                }
                frame_ = 0;
            }
        }
    }
    void finish() {
        playing_ = false;
        frame_ = 0;
    }

    const SoundClips& sounds_;
    const std::vector<std::string> names_;  // in render order
    const int sampleRate_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::int16_t>, std::less<>> pieces_;
    std::string clip_;
    const std::vector<std::int16_t>* current_ = nullptr;
    std::size_t frame_ = 0;
    bool playing_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
    Log& log_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> ready_ = false;
    std::size_t next_ = 0;  // the next piece renderNext() makes
    std::thread renderer_;  // last: it starts after everything it touches exists
};

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log, const SoundClips& sounds) {
    return open(log, sounds, Rendering::worker);
}

bool SdlAudio::renderSlice() {
    // The effects first: a one-shot is wanted at the first press, the music only plays on.
    return effects_->renderFor(std::chrono::milliseconds(kSliceMillis)) || music_->renderNext();
}

std::unique_ptr<SdlAudio> SdlAudio::open(Log& log, const SoundClips& sounds, Rendering rendering) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning(std::string("sound: cannot start the audio system (") + SDL_GetError() +
                    "); the game runs silent");
        return nullptr;
    }
    // No changes allowed: SDL converts for the device, so our buffers are always 16-bit stereo at our rate.
    if (Mix_OpenAudioDevice(sounds.sampleRate(), AUDIO_S16SYS, 2, kDeviceFrames, nullptr, 0) != 0) {
        log.warning(std::string("sound: no audio device opens (") + Mix_GetError() +
                    "); the game runs silent. Set SDL_AUDIODRIVER to choose another driver");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);

    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    audio->effects_ = std::make_unique<Effects>(log, sounds);
    audio->music_ = std::make_unique<Music>(log, sounds);
    audio->effects_->setVolume(1.0f);
    if (rendering == Rendering::worker) {
        audio->effects_->renderInBackground();
        audio->music_->renderInBackground();
    }
    Mix_HookMusic(&Music::mix, audio->music_.get());
    return audio;
}

SdlAudio::~SdlAudio() {
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    effects_.reset();
    music_.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

EffectSource& SdlAudio::effects() {
    return *effects_;
}

MusicSource& SdlAudio::music() {
    return *music_;
}

int SdlAudio::effectsSounding() const {
    return Mix_Playing(-1);
}

bool SdlAudio::musicReady() const {
    return music_->ready();
}

}  // namespace deepdeck::platform
