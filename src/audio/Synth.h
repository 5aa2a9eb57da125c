#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SoundClips.h"

namespace deepdeck {

/// Oscillator shapes. `none` marks an unused slot in a fixed-size table.
enum class Wave { none, square, triangle, saw, sine, noise };

/// What a tone's filter keeps. `vowel` runs two band-passes side by side, at `cutoffHz` (the first
/// formant) and `formantHz` (the second, at half level), which is enough to make a buzz sound voiced.
enum class Filter { none, lowPass, bandPass, highPass, vowel };

/// One layer of a sound effect: an oscillator with its own pitch path, envelope and filter, struck
/// once or several times. Every sweep (pitch, cutoff, formant) is exponential over the tone's length.
struct Tone {
    Wave wave = Wave::none;
    float gain = 1;       ///< relative to the effect's other tones; the effect is normalised as a whole
    float delay = 0;      ///< seconds from the start of the effect to the first strike
    float startHz = 440;  ///< pitch at the onset; for noise, how often a new random value is drawn
    float endHz = 0;      ///< pitch at the end of the tone; 0 holds startHz
    float duty = 0.5f;    ///< square only: the fraction of a period spent high (small is nasal)
    float vibratoHz = 0;
    float vibratoDepth = 0;  ///< semitones either side
    float tremoloHz = 0;
    float tremoloDepth = 0;                 ///< 0..1: how far the amplitude dips
    float attack = 0.005f;                  ///< seconds rising to full level
    float hold = 0;                         ///< seconds at full level
    float decay = 0.1f;                     ///< seconds falling to silence
    std::array<std::int8_t, 6> arpeggio{};  ///< semitone offsets, stepped through one per arpeggioStep
    int arpeggioNotes = 0;                  ///< how many offsets are used; 0: no arpeggio
    float arpeggioStep = 0.05f;             ///< seconds per arpeggio note
    bool arpeggioCycles = false;            ///< false: the last offset is held to the end
    Filter filter = Filter::none;
    float cutoffHz = 2000;
    float cutoffEndHz = 0;     ///< 0 holds cutoffHz
    float resonance = 0.7f;    ///< the filter's Q; high is ringing and narrow
    float formantHz = 1200;    ///< vowel only: the second formant
    float formantEndHz = 0;    ///< 0 holds formantHz
    int repeats = 1;           ///< strikes of the tone
    float repeatEvery = 0.1f;  ///< seconds between strikes
    float repeatPitch = 0;     ///< semitones added at each strike
    float repeatGain = 1;      ///< amplitude factor at each strike
    float pitchScatter = 0;    ///< each strike's pitch moves up to this many semitones either way
    float timeScatter = 0;     ///< each strike lands up to this fraction of repeatEvery late
};

/// A sound effect: up to five tones mixed and scaled so the loudest sample sits at `level`.
struct Effect {
    std::string_view name;
    float level = 0.7f;  ///< peak as a fraction of full scale
    std::array<Tone, 5> tones{};
};

/// One line of a piece: a monophonic voice that plays its note lists one after another and starts
/// over until the piece's longest voice ends.
///
/// A note list is tokens separated by blanks: a pitch (`C4`, `F#3`, `Bb5`; octave 4 holds middle C),
/// `r` or `.` for a rest, or a drum hit (`k` kick, `s` snare, `h` hat). A token lasts one step
/// unless followed by `*n` (`A4*3`: three steps). `|` marks a bar for the reader and separates
/// tokens like a blank.
struct Voice {
    Wave wave = Wave::none;  ///< pitched notes only; drum hits have their own sounds
    float gain = 1;          ///< relative to the other voices
    float pan = 0;           ///< -1 left .. 1 right
    float duty = 0.5f;
    float attack = 0.01f;   ///< seconds
    float decay = 0.1f;     ///< seconds from full level down to sustain
    float sustain = 0.7f;   ///< 0..1
    float release = 0.08f;  ///< seconds after the note lets go
    float gate = 0.9f;      ///< fraction of a note's length it is held before the release
    float vibratoHz = 0;
    float vibratoDepth = 0;  ///< semitones either side
    float cutoffHz = 0;      ///< low-pass on the voice; 0: none
    std::array<std::string_view, 8> notes{};
};

/// A looping piece of music.
struct Piece {
    std::string_view name;
    float bpm = 120;
    int stepsPerBeat = 2;  ///< 2: a step is an eighth when the beat is a quarter
    float level = 0.55f;   ///< peak as a fraction of full scale, below the effects that play over it
    std::array<Voice, 4> voices{};
};

/// The game's synthesizer: renders effects and pieces to 16-bit PCM at 44.1 kHz. Deterministic (the
/// noise comes from fixed seeds), so the same description always gives the same samples.
class Synth {
public:
    static constexpr int sampleRate = 44100;

    /// Mono samples of the effect, as long as its longest tone.
    static std::vector<std::int16_t> render(const Effect& effect);
    /// One pass of the piece as interleaved stereo frames (left, right). Notes still sounding at the
    /// end wrap to the start, so the buffer loops without a click. A token that cannot be read plays
    /// as a one-step rest.
    static std::vector<std::int16_t> render(const Piece& piece);

    /// Seconds the effect lasts, without rendering it.
    static double seconds(const Effect& effect);
    /// Seconds one pass of the piece lasts, without rendering it.
    static double seconds(const Piece& piece);
    /// Steps the voice's note lists span.
    static int steps(const Voice& voice);
    /// One message per token of the note list that cannot be read; empty when the list is sound.
    static std::vector<std::string> noteFaults(std::string_view notes);
};

/// A piece played without holding it whole: render() makes any stretch of it on demand, with the
/// samples Synth::render(piece) gives, bit for bit, in a few hundred kilobytes instead of tens of
/// megabytes. Construction makes one pass over the whole piece (as long as rendering it once) to
/// find the peak it is scaled by. Not thread-safe: one caller at a time.
class PieceStream : public platform::PieceSamples {
public:
    /// The piece must outlive the stream (the bank's pieces are static).
    explicit PieceStream(const Piece& piece);

    /// Frames in one pass of the piece.
    std::size_t frames() const override { return frames_; }
    /// Writes `count` interleaved stereo frames starting at `frame` into out (2 * count samples),
    /// coming round to the start past the end. Silence for a piece with no frames.
    void render(std::size_t frame, std::size_t count, std::int16_t* out) override;

private:
    struct Event {
        std::size_t onset = 0;   // first frame
        std::size_t length = 0;  // frames of sound, release or drum tail included
        std::size_t voice = 0;
        int kind = 0;  // Note::Kind
        int key = 0;
        double noteFrames = 0;
        std::uint32_t drumSeed = 0;
    };
    struct Cached {
        std::vector<float> sound;
        bool used = false;
    };
    // Adds every sound that reaches [start, start + count) into mix, in the whole render's order.
    void mixWindow(std::size_t start, std::size_t count, float* mix);
    const std::vector<float>& sound(std::size_t index);

    const Piece& piece_;
    std::size_t frames_ = 0;
    std::vector<Event> events_;  // by voice, then in the order the voice plays them
    std::array<double, 4> left_{};
    std::array<double, 4> right_{};
    double scale_ = 0;
    std::map<std::size_t, Cached> cache_;  // the sounds of the window last mixed, by event
    std::vector<float> window_;            // the mix of the window `windowStart_` (stereo)
    std::size_t windowStart_ = static_cast<std::size_t>(-1);
};

}  // namespace deepdeck
