#include "backends/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "audio/SoundBank.h"
#include "audio/SoundBankClips.h"
#include "audio/Synth.h"

using namespace deepdeck;
using namespace deepdeck::platform;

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

TEST(SdlAudio, WithoutADeviceThereIsNoAudioAndOneLineSaysWhy) {
    AudioDriver driver("noSuchDriver");
    Log log(false);
    EXPECT_EQ(SdlAudio::open(log, kClips), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("runs silent"), std::string::npos);
}

// The effects and the music are still being made on their threads: a one-shot played now waits for
// its effect, and closing stops them, neither waiting them out nor leaving them writing into freed
// memory.
TEST(SdlAudio, PlaysAndClosesAtOnceWhileTheSoundsAreStillBeingMade) {
    AudioDriver driver("dummy");
    Log log(false);
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<SdlAudio> audio = SdlAudio::open(log, kClips);
        if (!audio) {
            GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
        }
        // Asked for before it is rendered: it waits for its effect, and plays.
        audio->effects().playOneShot("coins1");
        EXPECT_EQ(audio->effectsSounding(), 1);
    }
    EXPECT_EQ(linesNaming(log, "synthesized 6 pieces of music"), 0) << "a closed audio rendered on";
}

TEST(SdlAudio, PlaysEffectsAndMusicOnTheDummyDriver) {
    AudioDriver driver("dummy");
    Log log(false);
    const std::unique_ptr<SdlAudio> audio = SdlAudio::open(log, kClips);
    if (!audio) {
        GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
    }
    EffectSource& effects = audio->effects();
    effects.setVolume(1.5f);
    EXPECT_EQ(effects.volume(), 1.0f);
    effects.setVolume(-0.5f);
    EXPECT_EQ(effects.volume(), 0.0f);
    effects.setVolume(0.5f);
    ASSERT_TRUE(waitFor([&] { return linesNaming(log, "synthesized 60 effects") == 1; }));
    effects.playOneShot("coins1");
    effects.playOneShot("zingle1");
    EXPECT_EQ(audio->effectsSounding(), 2) << "one-shots overlap";
    EXPECT_TRUE(waitFor([&] { return audio->effectsSounding() == 0; })) << "one-shots play to their end";
    effects.playOneShot("noSuchSlot");
    effects.playOneShot("noSuchSlot");
    EXPECT_EQ(audio->effectsSounding(), 0);
    EXPECT_EQ(linesNaming(log, "noSuchSlot"), 1) << "an unknown slot is reported once";

    MusicSource& music = audio->music();
    music.setVolume(2.0f);
    EXPECT_EQ(music.volume(), 1.0f);
    music.setVolume(0.3f);
    EXPECT_FLOAT_EQ(music.volume(), 0.3f);

    // A position set before the piece is chosen starts it part-way, and it moves on from there once
    // the piece is rendered.
    music.setPosition(9);
    music.setClip("farmTown");
    const auto playedAt = std::chrono::steady_clock::now();
    music.play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GE(music.position(), 9.0f);
    EXPECT_TRUE(waitFor([&] { return music.position() > 9.05f; }));
    EXPECT_TRUE(waitFor([&] { return audio->musicReady(); }));
    EXPECT_EQ(linesNaming(log, "synthesized 6 pieces of music"), 1);
    // It moved on from 9, by no more than the time since it began (rendering may take long on a
    // busy machine, and the piece plays on meanwhile).
    const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - playedAt).count();
    EXPECT_LE(music.position(), 9.0f + elapsed + 0.5f);
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.position(), 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(music.position(), 0.0f) << "a stopped piece stays put";

    const float length = static_cast<float>(Synth::seconds(*SoundBank::piece("introOfDragons")));
    music.setClip("introOfDragons");
    music.setLoop(true);
    music.setPosition(length - 0.05f);
    music.play();
    EXPECT_TRUE(waitFor([&] { return music.position() < 1.0f; })) << "a looping piece comes round";
    EXPECT_TRUE(music.isPlaying());

    music.setLoop(false);
    music.setPosition(length - 0.05f);
    EXPECT_TRUE(waitFor([&] { return !music.isPlaying(); })) << "a single pass ends";
    EXPECT_EQ(music.position(), 0.0f);

    music.setClip("noSuchPiece");
    music.play();
    EXPECT_EQ(music.clip(), "noSuchPiece");
    EXPECT_EQ(linesNaming(log, "noSuchPiece"), 1);
    music.stop();
}

// With no worker (the web page) open() renders nothing, so the first frame does not wait for the
// sounds; the frames render them a slice at a time, and a one-shot asked for before its slice is made
// on the spot.
TEST(SdlAudio, WithoutWorkersTheSoundsAreMadeInSlicesAndAnEarlyOneShotStillPlays) {
    AudioDriver driver("dummy");
    Log log(false);
    const std::unique_ptr<SdlAudio> audio = SdlAudio::open(log, kClips, SdlAudio::Rendering::slices);
    if (!audio) {
        GTEST_SKIP() << "no dummy audio driver: " << (log.lines().empty() ? "" : log.lines().back());
    }
    EXPECT_EQ(linesNaming(log, "synthesized"), 0) << "open() rendered before the first frame";
    const auto last = SoundBank::effects().back().name;
    audio->effects().playOneShot(last);
    EXPECT_EQ(audio->effectsSounding(), 1);

    int slices = 0;
    while (audio->renderSlice()) {
        ASSERT_LT(++slices, 1000) << "the slices never end";
    }
    EXPECT_GT(slices, static_cast<int>(SoundBank::pieces().size())) << "the effects came in no slice of their own";
    EXPECT_TRUE(audio->musicReady());
    EXPECT_EQ(linesNaming(log, "synthesized 60 effects"), 1);
    EXPECT_EQ(linesNaming(log, "synthesized 6 pieces of music"), 1);
    EXPECT_FALSE(audio->renderSlice());
    audio->effects().playOneShot("coins1");
    EXPECT_GE(audio->effectsSounding(), 1);
}
