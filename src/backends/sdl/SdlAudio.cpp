#include "backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define DEEPDECK_QUIET_ALSA 1
#endif

namespace deepdeck::sdl {

namespace {

constexpr int kDeviceFrames = 1024;  // about 23 ms: short enough that a one-shot feels immediate

// ALSA, which SDL tries when no sound server answers, writes its complaints to standard error
// itself ("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default", eight lines at every
// start on a machine without a sound card). They go to the log at debug level instead, and the
// warning that the game runs silent says so once.
std::atomic<platform::Log*> alsaLog{nullptr};
std::atomic<int> alsaComplaints{0};

#ifdef DEEPDECK_QUIET_ALSA
void alsaComplaint(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    alsaComplaints.fetch_add(1, std::memory_order_relaxed);
    if (platform::Log* log = alsaLog.load()) {
        std::string message = std::string("sound: ALSA: ") + (file ? file : "?") + ":" + std::to_string(line) +
                              " (" + (function ? function : "?") + ") " + text;
        if (err != 0) {
            message += std::string(": ") + std::strerror(err < 0 ? -err : err);
        }
        log->debug(message);
    }
}
#endif

void quietAlsa(platform::Log& log) {
    alsaLog.store(&log);
#ifdef DEEPDECK_QUIET_ALSA
    // Loaded for the rest of the process, so the library SDL loads is this one, handler and all.
    // No ALSA on the machine: nothing to quiet.
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set(&alsaComplaint);
    }
#endif
}

// What a player can put in SDL_AUDIODRIVER, from the drivers this SDL was built with.
std::string audioDriverChoices() {
    std::string names;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        if (const char* name = SDL_GetAudioDriver(i)) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
    }
    return names.empty() ? std::string("none built in") : names;
}

// The end of a warning that the game runs silent: the remedy and where ALSA's words went.
std::string silentRemedy() {
    std::string text = ". Set SDL_AUDIODRIVER to choose another driver (" + audioDriverChoices() +
                       "; dummy plays nothing), or start a sound server";
    if (const int complaints = alsaComplaints.load(); complaints > 0) {
        text += "; ALSA's " + std::to_string(complaints) + " messages are in the log file";
    }
    return text;
}

}  // namespace

// SDL's device behind the mixer. The mixer pauses it from inside its callback when nothing sounds
// and resumes it from the thread that starts a sound. After `closeAfter` of pause a keeper thread
// closes it, since SDL's thread goes on waking for a paused device, and opens it again when a sound
// starts. SDL is never called holding `mutex_`: its callback takes `mutex_` under SDL's own lock.
// Pauses and resumes strictly alternate (the mixer's state orders them), and a resume clears the
// silence before it lets go of `mutex_`, so the keeper never closes a device being resumed.
class SdlAudio::Device : public AudioOutput {
public:
    Device(platform::Log& log, const SDL_AudioSpec& spec, SDL_AudioDeviceID id, std::optional<std::chrono::milliseconds> closeAfter)
        : log_(log), spec_(spec), id_(id), silentSince_(std::chrono::steady_clock::now()), closeAfter_(closeAfter) {
        // Opened paused: silent from now until the mixer resumes it.
        if (closeAfter_) {
            keeper_ = std::thread([this] { keep(); });
        }
    }
    ~Device() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (keeper_.joinable()) {
            keeper_.join();
        }
        if (id_ != 0) {
            SDL_CloseAudioDevice(id_);
        }
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void setPaused(bool paused) override {
        if (paused) {
            // On SDL's thread, inside the callback: the device is open and stays so until it returns.
            SDL_PauseAudioDevice(id_, 1);
            std::lock_guard lock(mutex_);
            silentSince_ = std::chrono::steady_clock::now();
        } else {
            SDL_AudioDeviceID resume = 0;
            {
                std::lock_guard lock(mutex_);
                silentSince_.reset();
                if (id_ != 0 && !closing_) {
                    resume = id_;
                } else {
                    wanted_ = true;  // closed or closing: the keeper opens it
                }
            }
            if (resume != 0) {
                SDL_PauseAudioDevice(resume, 0);
            }
        }
        changed_.notify_all();
    }

    bool open() const {
        std::lock_guard lock(mutex_);
        return id_ != 0 && !closing_;
    }

    int closes() const {
        std::lock_guard lock(mutex_);
        return closes_;
    }

