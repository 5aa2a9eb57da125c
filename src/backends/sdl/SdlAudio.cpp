#include "backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace deepdeck::platform {

namespace {

constexpr int kDeviceFrames = 1024;  // about 23 ms: short enough that a one-shot feels immediate

}  // namespace

// The opened device: it calls the mixer from its own thread and is paused by it.
class SdlAudio::Device : public AudioOutput {
public:
    Device(SDL_AudioDeviceID id) : id_(id) {}
    ~Device() override { SDL_CloseAudioDevice(id_); }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void setPaused(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }

    static void SDLCALL callback(void* mixer, Uint8* stream, int bytes) {
        static_cast<SoundMixer*>(mixer)->mix(reinterpret_cast<std::int16_t*>(stream),
                                             static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t)));
    }

private:
    SDL_AudioDeviceID id_;
};

SdlAudio::SdlAudio(Log& log, const SoundClips& sounds, Rendering rendering)
    : log_(log), sounds_(sounds), rendering_(rendering), mixer_(log, sounds) {
    mixer_.effects().setVolume(1.0f);
}

SdlAudio::~SdlAudio() {
    stopping_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
    // The device stops calling the mixer before either goes.
    mixer_.connect(nullptr);
    device_.reset();
    if (audioSystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudio::start() {
    if (started_) {
        return device_ != nullptr;
    }
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.warning(std::string("sound: cannot start the audio system (") + SDL_GetError() +
                     "); the game runs silent");
        return false;
    }
    // Quit only when the audio goes: with no device, quitting joins SDL's device-watching thread,
    // which can take a tenth of a second, and the game is playing by then.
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
        log_.warning(std::string("sound: no audio device opens (") + SDL_GetError() +
                     "); the game runs silent. Set SDL_AUDIODRIVER to choose another driver");
        return false;
    }
    // Opened paused; the mixer resumes it when something sounds (the title page's music, at once).
    device_ = std::make_unique<Device>(id);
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

}  // namespace deepdeck::platform
