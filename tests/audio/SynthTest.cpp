/*
 * Checks the synthesizer by measuring the sample vectors it renders, not by comparing them with
 * stored sounds. Each test describes a small Effect or Piece, renders it, and derives one number
 * from the samples: pitch from zero crossings, filter gain from a ratio of loudness, length from
 * the sample count, panning from one channel's sum. The note-list test needs no rendering and asks
 * the parser for its faults and step counts. The tests share no state, so they can run in any
 * order.
 */
#include "audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace deepdeck;

namespace {

// Crossings of zero per second, upward only: for a plain wave, its pitch.
double crossingsPerSecond(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to,
                          std::size_t stride = 1) {
    int crossings = 0;
    for (std::size_t i = from + stride; i < to; i += stride) {
        // Zero belongs to the upper side, so a wave that lands exactly on it is still counted
        // once: in -5, 0, 5 the step to 0 counts and the step from 0 to 5 does not.
        if (pcm[i - stride] < 0 && pcm[i] >= 0) {
            ++crossings;
        }
    }
    // The divisor is the number of samples compared at this stride, not the raw index range, so
    // the result stays in crossings per second for interleaved samples too. The range must hold at
    // least one stride, or the divisor is zero.
    return crossings * static_cast<double>(Synth::sampleRate) / static_cast<double>((to - from) / stride);
}

Effect single(Tone tone) {
    Effect effect{.name = "probe"};
    // The other tone slots and the effect's own fields keep their defaults, so what is measured
    // comes from this one tone.
    effect.tones[0] = tone;
    return effect;
}

}  // namespace

TEST(Synth, TheSameDescriptionGivesTheSameSamples) {
    const Effect noisy{.name = "probe",
                       .tones = {{
                           {.wave = Wave::noise,
                            .startHz = 44100,
                            .decay = 0.2f,
                            .filter = Filter::bandPass,
                            .cutoffHz = 900,
                            .cutoffEndHz = 3000,
                            .repeats = 3,
                            .pitchScatter = 2,
                            .timeScatter = 0.5f},
                           {.wave = Wave::square, .startHz = 300, .endHz = 900, .duty = 0.2f, .decay = 0.3f},
                       }}};
    // The vectors are compared sample for sample. Noise and both scatters draw on randomness, so
    // any random state carried over from the first render into the second would show here.
    EXPECT_EQ(Synth::render(noisy), Synth::render(noisy));

    const Piece piece{.name = "probe",
                      .bpm = 240,
                      .voices = {{
                          {.wave = Wave::saw,
                           .vibratoHz = 5,
                           .vibratoDepth = 0.3f,
                           .cutoffHz = 900,
                           .notes = {"C4 E4 G4 r"}},
                          {.wave = Wave::noise, .notes = {"k h s h"}},
                      }}};
    EXPECT_EQ(Synth::render(piece), Synth::render(piece));
}

