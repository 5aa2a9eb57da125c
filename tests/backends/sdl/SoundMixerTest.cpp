#include "backends/sdl/SoundMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace deepdeck::platform;
using namespace deepdeck::sdl;

namespace {

// A device that only records what it was told, driven by hand through mix().
class RecordingOutput : public AudioOutput {
public:
    void setPaused(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    std::vector<std::string> calls;
};

// A piece whose frame f holds the value f + 1 on both sides, so a position shows in the samples.
class RampPiece : public PieceSamples {
public:
    explicit RampPiece(std::size_t frames) : frames_(frames) {}
    std::size_t frames() const override { return frames_; }
    void render(std::size_t frame, std::size_t count, std::int16_t* out) override {
        for (std::size_t i = 0; i < count; ++i) {
            const auto v = static_cast<std::int16_t>((frame + i) % frames_ + 1);
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
    }

private:
    std::size_t frames_;
};

// Two tiny effects, "tick" (3 samples) and "loud" (near full scale), and one piece of 10 frames.
class TinyClips : public SoundClips {
public:
    int sampleRate() const override { return 100; }
    std::vector<std::string> effectNames() const override { return {"tick", "loud"}; }
    std::vector<std::string> pieceNames() const override { return {"ramp"}; }
    std::vector<std::int16_t> renderEffect(std::string_view name) const override {
        ++made;
        if (name == "tick") {
            return {1000, 2000, 3000};
        }
        return std::vector<std::int16_t>(5, 30000);
    }
    std::unique_ptr<PieceSamples> openPiece(std::string_view name) const override {
        return name == "ramp" ? std::make_unique<RampPiece>(10) : nullptr;
    }
    mutable int made = 0;
};

std::vector<std::int16_t> mixFrames(SoundMixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, -1);
    mixer.mix(out.data(), frames);
    return out;
}

std::vector<std::int16_t> left(const std::vector<std::int16_t>& stereo) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
        out.push_back(stereo[i]);
    }
    return out;
}

class SoundMixerTest : public ::testing::Test {
protected:
    SoundMixerTest() : log(false), mixer(log, clips) {}
    // What the title page does: the piece from the start, looping, then playing.
    void playRamp(bool loop) {
        mixer.music().setClip("ramp");
        mixer.music().setLoop(loop);
        mixer.music().play();
    }
    TinyClips clips;
    Log log;
    SoundMixer mixer;
    RecordingOutput output;
};

using Calls = std::vector<std::string>;

}  // namespace

// The device runs only while something sounds: an effect starts it, its end stops it; the music
// starts it only once its piece is there and while it is heard.
TEST_F(SoundMixerTest, TheOutputIsPausedExactlyWhileNothingSounds) {
    mixer.connect(&output);
    EXPECT_TRUE(mixer.paused());
    EXPECT_EQ(output.calls, Calls{}) << "nothing sounds yet";

    mixer.effects().playOneShot("tick");
    EXPECT_EQ(output.calls, Calls{"resume"});
    mixFrames(mixer, 2);
    EXPECT_EQ(output.calls, Calls{"resume"}) << "paused with a sample of the effect left";
    mixFrames(mixer, 2);
    EXPECT_EQ(output.calls, (Calls{"resume", "pause"})) << "not paused at the effect's end";
    EXPECT_EQ(mixer.effectsSounding(), 0);

    // Music asked for before its piece is made stays silent, and the device with it.
    output.calls.clear();
    playRamp(true);
    EXPECT_EQ(output.calls, Calls{});
    mixer.addPiece("ramp", clips.openPiece("ramp"));
    EXPECT_EQ(output.calls, Calls{"resume"});
    mixFrames(mixer, 25);
    EXPECT_EQ(output.calls, Calls{"resume"}) << "a looping piece plays on";

    // Volume 0 is silence too; raising it starts the device again.
    mixer.music().setVolume(0);
    mixFrames(mixer, 1);
    mixer.music().setVolume(0.5f);
    EXPECT_EQ(output.calls, (Calls{"resume", "pause", "resume"}));

    mixer.music().stop();
    mixFrames(mixer, 1);
    EXPECT_EQ(output.calls, (Calls{"resume", "pause", "resume", "pause"}));
    EXPECT_TRUE(mixer.paused());

    // Changes that start nothing leave it paused.
    mixer.music().setVolume(1);
    mixer.music().setClip("ramp");
    mixer.effects().setVolume(0.2f);
    EXPECT_EQ(output.calls.size(), 4u);
}

