#include "backends/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "audio/SoundBank.h"
#include "audio/SoundBankClips.h"
#include "audio/Synth.h"

using namespace deepdeck;
using namespace deepdeck::platform;
using namespace deepdeck::sdl;

namespace {

const SoundBankClips kClips;

int linesNaming(const Log& log, const std::string& what) {
    int count = 0;
    for (const std::string& line : log.lines()) {
        count += line.find(what) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Points SDL at one audio driver for the test's lifetime; the dummy one keeps the speakers quiet.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            old_ = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::optional<std::string> old_;
};

// The audio thread moves the music along in real time; wait for it, but not forever. Rendering the
// six pieces took 14 s of a sanitized build on a busy machine, so the bound is generous.
template <typename Condition>
bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(SdlAudio, WithoutADeviceTheGameRunsSilentAndOneLineSaysWhy) {
    AudioDriver driver("noSuchDriver");
    Log log(false);
    SdlAudio audio(log, kClips, SdlAudio::Rendering::worker);
    EXPECT_FALSE(audio.start());
    EXPECT_FALSE(audio.start()) << "a second start tries again";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("runs silent"), std::string::npos);
    // The remedy names the values to try.
    EXPECT_NE(log.lines()[0].find("Set SDL_AUDIODRIVER to choose another driver ("), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("dummy"), std::string::npos) << log.lines()[0];
    // The sources go on as sources, silently.
    audio.effects().playOneShot("coins1");
    audio.music().setClip("farmTown");
    audio.music().play();
    EXPECT_EQ(audio.effectsSounding(), 0);
    EXPECT_TRUE(audio.music().isPlaying());
    EXPECT_TRUE(audio.paused());
}

// ALSA with no such device complains in lines of its own ("ALSA lib pcm.c:...") on standard error,
// where a player reads; they go to the log instead, and the warning says how many.
TEST(SdlAudio, TheSoundLibrarysOwnComplaintsGoToTheLogNotToStandardError) {
    AudioDriver driver("alsa");
    const char* oldDevice = std::getenv("AUDIODEV");
    const std::optional<std::string> keep = oldDevice ? std::optional<std::string>(oldDevice) : std::nullopt;
    setenv("AUDIODEV", "deepdeck-no-such-device", 1);
    Log log(false);
    ::testing::internal::CaptureStderr();
    bool opened = false;
    {
        SdlAudio audio(log, kClips, SdlAudio::Rendering::worker);
        opened = audio.start();
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    if (keep) {
        setenv("AUDIODEV", keep->c_str(), 1);
    } else {
        unsetenv("AUDIODEV");
    }
    ASSERT_FALSE(opened) << "a device named deepdeck-no-such-device opened";
    if (linesNaming(log, "sound: ALSA:") == 0) {
        GTEST_SKIP() << "SDL did not reach ALSA here: " << log.lines().back();
    }
    EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
    std::string warning;
    for (const std::string& line : log.lines()) {
        warning = line.find("runs silent") != std::string::npos ? line : warning;
    }
    EXPECT_NE(warning.find("; ALSA's "), std::string::npos) << warning;
    EXPECT_NE(warning.find(" messages are in the log file"), std::string::npos) << warning;
}

// A driver that starts with no device to open (ALSA on a machine without sound): SDL's audio system
// is let go, off the main thread, so its device-watching thread stops waking ten times a second.
TEST(SdlAudio, WithNoDeviceToOpenTheAudioSystemIsLetGo) {
    AudioDriver driver("alsa");
    Log log(false);
    {
        SdlAudio audio(log, kClips, SdlAudio::Rendering::worker);
        if (audio.start()) {
            GTEST_SKIP() << "this machine has an ALSA device";
        }
        if (linesNaming(log, "no audio device opens") == 0) {
            GTEST_SKIP() << "ALSA does not start here: " << (log.lines().empty() ? "" : log.lines().back());
        }
        EXPECT_TRUE(waitFor([] { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }))
            << "the audio system is still up with no device";
        audio.music().setClip("farmTown");
        audio.music().play();
        EXPECT_TRUE(audio.music().isPlaying()) << "the sources go on silently";
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The sources take the scene's calls before any device is asked for (the scene starts before the
// first frame); once the device opens, the music chosen meanwhile starts where it was set, and the
// device is paused again when nothing sounds.
TEST(SdlAudio, TheDeviceOpensAfterTheSceneAndPausesWhileNothingSounds) {
    AudioDriver driver("dummy");
    Log log(false);
    SdlAudio audio(log, kClips, SdlAudio::Rendering::worker);
    MusicSource& music = audio.music();
    music.setPosition(9);
    music.setClip("farmTown");
    music.setLoop(true);
    music.play();
    EXPECT_EQ(linesNaming(log, "synthesized"), 0) << "made sounds before the device was started";
    if (!audio.start()) {
        GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
    }
    EXPECT_TRUE(waitFor([&] { return music.position() > 9.05f; })) << "the chosen piece never started";
    EXPECT_FALSE(audio.paused());
    EXPECT_TRUE(waitFor([&] { return audio.musicReady(); }));
    EXPECT_EQ(linesNaming(log, "synthesized 6 pieces of music"), 1);

    music.stop();
    EXPECT_TRUE(waitFor([&] { return audio.paused(); })) << "the device mixes silence";
    const std::string last = std::string(SoundBank::effects().back().name);
    audio.effects().playOneShot(last);
    audio.effects().playOneShot("coins1");
    EXPECT_EQ(audio.effectsSounding(), 2) << "one-shots overlap";
    EXPECT_FALSE(audio.paused()) << "a one-shot did not wake the device";
    EXPECT_TRUE(waitFor([&] { return audio.effectsSounding() == 0; })) << "one-shots play to their end";
    EXPECT_TRUE(waitFor([&] { return audio.paused(); }));

    music.setVolume(0.0f);
    music.setClip("introOfDragons");
    music.play();
    EXPECT_TRUE(audio.paused()) << "music at volume 0 is silence";
    music.setVolume(0.4f);
    EXPECT_FALSE(audio.paused());

    const float length = static_cast<float>(Synth::seconds(*SoundBank::piece("introOfDragons")));
    music.setLoop(false);
    music.setPosition(length - 0.05f);
    EXPECT_TRUE(waitFor([&] { return !music.isPlaying(); })) << "a single pass ends";
    EXPECT_EQ(music.position(), 0.0f);
    EXPECT_TRUE(waitFor([&] { return audio.paused(); }));
}

// SDL's thread keeps waking for a paused device, so after a silence the device is closed; the next
// sound opens it again and is heard whole, however a sound and a closing cross.
TEST(SdlAudio, AfterASilenceTheDeviceClosesAndTheNextSoundOpensItAgain) {
    AudioDriver driver("dummy");
    Log log(false);
    SdlAudio audio(log, kClips, SdlAudio::Rendering::worker, std::chrono::milliseconds(0));
    EXPECT_FALSE(audio.deviceOpen()) << "opened before start()";
    if (!audio.start()) {
        GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
    }
    EXPECT_TRUE(waitFor([&] { return !audio.deviceOpen(); })) << "a device opened into silence stays open";
    for (int i = 0; i < 3; ++i) {
        audio.effects().playOneShot("coins1");
        EXPECT_TRUE(waitFor([&] { return audio.effectsSounding() == 0; })) << "a one-shot after a close is never heard";
        EXPECT_TRUE(waitFor([&] { return !audio.deviceOpen(); }));
    }
    // Sounds that start while the device is closing, or just after it opened again.
    for (int i = 0; i < 12; ++i) {
        audio.effects().playOneShot(i % 2 ? "coins1" : "hit1");
        if (i % 3 == 0) {
            ASSERT_TRUE(waitFor([&] { return audio.effectsSounding() == 0; }));
        }
    }
    EXPECT_TRUE(waitFor([&] { return audio.effectsSounding() == 0; }));

    MusicSource& music = audio.music();
    music.setVolume(0.5f);
    music.setClip("farmTown");
    music.setLoop(true);
    music.play();
    EXPECT_TRUE(waitFor([&] { return music.position() > 0.1f; })) << "the music never started after a close";
    EXPECT_TRUE(audio.deviceOpen()) << "closed while the music plays";
    music.stop();
    EXPECT_TRUE(waitFor([&] { return !audio.deviceOpen(); }));
    EXPECT_EQ(linesNaming(log, "does not open again"), 0);
}

// A sound that starts inside the silence calls the close off: the device stays open for as long as
// the sound plays, well past the close delay.
TEST(SdlAudio, ASoundStartedInsideTheSilenceCancelsTheClose) {
    using namespace std::chrono_literals;
    constexpr auto kCloseDelay = 1000ms;
    AudioDriver driver("dummy");
    Log log(false);
    SdlAudio audio(log, kClips, SdlAudio::Rendering::worker, kCloseDelay);
    if (!audio.start()) {
        GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
    }
    ASSERT_TRUE(waitFor([&] { return audio.musicReady(); }));
    MusicSource& music = audio.music();
    music.setClip("farmTown");
    music.setLoop(true);
    // A one-shot opens the device; when it has ended the silence starts, and the music starts in it.
    // A machine too busy to start the music within the delay sees the close first: try again.
    bool startedInside = false;
    for (int attempt = 0; attempt < 5 && !startedInside; ++attempt) {
        audio.effects().playOneShot("coins1");
        ASSERT_TRUE(waitFor([&] { return audio.deviceOpen() && audio.effectsSounding() == 0 && audio.paused(); }));
        const int closes = audio.deviceClosesAfterSilence();
        music.setPosition(0);
        music.play();
        startedInside = audio.deviceClosesAfterSilence() == closes && audio.deviceOpen();
        if (!startedInside) {
            music.stop();
            continue;
        }
        // The music plays in real time: half as long again as the delay has passed by then.
        ASSERT_TRUE(waitFor([&] { return music.position() > 1.5f; }));
        EXPECT_EQ(audio.deviceClosesAfterSilence(), closes) << "the device closed under the music";
        EXPECT_TRUE(audio.deviceOpen());
        music.stop();
    }
    EXPECT_TRUE(startedInside) << "the music never started inside a silence";
}

// Closing while the music is still being prepared stops the worker, neither waiting it out nor
// leaving it writing into freed memory.
TEST(SdlAudio, ClosesAtOnceWhileTheMusicIsStillBeingPrepared) {
    AudioDriver driver("dummy");
    Log log(false);
    for (int i = 0; i < 3; ++i) {
        SdlAudio audio(log, kClips, SdlAudio::Rendering::worker);
        if (!audio.start()) {
            GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
        }
        audio.effects().playOneShot("coins1");
        EXPECT_EQ(audio.effectsSounding(), 1);
    }
    EXPECT_EQ(linesNaming(log, "synthesized 6 pieces of music"), 0) << "a closed audio rendered on";
}

// With no worker (the web page) nothing is made until the frames ask: the first slice opens the
// device, each later one prepares a piece.
TEST(SdlAudio, WithoutWorkersThePiecesArePreparedInSlices) {
    AudioDriver driver("dummy");
    Log log(false);
    SdlAudio audio(log, kClips, SdlAudio::Rendering::slices);
    int slices = 0;
    while (audio.renderSlice()) {
        ASSERT_LT(++slices, 100) << "the slices never end";
    }
    if (linesNaming(log, "runs silent") > 0) {
        GTEST_SKIP() << "no dummy audio driver: " << log.lines().back();
    }
    EXPECT_EQ(slices, static_cast<int>(SoundBank::pieces().size()));
    EXPECT_TRUE(audio.musicReady());
    EXPECT_EQ(linesNaming(log, "synthesized 6 pieces of music"), 1);
    audio.effects().playOneShot("coins1");
    EXPECT_EQ(audio.effectsSounding(), 1);
}
