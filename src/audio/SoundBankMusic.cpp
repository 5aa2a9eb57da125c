/*
 * Holds the music as text scores and turns a piece's name into its samples. In a score string *n
 * holds a note for n steps, and an unmarked note lasts one. The table further down joins these
 * sections into voices and gives each voice its sound; a lookup by name finds the entry, and
 * rendering hands it to Synth. The pitched voices of a piece sound together, so their sections
 * must add up to the same number of steps, or one part runs ahead of the others.
 */
#include "audio/SoundBank.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace deepdeck {

namespace {

using W = Wave;

// Several fields to a line, as in the effects' table (SoundBank.cpp).
// clang-format off

// medievalRondo: G mixolydian, a refrain (A) between two episodes: A B A C A.
constexpr std::string_view kRondoA =
    "G4 A4 B4 C5 D5*2 B4*2 | C5 B4 A4 G4 A4*2 D4*2 | G4 A4 B4 C5 D5 E5 F5 D5 | E5 C5 D5 B4 G4*4 |";
// Each rondo section is four bars of eight steps, 32 in all, in melody and bass alike, so the
// table can order them freely. The refrain has F natural in its third bar, with F2 in the bass of
// that bar, while both episodes use F#.
constexpr std::string_view kRondoB =
    "D5*2 E5 F#5 G5*2 D5*2 | E5 D5 C5 B4 A4*4 | B4 C5 D5 B4 C5 D5 E5 C5 | D5 C5 B4 A4 D5*4 |";
constexpr std::string_view kRondoC =
    "E5*2 B4*2 E5 F#5 G5*2 | F#5 E5 D5 F#5 E5*4 | C5 D5 E5 C5 D5 E5 F#5 D5 | E5 D5 C5 A4 B4*2 D5*2 |";
constexpr std::string_view kRondoBassA =
    "G2*2 D3*2 G2*2 D3*2 | C3*2 G2*2 D3*2 D2*2 | G2*2 D3*2 F2*2 C3*2 | C3*2 D3*2 G2*4 |";
constexpr std::string_view kRondoBassB =
    "D3*2 A2*2 D3*2 A2*2 | C3*2 G2*2 A2*2 E2*2 | G2*2 D3*2 C3*2 A2*2 | D3*2 F#2*2 D3*2 A2*2 |";
constexpr std::string_view kRondoBassC =
    "E2*2 B2*2 E3*2 B2*2 | D3*2 A2*2 E2*2 B2*2 | C3*2 G2*2 D3*2 A2*2 | A2*2 C3*2 B2*2 D3*2 |";

// farmTown: F major in 6/8, a step is an eighth.
constexpr std::string_view kFarmA =
    "C5*2 A4 F4*2 A4 | C5*2 D5 C5*3 | Bb4*2 G4 E4*2 G4 | Bb4*2 C5 A4*3 |"
    "C5*2 A4 F5*2 E5 | D5*2 C5 Bb4*2 A4 | G4*2 A4 Bb4 A4 G4 | F4*6 |";
constexpr std::string_view kFarmB =
    "A4*2 Bb4 C5*2 A4 | D5*2 C5 Bb4*3 | G4*2 A4 Bb4*2 G4 | C5*2 Bb4 A4*3 |"
    "F5*2 E5 D5*2 C5 | Bb4*2 A4 G4*2 F4 | G4*2 C5 E4*2 G4 | F4*6 |";
// Two notes of three steps fill each bar of six, marking the two main beats of 6/8 while the
// melody subdivides them.
constexpr std::string_view kFarmBassA =
    "F2*3 C3*3 | F2*3 C3*3 | C3*3 G2*3 | F2*3 C3*3 | F2*3 C3*3 | Bb2*3 F2*3 | C3*3 G2*3 | F2*3 C3*3 |";
constexpr std::string_view kFarmBassB =
    "F2*3 C3*3 | Bb2*3 F2*3 | C3*3 G2*3 | F2*3 C3*3 | D3*3 A2*3 | Bb2*3 F2*3 | C3*3 G2*3 | F2*6 |";

// minuetInD: 3/4, a step is an eighth; the first half closes on A, the second on D.
constexpr std::string_view kMinuetA =
    "D5*2 A4 B4 C#5 D5 | E5*2 A4*2 A4*2 | F#5*2 G5 F#5 E5 D5 | E5*2 A4*2 A4*2 |"
    "B4*2 C#5 D5 E5 F#5 | G5*2 F#5 E5 D5*2 | C#5 D5 E5 C#5 A4*2 | E5*2 C#5*2 A4*2 |";
constexpr std::string_view kMinuetB =
    "A5*2 F#5 G5 A5*2 | G5*2 E5 F#5 G5*2 | F#5*2 D5 E5 F#5 D5 | E5*2 C#5 D5 E5*2 |"
    "D5 E5 F#5 G5 A5 F#5 | G5*2 E5*2 C#5*2 | D5 C#5 B4 C#5 A4*2 | D5*4 r*2 |";
// Each bar opens with a two-step rest because the bass strikes there; this voice answers on beats
// two and three. In the very last bar it stops after beat two and the melody rests on beat three,
// leaving only the held D3 before the loop.
constexpr std::string_view kMinuetInnerA =
    "r*2 F#4*2 A4*2 | r*2 E4*2 C#4*2 | r*2 F#4*2 A4*2 | r*2 E4*2 C#4*2 |"
    "r*2 B3*2 D4*2 | r*2 B3*2 D4*2 | r*2 E4*2 G4*2 | r*2 E4*2 C#4*2 |";
constexpr std::string_view kMinuetInnerB =
    "r*2 F#4*2 A4*2 | r*2 G4*2 B3*2 | r*2 F#4*2 A4*2 | r*2 E4*2 C#4*2 |"
    "r*2 F#4*2 A4*2 | r*2 E4*2 G4*2 | r*2 D4*2 E4*2 | r*2 F#4*2 r*2 |";
constexpr std::string_view kMinuetBassA =
    "D3*4 A2*2 | A2*4 E3*2 | D3*4 A2*2 | A2*4 E3*2 | G2*4 D3*2 | G2*2 B2*2 D3*2 | A2*4 E3*2 | A2*4 C#3*2 |";
constexpr std::string_view kMinuetBassB =
    "D3*4 A2*2 | E3*4 B2*2 | D3*4 A2*2 | A2*4 E3*2 | D3*4 F#2*2 | A2*4 E2*2 | G2*2 E2*2 A2*2 | D3*6 |";

// somethingIsNear: E minor over a pounding eighth-note bass, the melody creeping by half steps.
constexpr std::string_view kNearMelody1 =
    "r*2 E4 F#4 G4*2 F#4 E4 | B4*4 A4*2 G4*2 | E4*2 G4 A4 C5*2 B4 A4 | F#4*4 D4*2 F#4*2 |";
// Opens like the first section but ends on D#4 over a B bass, where the first has D4 over D. That
// is why the second bass string differs from the first in its last bar alone.
constexpr std::string_view kNearMelody2 =
    "r*2 E4 F#4 G4*2 A4 B4 | E5*4 D5*2 B4*2 | C5*2 B4 A4 G4*2 E4*2 | D#4*4 F#4*2 B4*2 |";
constexpr std::string_view kNearMelody3 =
    "C5*2 B4 A4 C5*2 E5*2 | D5*2 C5 B4 A4*4 | G4*2 F#4 E4 G4*2 B4*2 | E5*4 D#5*2 D5*2 |";
constexpr std::string_view kNearMelody4 =
    "C5*2 E5*2 G5*2 E5*2 | D5*2 F#5*2 A5*2 F#5*2 | B4*2 D#5*2 F#5*2 A5*2 | G5*2 F#5*2 D#5*2 B4*2 |";
// Each bar repeats one root note, lifted an octave on the third step and a seventh on the seventh
// step: E2 goes to E3, later to D3. A bar on another root keeps the pulse by following the same
// shape.
constexpr std::string_view kNearBass1 =
    "E2 E2 E3 E2 E2 E2 D3 E2 | E2 E2 E3 E2 E2 E2 D3 E2 | C2 C2 C3 C2 C2 C2 B2 C2 | D2 D2 D3 D2 D2 D2 C3 D2 |";
constexpr std::string_view kNearBass2 =
    "E2 E2 E3 E2 E2 E2 D3 E2 | E2 E2 E3 E2 E2 E2 D3 E2 | C2 C2 C3 C2 C2 C2 B2 C2 | B1 B1 B2 B1 B1 B1 A2 B1 |";
constexpr std::string_view kNearBass3 =
    "A1 A1 A2 A1 A1 A1 G2 A1 | A1 A1 A2 A1 A1 A1 G2 A1 | E2 E2 E3 E2 E2 E2 D3 E2 | E2 E2 E3 E2 E2 E2 D3 E2 |";
constexpr std::string_view kNearBass4 =
    "C2 C2 C3 C2 C2 C2 B2 C2 | D2 D2 D3 D2 D2 D2 C3 D2 | B1 B1 B2 B1 B1 B1 A2 B1 | B1 B1 B2 B1 B1 B1 A2 B1 |";

// smallEpic: C major fanfare figures over a marching bass and a brass pad.
constexpr std::string_view kEpicMelody1 =
    "C5*3 G4 C5*2 E5*2 | G5*4 E5*2 C5*2 | D5*3 C5 B4*2 G4*2 | A4*3 B4 C5*2 D5*2 |";
constexpr std::string_view kEpicMelody2 =
    "E5*3 D5 C5*2 E5*2 | F5*3 E5 D5*2 C5*2 | D5*3 E5 F5*2 D5*2 | G5*8 |";
constexpr std::string_view kEpicMelody3 =
    "A5*3 G5 F5*2 E5*2 | G5*3 F5 E5*2 C5*2 | F5*3 E5 D5*2 B4*2 | C5*6 G4*2 |";
constexpr std::string_view kEpicBass1 =
    "C3*2 G2*2 C3*2 G2*2 | C3*2 G2*2 C3*2 E3*2 | G2*2 D3*2 G2*2 B2*2 | A2*2 E3*2 F2*2 C3*2 |";
constexpr std::string_view kEpicBass2 =
    "C3*2 G2*2 C3*2 G2*2 | F2*2 C3*2 F2*2 A2*2 | G2*2 D3*2 G2*2 D3*2 | G2 G2 G2 G2 G2*2 B2*2 |";
constexpr std::string_view kEpicBass3 =
    "F2*2 C3*2 F2*2 A2*2 | C3*2 G2*2 C3*2 E3*2 | G2*2 D3*2 G2*2 B2*2 | C3*2 G2*2 C3*2 G2*2 |";
// One string covers all twelve bars, 96 steps, which melody and bass reach as three strings of
// four bars. Adding or dropping a section there means editing this string too.
constexpr std::string_view kEpicPad =
    "E4*8 | G4*8 | D4*8 | C4*4 A3*4 | G4*8 | A4*8 | B4*8 | D4*8 | C5*8 | G4*8 | B4*4 D4*4 | E4*8 |";

// introOfDragons: D minor, one step a second, over a heartbeat drum.
constexpr std::string_view kDragonsMelody =
    "D4*2 F4 E4 | D4*3 A3 | Bb3*2 C4 D4 | A3*4 | D4*2 F4 G4 | A4*2 Bb4 A4 | G4 F4 E4 C#4 | D4*4 |";
constexpr std::string_view kDragonsBass = "D2*4 | D2*4 | Bb1*4 | A1*4 | D2*4 | F2*2 G2*2 | A1*4 | D2*4 |";
constexpr std::string_view kDragonsPad = "A2*4 | F2*4 | D2*4 | E2*4 | A2*4 | D3*4 | E2*2 C#3*2 | A2*4 |";

// A step lasts 60 / (bpm * stepsPerBeat) seconds. medievalRondo runs at 132 * 2 = 264 steps a
// minute, so its five sections of 32 steps, 160 in all, take about 36 seconds. farmTown counts
// eighths as beats: 180 a minute gives two seconds to a bar of six. Sections in .notes are listed
// in playing order and may recur, as kRondoA does three times; each drum string spans a single
// bar. Designated initializers must follow the members' declaration order, or the table won't
// compile.
constexpr Piece kPieces[] = {
    {.name = "medievalRondo",
     .bpm = 132, .stepsPerBeat = 2,
     .voices = {{
         {.wave = W::square, .gain = 0.8f, .pan = -0.2f, .duty = 0.25f, .attack = 0.005f, .decay = 0.08f,
          .sustain = 0.55f, .release = 0.06f, .gate = 0.85f,
          .notes = {kRondoA, kRondoB, kRondoA, kRondoC, kRondoA}},
         {.wave = W::triangle, .pan = 0.15f, .attack = 0.005f, .sustain = 0.8f, .release = 0.05f,
          .notes = {kRondoBassA, kRondoBassB, kRondoBassA, kRondoBassC, kRondoBassA}},
         {.wave = W::noise, .gain = 0.45f, .notes = {"k . h k s . h h"}},
     }}},
    {.name = "farmTown",
     .bpm = 180, .stepsPerBeat = 1,
     .voices = {{
         {.wave = W::triangle, .gain = 0.9f, .pan = -0.1f, .attack = 0.03f, .decay = 0.2f, .sustain = 0.7f,
          .release = 0.15f, .gate = 0.95f, .vibratoHz = 5, .vibratoDepth = 0.15f, .notes = {kFarmA, kFarmB}},
         {.wave = W::square, .gain = 0.5f, .pan = 0.2f, .attack = 0.01f, .decay = 0.2f, .sustain = 0.5f,
          .release = 0.1f, .cutoffHz = 700, .notes = {kFarmBassA, kFarmBassB}},
         {.wave = W::noise, .gain = 0.25f, .notes = {"k . . h . ."}},
     }}},
    {.name = "minuetInD",
     .bpm = 120, .stepsPerBeat = 2,
     .voices = {{
         {.wave = W::square, .gain = 0.7f, .pan = -0.15f, .duty = 0.125f, .attack = 0.002f, .decay = 0.25f,
          .sustain = 0.25f, .release = 0.1f, .gate = 0.95f, .notes = {kMinuetA, kMinuetB}},
         {.wave = W::square, .gain = 0.3f, .pan = 0.35f, .attack = 0.002f, .decay = 0.2f, .sustain = 0.3f,
          .release = 0.08f, .cutoffHz = 1500, .notes = {kMinuetInnerA, kMinuetInnerB}},
         {.wave = W::triangle, .pan = 0.1f, .attack = 0.004f, .decay = 0.3f, .sustain = 0.5f, .release = 0.1f,
          .notes = {kMinuetBassA, kMinuetBassB}},
     }}},
    {.name = "somethingIsNear",
     .bpm = 150, .stepsPerBeat = 2,
     .voices = {{
         {.wave = W::square, .gain = 0.55f, .pan = -0.2f, .attack = 0.005f, .sustain = 0.6f, .release = 0.05f,
          .gate = 0.8f, .cutoffHz = 3000, .notes = {kNearMelody1, kNearMelody2, kNearMelody3, kNearMelody4}},
         {.wave = W::saw, .gain = 0.8f, .pan = 0.1f, .attack = 0.003f, .decay = 0.08f, .sustain = 0.6f,
          .release = 0.03f, .gate = 0.7f, .cutoffHz = 900,
          .notes = {kNearBass1, kNearBass2, kNearBass3, kNearBass4}},
         {.wave = W::noise, .gain = 0.5f, .notes = {"k h s h k k s h"}},
     }}},
    {.name = "smallEpic",
     .bpm = 112, .stepsPerBeat = 2,
     .voices = {{
         {.wave = W::square, .gain = 0.7f, .pan = -0.15f, .attack = 0.01f, .decay = 0.15f, .sustain = 0.7f,
          .vibratoHz = 5.5f, .vibratoDepth = 0.12f, .notes = {kEpicMelody1, kEpicMelody2, kEpicMelody3}},
         {.wave = W::triangle, .pan = 0.1f, .attack = 0.005f, .sustain = 0.8f,
          .notes = {kEpicBass1, kEpicBass2, kEpicBass3}},
         {.wave = W::saw, .gain = 0.35f, .pan = 0.3f, .attack = 0.08f, .decay = 0.3f, .sustain = 0.7f,
          .release = 0.2f, .gate = 0.98f, .cutoffHz = 1400, .notes = {kEpicPad}},
         {.wave = W::noise, .gain = 0.45f, .notes = {"k . s . k . s s"}},
     }}},
    {.name = "introOfDragons",
     .bpm = 60, .stepsPerBeat = 1,
     .voices = {{
         {.wave = W::saw, .gain = 0.6f, .pan = -0.1f, .attack = 0.06f, .decay = 0.4f, .sustain = 0.6f,
          .release = 0.4f, .gate = 0.95f, .vibratoHz = 5, .vibratoDepth = 0.2f, .cutoffHz = 1200,
          .notes = {kDragonsMelody}},
         {.wave = W::triangle, .attack = 0.05f, .decay = 0.5f, .release = 0.4f, .gate = 0.98f,
          .notes = {kDragonsBass}},
         {.wave = W::saw, .gain = 0.3f, .pan = 0.3f, .attack = 0.5f, .decay = 0.5f, .sustain = 0.8f,
          .release = 0.6f, .gate = 1, .cutoffHz = 600, .notes = {kDragonsPad}},
         {.wave = W::noise, .gain = 0.6f, .notes = {"k*3 k"}},
     }}},
};
// Checks the count alone: an added or dropped piece stops the build, but a misspelt name or a bar
// one step short still compiles.
static_assert(std::size(kPieces) == 6, "three calm pieces, two battle pieces and one defeat piece");
// clang-format on

}  // namespace

std::span<const Piece> SoundBank::pieces() {
    return kPieces;
}

// Compares names exactly, case included, from the top of the table. The result points into
// constant storage, so callers never free it and it stays valid for the whole run.
const Piece* SoundBank::piece(std::string_view name) {
    const auto* found =
        std::find_if(std::begin(kPieces), std::end(kPieces), [&](const Piece& p) { return p.name == name; });
    return found == std::end(kPieces) ? nullptr : found;
}

// Uses the same lookup as piece(), so both agree on which names exist. The empty vector is spelled
// out because the conditional's two arms need a common type, which a bare {} can't supply.
std::vector<std::int16_t> SoundBank::renderPiece(std::string_view name) {
    const Piece* found = piece(name);
    return found ? Synth::render(*found) : std::vector<std::int16_t>{};
}

}  // namespace deepdeck