TEST_F(SoundMixerTest, MusicAndOverlappingEffectsMixAtTheirVolumesAndClip) {
    mixer.connect(&output);
    mixer.addPiece("ramp", clips.openPiece("ramp"));
    mixer.music().setPosition(0.03f);  // 3 frames in, set before the piece is chosen
    playRamp(false);
    mixer.music().setVolume(0.5f);
    mixer.effects().playOneShot("tick");
    mixer.effects().playOneShot("tick");
    EXPECT_EQ(mixer.effectsSounding(), 2) << "one-shots overlap";
    // Frames 4, 5, 6 of the ramp at half volume (integer halves), two ticks over them.
    EXPECT_EQ(left(mixFrames(mixer, 3)), (std::vector<std::int16_t>{2 + 2000, 2 + 4000, 3 + 6000}));

    mixer.effects().setVolume(0.5f);
    mixer.effects().playOneShot("loud");
    mixer.effects().playOneShot("loud");
    const std::vector<std::int16_t> loud = left(mixFrames(mixer, 4));
    EXPECT_EQ(loud[0], 3 + 2 * 15000) << "half volume, the music under it";
    mixer.effects().setVolume(1);
    mixer.effects().playOneShot("loud");
    EXPECT_EQ(left(mixFrames(mixer, 1))[0], 32767) << "the sum clips instead of wrapping round";

    // The single pass ends inside a buffer: silence after it, stopped and rewound.
    EXPECT_FALSE(mixer.music().isPlaying());
    EXPECT_EQ(mixer.music().position(), 0.0f);

    EXPECT_EQ(clips.made, 2) << "each effect is made once, when first played";
}

TEST_F(SoundMixerTest, APieceComesRoundWhenItLoopsAndAPositionPastTheEndWraps) {
    mixer.connect(&output);
    mixer.addPiece("ramp", clips.openPiece("ramp"));
    playRamp(true);
    mixer.music().setPosition(0.08f);
    EXPECT_EQ(left(mixFrames(mixer, 4)), (std::vector<std::int16_t>{9, 10, 1, 2}));
    mixer.music().setPosition(0.25f);  // 25 frames of a 10-frame piece
    EXPECT_EQ(left(mixFrames(mixer, 1)), (std::vector<std::int16_t>{6}));
    mixer.music().setLoop(false);
    mixer.music().setPosition(0.25f);
    EXPECT_EQ(left(mixFrames(mixer, 1)), (std::vector<std::int16_t>{0}));
    EXPECT_FALSE(mixer.music().isPlaying());
}

// A piece muted (the ad sets the music's volume to 0) pauses the device but keeps its time, so it
// comes back where it would have been, not where it was muted.
TEST_F(SoundMixerTest, MutedMusicMovesOnWhileTheOutputIsPaused) {
    mixer.connect(&output);
    mixer.addPiece("ramp", clips.openPiece("ramp"));
    playRamp(true);
    mixer.music().setVolume(0);
    mixFrames(mixer, 1);
    ASSERT_TRUE(mixer.paused());
    const float at = mixer.music().position();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer.music().position() == at && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_NE(mixer.music().position(), at) << "the muted piece stood still";
    EXPECT_TRUE(mixer.music().isPlaying());
}

TEST_F(SoundMixerTest, WithoutAnOutputOrForAnUnknownNameNothingPlays) {
    mixer.effects().playOneShot("tick");
    EXPECT_EQ(mixer.effectsSounding(), 0) << "no device: nothing to play into";
    mixer.connect(&output);
    mixer.effects().playOneShot("noSuchSlot");
    mixer.effects().playOneShot("noSuchSlot");
    mixer.music().setClip("noSuchPiece");
    mixer.music().play();
    EXPECT_EQ(mixer.effectsSounding(), 0);
    EXPECT_EQ(output.calls, Calls{});
    ASSERT_EQ(log.lines().size(), 2u) << "each unknown name is reported once";
    EXPECT_NE(log.lines()[0].find("noSuchSlot"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("noSuchPiece"), std::string::npos);

    for (std::size_t i = 0; i < SoundMixer::kVoices + 3; ++i) {
        mixer.effects().playOneShot("loud");
    }
    EXPECT_EQ(mixer.effectsSounding(), static_cast<int>(SoundMixer::kVoices)) << "one-shots past the voices are dropped";
}