TEST(Synth, PitchFollowsTheSlideAndTheArpeggio) {
    struct Case {
        const char* what;
        Tone tone;
        double earlyHz;  // over the first fifth
        double lateHz;   // over the last fifth
    };
    // The slide figures are averages over a fifth of the tone, for a pitch that changes by equal
    // ratios in equal times. From 200 to 800 Hz the first fifth averages 200 * (4^0.2 - 1) / (0.2
    // * ln 4), about 230, and the last about 700. A slide linear in Hz would average 260 in the
    // first fifth, outside the 8% allowed.
    const Case cases[] = {
        {"steady",
         {.wave = Wave::sine, .startHz = 440, .attack = 0.001f, .hold = 0.5f, .decay = 0.01f},
         440,
         440},
        {"slide up",
         {.wave = Wave::sine, .startHz = 200, .endHz = 800, .attack = 0.001f, .hold = 0.5f, .decay = 0.01f},
         230,
         700},
        {"slide down",
         {.wave = Wave::triangle,
          .startHz = 900,
          .endHz = 300,
          .attack = 0.001f,
          .hold = 0.5f,
          .decay = 0.01f},
         808,
         335},
        {"arpeggio holds its last note",
         {.wave = Wave::sine,
          .startHz = 300,
          .attack = 0.001f,
          .hold = 0.5f,
          .decay = 0.01f,
          .arpeggio = {0, 12},
          .arpeggioNotes = 2,
          .arpeggioStep = 0.1f},
         300,
         600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int16_t> pcm = Synth::render(single(c.tone));
        // Stops the case before an empty or tiny render makes the fifth zero and the pitch
        // meaningless.
        ASSERT_GT(pcm.size(), 1000u);
        const std::size_t fifth = pcm.size() / 5;
        EXPECT_NEAR(crossingsPerSecond(pcm, 0, fifth), c.earlyHz, c.earlyHz * 0.08);
        // The arpeggio case depends on this window. Its tone lasts about 0.51 s, so the last fifth
        // starts near 0.41 s, when two steps of 0.1 s are long over. Holding the second note gives
        // 600 Hz, 12 semitones above 300; starting the pattern again would give mostly 300.
        EXPECT_NEAR(crossingsPerSecond(pcm, pcm.size() - fifth, pcm.size()), c.lateHz, c.lateHz * 0.08);
    }
}

TEST(Synth, FiltersPassAndStopWhereTheySay) {
    // The filtered tone, then the same tone plain, rendered as one effect so that the normalisation
    // scales both alike and their ratio is the filter's gain at that pitch.
    auto gainAt = [](Filter filter, float hz) {
        Effect effect{.name = "probe"};
        effect.tones[0] = {.wave = Wave::sine,
                           .startHz = hz,
                           .attack = 0.001f,
                           .hold = 0.2f,
                           .decay = 0.001f,
                           .filter = filter,
                           .cutoffHz = 1000,
                           .resonance = 5,
                           .formantHz = 2500};
        // Starts at 0.3 s, after the filtered tone has ended at about 0.202 s, so neither leaks
        // into the other's measurement.
        effect.tones[1] = {.wave = Wave::sine,
                           .delay = 0.3f,
                           .startHz = hz,
                           .attack = 0.001f,
                           .hold = 0.2f,
                           .decay = 0.001f};
        const std::vector<std::int16_t> pcm = Synth::render(effect);
        auto rms = [&](double from, double to) {
            double sum = 0;
            const auto a = static_cast<std::size_t>(from * Synth::sampleRate);
            const auto b = static_cast<std::size_t>(to * Synth::sampleRate);
            for (std::size_t i = a; i < b; ++i) {
                sum += static_cast<double>(pcm[i]) * pcm[i];
            }
            return std::sqrt(sum / static_cast<double>(b - a));
        };
        // Both windows start 0.05 s into their tone and stop at 0.19 s, before its hold ends at
        // 0.201 s. That leaves out the attack and the filter's settling, and compares equal
        // stretches of steady sound.
        return rms(0.05, 0.19) / rms(0.35, 0.49);
    };
    struct Case {
        Filter filter;
        float hz;
        double low;
        double high;
    };
    // The bounds are on gain, where 1 means unchanged. The vowel filter passes two bands: full
    // strength at the 1000 Hz cutoff, and a weaker one at the 2500 Hz formant.
    const Case cases[] = {
        {Filter::lowPass, 200, 0.9, 1.2},   {Filter::lowPass, 5000, 0, 0.1},
        {Filter::highPass, 200, 0, 0.1},    {Filter::highPass, 5000, 0.9, 1.2},
        {Filter::bandPass, 1000, 0.9, 1.1}, {Filter::bandPass, 200, 0, 0.1},
        {Filter::bandPass, 5000, 0, 0.1},   {Filter::vowel, 1000, 0.9, 1.2},
        {Filter::vowel, 2500, 0.45, 0.7},   {Filter::vowel, 200, 0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.filter)) + " at " + std::to_string(c.hz) + " Hz");
        const double gain = gainAt(c.filter, c.hz);
        EXPECT_GE(gain, c.low);
        EXPECT_LE(gain, c.high);
    }
}