    static void SDLCALL callback(void* mixer, Uint8* stream, int bytes) {
        static_cast<SoundMixer*>(mixer)->mix(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
    }

private:
    void keep() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (wanted_) {
                wanted_ = false;
                if (id_ == 0) {
                    lock.unlock();
                    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &spec_, nullptr, 0);
                    lock.lock();
                    id_ = id;
                    if (id == 0) {
                        if (!reopenFailed_) {
                            reopenFailed_ = true;
                            log_.warning(std::string("sound: the audio device does not open again (") +
                                         SDL_GetError() + "); the game goes on silent");
                        }
                        continue;
                    }
                }
                silentSince_.reset();
                const SDL_AudioDeviceID id = id_;
                lock.unlock();
                SDL_PauseAudioDevice(id, 0);
                lock.lock();
                continue;
            }
            if (id_ != 0 && silentSince_) {
                const auto closeAt = *silentSince_ + *closeAfter_;
                if (changed_.wait_until(lock, closeAt, [&] { return stopping_ || wanted_ || !silentSince_; })) {
                    continue;
                }
                // Paused all that time: close it. A sound started meanwhile waits for the reopening.
                closing_ = true;
                const SDL_AudioDeviceID id = id_;
                lock.unlock();
                SDL_CloseAudioDevice(id);
                lock.lock();
                id_ = 0;
                closing_ = false;
                ++closes_;
                silentSince_.reset();
                continue;
            }
            changed_.wait(lock, [&] { return stopping_ || wanted_ || (id_ != 0 && silentSince_); });
        }
    }

    platform::Log& log_;
    const SDL_AudioSpec spec_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<SDL_AudioDeviceID> id_;  // 0 while closed; set by the keeper under `mutex_`
    bool closing_ = false;
    bool wanted_ = false;  // a sound started while the device was closed
    bool reopenFailed_ = false;
    bool stopping_ = false;
    int closes_ = 0;
    std::optional<std::chrono::steady_clock::time_point> silentSince_;
    const std::optional<std::chrono::milliseconds> closeAfter_;
    std::thread keeper_;  // last: it starts after everything it touches exists
};

SdlAudio::SdlAudio(platform::Log& log, const platform::SoundClips& sounds, Rendering rendering, std::chrono::milliseconds closeAfterSilence)
    : log_(log), sounds_(sounds), rendering_(rendering), closeAfterSilence_(closeAfterSilence), mixer_(log, sounds) {
    mixer_.effects().setVolume(1.0f);
}

SdlAudio::~SdlAudio() {
    stopping_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    if (quitter_.joinable()) {
        quitter_.join();
    }
    // The device stops calling the mixer before either goes.
    mixer_.connect(nullptr);
    device_.reset();
    if (audioSystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    platform::Log* ours = &log_;
    alsaLog.compare_exchange_strong(ours, nullptr);
}

bool SdlAudio::start() {
    if (started_) {
        return device_ != nullptr;
    }
    started_ = true;
    quietAlsa(log_);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.warning(std::string("sound: cannot start the audio system (") + SDL_GetError() +
                     "); the game runs silent" + silentRemedy());
        return false;
    }
    audioSystem_ = true;
    SDL_AudioSpec want{};
    want.freq = sounds_.sampleRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &Device::callback;
    want.userdata = &mixer_;
    // No changes allowed: SDL converts for the device, so the mixer always fills 16-bit stereo at our rate.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        log_.warning(std::string("sound: no audio device opens (") + SDL_GetError() + "); the game runs silent" +
                     silentRemedy());
        // Nothing will sound, but the audio system left up keeps a thread of SDL's waking ten times
        // a second to watch for devices. Quitting it joins that thread, which can take a tenth of a
        // second: on a thread of its own, while the game plays. Nothing else calls SDL's audio now.
        audioSystem_ = false;
        quitter_ = std::thread([] { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
        return false;
    }
    // Opened paused; the mixer resumes it when something sounds (the title page's music, at once).
    // Without threads there is no keeper to close it.
    device_ = std::make_unique<Device>(log_, want, id,
                                       rendering_ == Rendering::worker
                                           ? std::optional<std::chrono::milliseconds>(closeAfterSilence_)
                                           : std::nullopt);
    mixer_.connect(device_.get());
    if (rendering_ == Rendering::worker) {
        worker_ = std::thread([this] {
            // Below the main thread, which is drawing the game meanwhile.
            SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
            const auto began = std::chrono::steady_clock::now();
            const std::vector<std::string> names = sounds_.pieceNames();
            for (std::size_t i = 0; i < names.size() && !stopping_; ++i) {
                prepare(i);
            }
            if (!stopping_) {
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
                log_.info("sound: synthesized " + std::to_string(names.size()) + " pieces of music in " +
                          std::to_string(static_cast<int>(std::lround(ms))) +
                          " ms on a worker thread (streamed as they play)");
            }
        });
    }
    return true;
}

bool SdlAudio::deviceOpen() const {
    return device_ && device_->open();
}

int SdlAudio::deviceClosesAfterSilence() const {
    return device_ ? device_->closes() : 0;
}

void SdlAudio::prepare(std::size_t index) {
    const std::vector<std::string> names = sounds_.pieceNames();
    mixer_.addPiece(names[index], sounds_.openPiece(names[index]));
    if (index + 1 == names.size()) {
        ready_ = true;
    }
}

bool SdlAudio::renderSlice() {
    if (!start() || rendering_ != Rendering::slices) {
        return false;
    }
    const std::size_t pieces = sounds_.pieceNames().size();
    if (nextPiece_ >= pieces) {
        return false;
    }
    prepare(nextPiece_++);
    if (nextPiece_ == pieces) {
        log_.info("sound: synthesized " + std::to_string(pieces) + " pieces of music, one a frame");
    }
    return true;
}

}  // namespace deepdeck::sdl