TEST(Synth, AnEffectIsAsLongAsItsLatestToneAndPeaksAtItsLevel) {
    const Effect effect{.name = "probe",
                        .level = 0.5f,
                        .tones = {{
                            {.wave = Wave::square, .startHz = 500, .attack = 0.01f, .decay = 0.1f},
                            {.wave = Wave::sine,
                             .gain = 3,
                             .delay = 0.2f,
                             .startHz = 700,
                             .decay = 0.2f,
                             .repeats = 3,
                             .repeatEvery = 0.1f},
                        }}};
    const std::vector<std::int16_t> pcm = Synth::render(effect);
    // The second tone ends last: 0.2 s of delay, two further repeats 0.1 s apart, 0.005 s from the
    // attack and hold left at their defaults, and 0.2 s of decay, 0.605 s in all. The first is
    // over by 0.11 s.
    EXPECT_NEAR(Synth::seconds(effect), 0.2 + 0.2 + 0.005 + 0.2, 1e-6);
    EXPECT_EQ(pcm.size(), static_cast<std::size_t>(std::ceil(Synth::seconds(effect) * Synth::sampleRate)));
    int peak = 0;
    for (std::int16_t s : pcm) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // The level sets the peak of the finished mix, so the second tone's gain of 3 changes the
    // balance between the tones but not this figure, about 16383.
    EXPECT_NEAR(peak, 0.5 * 32767, 2);

    EXPECT_TRUE(Synth::render(Effect{.name = "empty"}).empty());
    EXPECT_TRUE(Synth::render(Piece{.name = "empty"}).empty());
}

TEST(Synth, NoteListsCountStepsAndNameWhatTheyCannotRead) {
    EXPECT_TRUE(Synth::noteFaults("C4 F#3 Bb5 r . k s h | A4*3 G0 C8*12|D4").empty());
    // A bar line takes no step and the strings of a voice add up: 3 + 1 + 1 in the first, 1 + 1 +
    // 4 in the second.
    EXPECT_EQ(Synth::steps(Voice{.wave = Wave::square, .notes = {"C4*3 r | D4", "k . s*4|"}}), 5 + 6);

    // These cover an unknown letter, an octave out of range, a missing octave, lower case, and a
    // repeat count that is zero, absent or not a number.
    for (const char* bad : {"H4", "C9", "C#", "c4", "A4*0", "A4*", "A4*x", "x", "Cb", "E#45"}) {
        SCOPED_TRACE(bad);
        const std::vector<std::string> faults = Synth::noteFaults(std::string("C4 ") + bad + " D4");
        // Exactly one fault means the good notes on either side are still read. The assertion also
        // guards the index into the list below.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_NE(faults[0].find(bad), std::string::npos);
    }
    // An unreadable token plays as a one-step rest, so the bars after it keep their place.
    EXPECT_EQ(Synth::steps(Voice{.wave = Wave::square, .notes = {"C4 bogus D4*2"}}), 4);
}

TEST(Synth, APieceLoopsSeamlesslyAndPansItsVoices) {
    // The last note's release runs past the end: it must sound again at the start, over the rest.
    const Piece piece{.name = "probe",
                      .bpm = 120,
                      .stepsPerBeat = 1,
                      .voices = {{
                          {.wave = Wave::square, .pan = -1, .release = 0.3f, .gate = 1, .notes = {"r*3 A4"}},
                      }}};
    const std::vector<std::int16_t> pcm = Synth::render(piece);
    const std::size_t frames = pcm.size() / 2;
    // At 120 beats a minute and one step per beat a step is 0.5 s, so the four steps make 2 s. The
    // release must not lengthen the piece, and the windows below rely on this frame count.
    ASSERT_EQ(frames, static_cast<std::size_t>(2.0 * Synth::sampleRate));
    EXPECT_NEAR(Synth::seconds(piece), 2.0, 1e-9);

    auto loudness = [&](std::size_t from, std::size_t to, int channel) {
        double sum = 0;
        for (std::size_t f = from; f < to; ++f) {
            // Frames are interleaved, left sample first, so channel 0 is left and 1 is right.
            sum += std::abs(pcm[2 * f + static_cast<std::size_t>(channel)]);
        }
        return sum / static_cast<double>(to - from);
    };
    const std::size_t tenth = Synth::sampleRate / 10;
    EXPECT_GT(loudness(0, tenth, 0), 500) << "the tail wraps to the start";
    // The note starts at 1.5 s and its 0.3 s release wraps round to 0.3 s, so the window from 0.4
    // to 1.4 s lies clear of both and must be exactly zero.
    EXPECT_EQ(loudness(tenth * 4, tenth * 14, 0), 0) << "the rest between is silent";
    EXPECT_GT(loudness(frames - tenth, frames, 0), 2000);
    EXPECT_EQ(loudness(0, frames, 1), 0) << "hard left leaves the right side silent";
}
