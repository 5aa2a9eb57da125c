#include "audio/SoundBank.h"

#include <algorithm>
#include <iterator>

namespace deepdeck {

namespace {

using W = Wave;
using F = Filter;
constexpr float kWhite = 44100;  // a noise clock at the sample rate: plain white noise

// The tables keep several fields to a line: the formatter's one field a line would make them ten times
// as long and no easier to read.
// clang-format off
// Vowel formants (first, second) used by the voice slots: ah 750/1200, uh 650/1200, oh 500/850,
// oo 330/850, eh 550/1800, ee 300/2300. A saw or pulse through the pair reads as a voiced syllable.
constexpr Effect kEffects[] = {
    // Dragons: growling noise and a buzzing saw, both falling, with a coarse tremolo for the rattle.
    {.name = "dragon1",
     .tones = {{
         {.wave = W::noise, .startHz = 1800, .endHz = 300, .tremoloHz = 26, .tremoloDepth = 0.5f,
          .attack = 0.08f, .hold = 0.35f, .decay = 0.6f, .filter = F::lowPass, .cutoffHz = 1400,
          .cutoffEndHz = 350, .resonance = 1.2f},
         {.wave = W::saw, .gain = 0.9f, .startHz = 120, .endHz = 55, .vibratoHz = 31, .vibratoDepth = 1.2f,
          .attack = 0.06f, .hold = 0.35f, .decay = 0.55f, .filter = F::lowPass, .cutoffHz = 700,
          .cutoffEndHz = 250},
     }}},
    {.name = "dragon2",
     .tones = {{
         {.wave = W::noise, .startHz = 2600, .endHz = 500, .tremoloHz = 19, .tremoloDepth = 0.6f,
          .attack = 0.12f, .hold = 0.5f, .decay = 0.8f, .filter = F::lowPass, .cutoffHz = 2000,
          .cutoffEndHz = 400, .resonance = 1.5f},
         {.wave = W::saw, .gain = 0.9f, .startHz = 160, .endHz = 70, .vibratoHz = 24, .vibratoDepth = 1.6f,
          .attack = 0.1f, .hold = 0.5f, .decay = 0.75f, .filter = F::lowPass, .cutoffHz = 900,
          .cutoffEndHz = 300},
         {.wave = W::square, .gain = 0.5f, .startHz = 80, .endHz = 45, .duty = 0.3f, .attack = 0.1f,
          .hold = 0.5f, .decay = 0.75f, .filter = F::lowPass, .cutoffHz = 400},
     }}},
    // Goblins: thin pulses through a narrow band, quick and uneven.
    {.name = "goblin1",
     .tones = {{
         {.wave = W::square, .startHz = 720, .endHz = 980, .duty = 0.15f, .attack = 0.004f, .decay = 0.06f,
          .filter = F::bandPass, .cutoffHz = 1600, .resonance = 2.5f, .repeats = 3, .repeatEvery = 0.085f,
          .repeatPitch = 2, .pitchScatter = 1.5f, .timeScatter = 0.3f},
     }}},
    {.name = "goblin2",
     .tones = {{
         {.wave = W::square, .startHz = 1000, .endHz = 640, .duty = 0.12f, .attack = 0.003f, .hold = 0.01f,
          .decay = 0.05f, .filter = F::bandPass, .cutoffHz = 1900, .resonance = 3, .repeats = 4,
          .repeatEvery = 0.07f, .repeatPitch = -1, .pitchScatter = 2, .timeScatter = 0.4f},
     }}},
    {.name = "goblin3",
     .tones = {{
         {.wave = W::square, .startHz = 650, .endHz = 800, .duty = 0.2f, .vibratoHz = 14, .vibratoDepth = 2,
          .attack = 0.004f, .decay = 0.07f, .filter = F::bandPass, .cutoffHz = 1400, .cutoffEndHz = 2200,
          .resonance = 2, .repeats = 5, .repeatEvery = 0.06f, .repeatPitch = 1.5f, .repeatGain = 0.9f,
          .pitchScatter = 1, .timeScatter = 0.2f},
     }}},
    // The bag: a rummage, then the clasp.
    {.name = "inventory1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.005f, .decay = 0.07f, .filter = F::bandPass,
          .cutoffHz = 2500, .resonance = 1.2f, .repeats = 2, .repeatEvery = 0.07f, .timeScatter = 0.3f},
         {.wave = W::square, .gain = 0.4f, .delay = 0.15f, .startHz = 1300, .attack = 0.001f, .decay = 0.04f},
     }}},
    {.name = "inventory2",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.02f, .hold = 0.03f, .decay = 0.15f,
          .filter = F::lowPass, .cutoffHz = 1800, .cutoffEndHz = 900},
         {.wave = W::triangle, .gain = 0.6f, .delay = 0.05f, .startHz = 320, .endHz = 480, .attack = 0.005f,
          .decay = 0.09f},
     }}},
    // Zingles: rising major arpeggios that land and ring.
    {.name = "zingle1",
     .tones = {{
         {.wave = W::square, .startHz = 523.25f, .duty = 0.25f, .attack = 0.005f, .hold = 0.2f,
          .decay = 0.35f, .arpeggio = {0, 4, 7, 12}, .arpeggioNotes = 4, .arpeggioStep = 0.09f},
         {.wave = W::triangle, .gain = 0.7f, .startHz = 261.63f, .attack = 0.005f, .hold = 0.2f,
          .decay = 0.35f, .arpeggio = {0, 4, 7, 12}, .arpeggioNotes = 4, .arpeggioStep = 0.09f},
     }}},
    {.name = "zingle2",
     .tones = {{
         {.wave = W::square, .startHz = 392, .attack = 0.005f, .hold = 0.25f, .decay = 0.4f,
          .arpeggio = {0, 4, 7, 12, 16}, .arpeggioNotes = 5, .arpeggioStep = 0.07f, .filter = F::lowPass,
          .cutoffHz = 3500},
         {.wave = W::saw, .gain = 0.4f, .startHz = 196, .attack = 0.005f, .hold = 0.25f, .decay = 0.4f,
          .arpeggio = {0, 0, 7, 7, 12}, .arpeggioNotes = 5, .arpeggioStep = 0.07f, .filter = F::lowPass,
          .cutoffHz = 1200},
     }}},
    {.name = "zingle3",
     .tones = {{
         {.wave = W::triangle, .startHz = 587.33f, .attack = 0.005f, .hold = 0.3f, .decay = 0.5f,
          .arpeggio = {0, 0, 7, 12}, .arpeggioNotes = 4, .arpeggioStep = 0.11f},
         {.wave = W::square, .gain = 0.35f, .startHz = 1174.66f, .duty = 0.125f, .attack = 0.005f,
          .hold = 0.3f, .decay = 0.5f, .arpeggio = {0, 0, 7, 12}, .arpeggioNotes = 4, .arpeggioStep = 0.11f},
         {.wave = W::sine, .gain = 0.3f, .delay = 0.33f, .startHz = 2349.3f, .vibratoHz = 8,
          .vibratoDepth = 0.3f, .attack = 0.01f, .decay = 0.3f},
     }}},
    {.name = "menuSelect",
     .tones = {{
         {.wave = W::square, .startHz = 660, .attack = 0.002f, .decay = 0.07f, .arpeggio = {0, 7},
          .arpeggioNotes = 2, .arpeggioStep = 0.035f, .filter = F::lowPass, .cutoffHz = 5000},
     }}},
    // Gold: bright pings, a fourth jump and a high partial.
    {.name = "pickUpGold1",
     .tones = {{
         {.wave = W::square, .startHz = 987.77f, .attack = 0.002f, .hold = 0.05f, .decay = 0.25f,
          .arpeggio = {0, 5}, .arpeggioNotes = 2, .arpeggioStep = 0.06f},
         {.wave = W::sine, .gain = 0.35f, .delay = 0.06f, .startHz = 3951, .attack = 0.001f, .decay = 0.2f},
     }}},
    {.name = "pickUpGold2",
     .tones = {{
         {.wave = W::sine, .startHz = 2093, .attack = 0.001f, .decay = 0.35f},
         {.wave = W::sine, .gain = 0.6f, .delay = 0.07f, .startHz = 2637, .attack = 0.001f, .decay = 0.4f},
         {.wave = W::triangle, .gain = 0.3f, .delay = 0.07f, .startHz = 4186, .attack = 0.001f,
          .decay = 0.2f},
     }}},
    // Spells and magic: rising sweeps with a cycling arpeggio or tremolo for the shimmer.
    {.name = "spell1",
     .tones = {{
         {.wave = W::square, .startHz = 400, .endHz = 1600, .duty = 0.25f, .vibratoHz = 9,
          .vibratoDepth = 0.5f,
          .attack = 0.05f, .hold = 0.1f, .decay = 0.5f, .arpeggio = {0, 4, 7, 12}, .arpeggioNotes = 4,
          .arpeggioStep = 0.03f, .arpeggioCycles = true, .filter = F::lowPass, .cutoffHz = 2500,
          .cutoffEndHz = 6000},
         {.wave = W::noise, .gain = 0.25f, .startHz = kWhite, .tremoloHz = 17, .tremoloDepth = 0.7f,
          .attack = 0.2f, .decay = 0.45f, .filter = F::highPass, .cutoffHz = 5000},
     }}},
    {.name = "spell2",
     .tones = {{
         {.wave = W::saw, .startHz = 300, .endHz = 1200, .tremoloHz = 14, .tremoloDepth = 0.5f,
          .attack = 0.1f,
          .hold = 0.15f, .decay = 0.55f, .filter = F::lowPass, .cutoffHz = 700, .cutoffEndHz = 5000,
          .resonance = 2},
         {.wave = W::triangle, .gain = 0.6f, .startHz = 600, .endHz = 2400, .vibratoHz = 7,
          .vibratoDepth = 0.4f, .attack = 0.1f, .hold = 0.15f, .decay = 0.5f},
     }}},
    // Traps: a mechanical snap; a dissonant stab.
    {.name = "trap1",
     .tones = {{
         {.wave = W::noise, .gain = 0.6f, .startHz = kWhite, .attack = 0.001f, .decay = 0.03f,
          .filter = F::highPass, .cutoffHz = 2500},
         {.wave = W::square, .startHz = 220, .endHz = 60, .attack = 0.001f, .decay = 0.14f,
          .filter = F::lowPass, .cutoffHz = 1200},
         {.wave = W::sine, .gain = 0.3f, .startHz = 1850, .attack = 0.001f, .decay = 0.08f},
     }}},
    {.name = "trap2",
     .tones = {{
         {.wave = W::saw, .startHz = 1760, .vibratoHz = 5, .vibratoDepth = 0.2f, .attack = 0.002f,
          .hold = 0.05f, .decay = 0.35f, .filter = F::lowPass, .cutoffHz = 6000},
         {.wave = W::saw, .gain = 0.8f, .startHz = 1864.66f, .attack = 0.002f, .hold = 0.05f, .decay = 0.35f,
          .filter = F::lowPass, .cutoffHz = 6000},
         {.wave = W::noise, .gain = 0.4f, .startHz = kWhite, .attack = 0.001f, .decay = 0.05f,
          .filter = F::bandPass, .cutoffHz = 4000},
     }}},
    // Cards: a quick high flick.
    {.name = "card1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.002f, .decay = 0.05f, .filter = F::bandPass,
          .cutoffHz = 3000, .cutoffEndHz = 6000, .resonance = 1.5f},
         {.wave = W::triangle, .gain = 0.3f, .startHz = 2200, .attack = 0.001f, .decay = 0.02f},
     }}},
    {.name = "card2",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.002f, .decay = 0.045f, .filter = F::highPass,
          .cutoffHz = 2500, .cutoffEndHz = 4000, .repeats = 2, .repeatEvery = 0.045f},
         {.wave = W::square, .gain = 0.2f, .delay = 0.045f, .startHz = 1800, .attack = 0.001f,
          .decay = 0.02f},
     }}},
    // Potions: bubbles are short sines sliding up, scattered in pitch and time; a gulp slides down.
    {.name = "potion1",
     .tones = {{
         {.wave = W::sine, .startHz = 300, .endHz = 800, .attack = 0.004f, .decay = 0.05f, .repeats = 7,
          .repeatEvery = 0.06f, .repeatPitch = 0.7f, .pitchScatter = 3, .timeScatter = 0.5f},
     }}},
    {.name = "potion2",
     .tones = {{
         {.wave = W::sine, .startHz = 520, .endHz = 190, .attack = 0.01f, .decay = 0.11f, .repeats = 3,
          .repeatEvery = 0.2f, .repeatGain = 0.85f, .pitchScatter = 1},
         {.wave = W::triangle, .gain = 0.4f, .delay = 0.05f, .startHz = 350, .endHz = 900, .attack = 0.003f,
          .decay = 0.04f, .repeats = 4, .repeatEvery = 0.13f, .pitchScatter = 2, .timeScatter = 0.5f},
     }}},
    {.name = "potion11",
     .tones = {{
         {.wave = W::triangle, .startHz = 240, .endHz = 700, .attack = 0.003f, .decay = 0.045f,
          .filter = F::lowPass, .cutoffHz = 1500, .repeats = 9, .repeatEvery = 0.05f, .repeatPitch = -0.5f,
          .pitchScatter = 4, .timeScatter = 0.6f},
         {.wave = W::noise, .gain = 0.15f, .startHz = 2000, .attack = 0.1f, .hold = 0.2f, .decay = 0.2f,
          .filter = F::lowPass, .cutoffHz = 800},
     }}},
    {.name = "magic1",
     .tones = {{
         {.wave = W::sine, .startHz = 600, .endHz = 2400, .vibratoHz = 7, .vibratoDepth = 0.8f,
          .attack = 0.05f, .hold = 0.1f, .decay = 0.55f},
         {.wave = W::triangle, .gain = 0.5f, .startHz = 1200, .tremoloHz = 12, .tremoloDepth = 0.4f,
          .attack = 0.05f, .hold = 0.1f, .decay = 0.5f, .arpeggio = {0, 7, 12}, .arpeggioNotes = 3,
          .arpeggioStep = 0.04f, .arpeggioCycles = true},
     }}},
    {.name = "magic2",
     .tones = {{
         {.wave = W::square, .startHz = 1000, .endHz = 3000, .duty = 0.125f, .attack = 0.01f, .hold = 0.05f,
          .decay = 0.4f, .arpeggio = {0, 4, 7, 11}, .arpeggioNotes = 4, .arpeggioStep = 0.025f,
          .arpeggioCycles = true, .filter = F::lowPass, .cutoffHz = 7000},
         {.wave = W::noise, .gain = 0.2f, .startHz = kWhite, .tremoloHz = 23, .tremoloDepth = 0.8f,
          .attack = 0.05f, .decay = 0.4f, .filter = F::highPass, .cutoffHz = 6000},
     }}},
    {.name = "magic10",
     .tones = {{
         {.wave = W::saw, .startHz = 220, .endHz = 880, .tremoloHz = 10, .tremoloDepth = 0.35f,
          .attack = 0.3f,
          .hold = 0.1f, .decay = 0.5f, .filter = F::lowPass, .cutoffHz = 500, .cutoffEndHz = 5000,
          .resonance = 2.5f},
         {.wave = W::sine, .gain = 0.5f, .startHz = 440, .endHz = 1760, .vibratoHz = 6, .vibratoDepth = 0.5f,
          .attack = 0.3f, .hold = 0.1f, .decay = 0.5f},
     }}},
    // Weapons: a band-passed swish, then metal ringing where it lands.
    {.name = "weapon1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.03f, .decay = 0.12f, .filter = F::bandPass,
          .cutoffHz = 800, .cutoffEndHz = 3500, .resonance = 1.5f},
         {.wave = W::square, .gain = 0.45f, .delay = 0.09f, .startHz = 1400, .attack = 0.001f, .decay = 0.25f,
          .filter = F::lowPass, .cutoffHz = 5000},
         {.wave = W::sine, .gain = 0.35f, .delay = 0.09f, .startHz = 2650, .attack = 0.001f, .decay = 0.3f},
     }}},
    {.name = "weapon2",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.05f, .decay = 0.18f, .filter = F::bandPass,
          .cutoffHz = 500, .cutoffEndHz = 2200, .resonance = 1.2f},
         {.wave = W::sine, .gain = 0.6f, .delay = 0.16f, .startHz = 980, .attack = 0.001f, .decay = 0.4f},
         {.wave = W::sine, .gain = 0.4f, .delay = 0.16f, .startHz = 2470, .attack = 0.001f, .decay = 0.35f},
         {.wave = W::noise, .gain = 0.3f, .delay = 0.16f, .startHz = kWhite, .attack = 0.001f, .decay = 0.03f,
          .filter = F::highPass, .cutoffHz = 3000},
     }}},
    {.name = "weapon3",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.02f, .decay = 0.1f, .filter = F::bandPass,
          .cutoffHz = 2000, .cutoffEndHz = 6000, .resonance = 2},
         {.wave = W::sine, .gain = 0.3f, .delay = 0.08f, .startHz = 3200, .vibratoHz = 30,
          .vibratoDepth = 0.1f, .attack = 0.001f, .decay = 0.2f},
     }}},
    // The anvil: inharmonic partials ringing out over a hard click.
    {.name = "blackSmith1",
     .tones = {{
         {.wave = W::sine, .startHz = 1250, .attack = 0.001f, .decay = 0.9f},
         {.wave = W::sine, .gain = 0.6f, .startHz = 3412, .attack = 0.001f, .decay = 0.6f},
         {.wave = W::sine, .gain = 0.35f, .startHz = 5830, .attack = 0.001f, .decay = 0.35f},
         {.wave = W::sine, .gain = 0.25f, .startHz = 2170, .attack = 0.001f, .decay = 0.7f},
         {.wave = W::noise, .gain = 0.5f, .startHz = kWhite, .attack = 0.001f, .decay = 0.02f,
          .filter = F::highPass, .cutoffHz = 3000},
     }}},
    // Paper: soft noise bursts.
    {.name = "book1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.002f, .decay = 0.12f, .filter = F::lowPass,
          .cutoffHz = 500},
         {.wave = W::noise, .gain = 0.5f, .delay = 0.03f, .startHz = kWhite, .attack = 0.01f, .decay = 0.15f,
          .filter = F::bandPass, .cutoffHz = 2800, .resonance = 0.8f},
         {.wave = W::sine, .gain = 0.5f, .startHz = 110, .endHz = 70, .attack = 0.002f, .decay = 0.1f},
     }}},
    {.name = "page1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.03f, .decay = 0.12f, .filter = F::bandPass,
          .cutoffHz = 2500, .cutoffEndHz = 4500, .resonance = 1, .repeats = 2, .repeatEvery = 0.07f,
          .timeScatter = 0.3f},
     }}},
    {.name = "page3",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .tremoloHz = 35, .tremoloDepth = 0.6f, .attack = 0.05f,
          .hold = 0.05f, .decay = 0.15f, .filter = F::highPass, .cutoffHz = 3000},
     }}},
    {.name = "page10",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.02f, .decay = 0.1f, .filter = F::bandPass,
          .cutoffHz = 4000, .cutoffEndHz = 2000, .resonance = 1.2f, .repeats = 3, .repeatEvery = 0.09f,
          .repeatGain = 0.8f, .timeScatter = 0.4f},
     }}},
    // A gritty crunch or three, then a gulp.
    {.name = "foodEat1",
     .tones = {{
         {.wave = W::noise, .startHz = 8000, .attack = 0.002f, .decay = 0.05f, .filter = F::lowPass,
          .cutoffHz = 2200, .repeats = 3, .repeatEvery = 0.1f, .repeatGain = 0.85f, .timeScatter = 0.3f},
         {.wave = W::sine, .gain = 0.7f, .delay = 0.34f, .startHz = 420, .endHz = 220, .attack = 0.01f,
          .decay = 0.12f},
     }}},
    // Clicks: short ticks.
    {.name = "specialClick1",
     .tones = {{
         {.wave = W::square, .startHz = 2000, .attack = 0.001f, .decay = 0.05f},
     }}},
    {.name = "specialClick5",
     .tones = {{
         {.wave = W::triangle, .startHz = 1500, .attack = 0.001f, .decay = 0.03f, .repeats = 2,
          .repeatEvery = 0.035f},
     }}},
    {.name = "specialClick34",
     .tones = {{
         {.wave = W::sine, .startHz = 900, .endHz = 600, .attack = 0.001f, .decay = 0.06f},
         {.wave = W::noise, .gain = 0.5f, .startHz = kWhite, .attack = 0.001f, .decay = 0.015f,
          .filter = F::highPass, .cutoffHz = 4000},
     }}},
    // Mail: many tiny narrow-band rattles.
    {.name = "foleyArmor1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.002f, .decay = 0.04f, .filter = F::bandPass,
          .cutoffHz = 5000, .resonance = 4, .repeats = 6, .repeatEvery = 0.03f, .repeatGain = 0.9f,
          .timeScatter = 0.6f},
         {.wave = W::sine, .gain = 0.25f, .startHz = 2200, .attack = 0.001f, .decay = 0.15f},
         {.wave = W::square, .gain = 0.2f, .delay = 0.05f, .startHz = 3100, .duty = 0.3f, .attack = 0.001f,
          .decay = 0.1f},
     }}},
    // Whooshes: noise swept through a filter.
    {.name = "whoosh1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.12f, .decay = 0.2f, .filter = F::bandPass,
          .cutoffHz = 300, .cutoffEndHz = 2500, .resonance = 1.5f},
     }}},
    {.name = "whoosh3",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.08f, .decay = 0.25f, .filter = F::bandPass,
          .cutoffHz = 2000, .cutoffEndHz = 400, .resonance = 1.8f},
     }}},
    {.name = "whoosh10",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .tremoloHz = 7, .tremoloDepth = 0.2f, .attack = 0.2f,
          .hold = 0.05f, .decay = 0.35f, .filter = F::lowPass, .cutoffHz = 400, .cutoffEndHz = 4000,
          .resonance = 1.2f},
     }}},
    // A quill: narrow scratchy strokes.
    {.name = "writing4",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .tremoloHz = 22, .tremoloDepth = 0.8f, .attack = 0.01f,
          .hold = 0.04f, .decay = 0.06f, .filter = F::bandPass, .cutoffHz = 3500, .resonance = 2,
          .repeats = 3, .repeatEvery = 0.13f, .timeScatter = 0.3f},
     }}},
    // A cascade of coins: many scattered pings, fading.
    {.name = "coins1",
     .tones = {{
         {.wave = W::square, .startHz = 2000, .attack = 0.001f, .decay = 0.12f, .repeats = 9,
          .repeatEvery = 0.045f, .repeatGain = 0.92f, .pitchScatter = 3, .timeScatter = 0.5f},
         {.wave = W::sine, .gain = 0.5f, .delay = 0.02f, .startHz = 3000, .attack = 0.001f, .decay = 0.15f,
          .repeats = 7, .repeatEvery = 0.06f, .repeatGain = 0.9f, .pitchScatter = 4, .timeScatter = 0.5f},
     }}},
    {.name = "objectSmall1",
     .tones = {{
         {.wave = W::triangle, .startHz = 700, .endHz = 500, .attack = 0.001f, .decay = 0.06f},
         {.wave = W::noise, .gain = 0.5f, .startHz = kWhite, .attack = 0.001f, .decay = 0.03f,
          .filter = F::lowPass, .cutoffHz = 1500},
     }}},
    {.name = "uiTight22",
     .tones = {{
         {.wave = W::square, .startHz = 1760, .duty = 0.25f, .attack = 0.001f, .decay = 0.05f,
          .arpeggio = {0, 12}, .arpeggioNotes = 2, .arpeggioStep = 0.02f},
     }}},
    // Voices: one tone per syllable, its vowel set by the formant pair and its contour by the slide.
    {.name = "comeHere",
     .tones = {{
         {.wave = W::saw, .startHz = 170, .endHz = 155, .attack = 0.015f, .hold = 0.06f, .decay = 0.08f,
          .filter = F::vowel, .cutoffHz = 650, .cutoffEndHz = 450, .resonance = 5, .formantHz = 1200,
          .formantEndHz = 900},
         {.wave = W::noise, .gain = 0.25f, .delay = 0.17f, .startHz = kWhite, .attack = 0.005f,
          .decay = 0.05f, .filter = F::bandPass, .cutoffHz = 1800},
         {.wave = W::saw, .delay = 0.2f, .startHz = 190, .endHz = 240, .attack = 0.02f, .hold = 0.08f,
          .decay = 0.12f, .filter = F::vowel, .cutoffHz = 300, .resonance = 5, .formantHz = 2300,
          .formantEndHz = 1900},
     }}},
    // Ha-ha-ha-ha, each lower than the last.
    {.name = "laugh",
     .tones = {{
         {.wave = W::saw, .startHz = 260, .attack = 0.01f, .hold = 0.03f, .decay = 0.07f, .filter = F::vowel,
          .cutoffHz = 750, .resonance = 4, .formantHz = 1250, .repeats = 4, .repeatEvery = 0.14f,
          .repeatPitch = -1.5f, .repeatGain = 0.9f},
         {.wave = W::noise, .gain = 0.35f, .startHz = kWhite, .attack = 0.005f, .decay = 0.04f,
          .filter = F::bandPass, .cutoffHz = 1400, .resonance = 1, .repeats = 4, .repeatEvery = 0.14f},
     }}},
    {.name = "whatWant",
     .tones = {{
         {.wave = W::square, .startHz = 200, .endHz = 210, .duty = 0.35f, .attack = 0.01f, .hold = 0.04f,
          .decay = 0.06f, .filter = F::vowel, .cutoffHz = 700, .resonance = 5, .formantHz = 1100},
         {.wave = W::square, .delay = 0.14f, .startHz = 180, .endHz = 175, .duty = 0.35f, .attack = 0.01f,
          .hold = 0.02f, .decay = 0.05f, .filter = F::vowel, .cutoffHz = 330, .resonance = 5,
          .formantHz = 900},
         {.wave = W::square, .delay = 0.26f, .startHz = 210, .endHz = 300, .duty = 0.35f, .attack = 0.015f,
          .hold = 0.08f, .decay = 0.14f, .filter = F::vowel, .cutoffHz = 700, .cutoffEndHz = 500,
          .resonance = 5, .formantHz = 1100, .formantEndHz = 1000},
     }}},
    {.name = "comeOver",
     .tones = {{
         {.wave = W::saw, .startHz = 150, .endHz = 145, .attack = 0.015f, .hold = 0.05f, .decay = 0.07f,
          .filter = F::vowel, .cutoffHz = 650, .cutoffEndHz = 500, .resonance = 5, .formantHz = 1200,
          .formantEndHz = 900},
         {.wave = W::saw, .delay = 0.17f, .startHz = 165, .endHz = 160, .attack = 0.015f, .hold = 0.05f,
          .decay = 0.07f, .filter = F::vowel, .cutoffHz = 500, .resonance = 5, .formantHz = 850},
         {.wave = W::saw, .delay = 0.31f, .startHz = 150, .endHz = 125, .attack = 0.015f, .hold = 0.06f,
          .decay = 0.12f, .filter = F::vowel, .cutoffHz = 500, .cutoffEndHz = 450, .resonance = 5,
          .formantHz = 1300, .formantEndHz = 1500},
     }}},
    {.name = "goAway",
     .tones = {{
         {.wave = W::saw, .startHz = 200, .endHz = 175, .attack = 0.015f, .hold = 0.06f, .decay = 0.08f,
          .filter = F::vowel, .cutoffHz = 500, .resonance = 5, .formantHz = 850},
         {.wave = W::saw, .delay = 0.2f, .startHz = 170, .endHz = 165, .attack = 0.01f, .hold = 0.02f,
          .decay = 0.05f, .filter = F::vowel, .cutoffHz = 600, .resonance = 5, .formantHz = 1700},
         {.wave = W::saw, .delay = 0.29f, .startHz = 210, .endHz = 160, .attack = 0.02f, .hold = 0.08f,
          .decay = 0.15f, .filter = F::vowel, .cutoffHz = 700, .cutoffEndHz = 320, .resonance = 5,
          .formantHz = 1200, .formantEndHz = 2200},
     }}},
    {.name = "onMyWay",
     .tones = {{
         {.wave = W::saw, .startHz = 220, .attack = 0.01f, .hold = 0.04f, .decay = 0.05f, .filter = F::vowel,
          .cutoffHz = 600, .resonance = 5, .formantHz = 1000, .repeats = 2, .repeatEvery = 0.13f,
          .repeatPitch = 3},
         {.wave = W::saw, .delay = 0.27f, .startHz = 275, .endHz = 250, .attack = 0.02f, .hold = 0.1f,
          .decay = 0.15f, .filter = F::vowel, .cutoffHz = 700, .cutoffEndHz = 320, .resonance = 5,
          .formantHz = 1200, .formantEndHz = 2200},
     }}},
    {.name = "lookOverThere",
     .tones = {{
         {.wave = W::square, .startHz = 240, .duty = 0.3f, .attack = 0.01f, .hold = 0.03f, .decay = 0.05f,
          .filter = F::vowel, .cutoffHz = 400, .resonance = 5, .formantHz = 1000, .repeats = 3,
          .repeatEvery = 0.11f, .repeatPitch = -1},
         {.wave = W::square, .delay = 0.36f, .startHz = 230, .endHz = 180, .duty = 0.3f, .attack = 0.015f,
          .hold = 0.08f, .decay = 0.15f, .filter = F::vowel, .cutoffHz = 550, .cutoffEndHz = 450,
          .resonance = 5, .formantHz = 1800, .formantEndHz = 1600},
     }}},
    {.name = "onIt",
     .tones = {{
         {.wave = W::saw, .startHz = 220, .attack = 0.01f, .hold = 0.04f, .decay = 0.05f, .filter = F::vowel,
          .cutoffHz = 700, .resonance = 5, .formantHz = 1100},
         {.wave = W::saw, .delay = 0.12f, .startHz = 250, .endHz = 270, .attack = 0.008f, .hold = 0.02f,
          .decay = 0.05f, .filter = F::vowel, .cutoffHz = 320, .resonance = 5, .formantHz = 2200},
         {.wave = W::noise, .gain = 0.3f, .delay = 0.19f, .startHz = kWhite, .attack = 0.002f, .decay = 0.02f,
          .filter = F::highPass, .cutoffHz = 3500},
     }}},
    // Cries for help: high, rising, with a shaky vibrato.
    {.name = "helpMe",
     .tones = {{
         {.wave = W::saw, .startHz = 300, .endHz = 480, .vibratoHz = 7, .vibratoDepth = 0.5f, .attack = 0.03f,
          .hold = 0.12f, .decay = 0.15f, .filter = F::vowel, .cutoffHz = 600, .cutoffEndHz = 400,
          .resonance = 4, .formantHz = 1700, .formantEndHz = 1300},
         {.wave = W::saw, .delay = 0.32f, .startHz = 380, .endHz = 620, .vibratoHz = 8, .vibratoDepth = 0.8f,
          .attack = 0.03f, .hold = 0.15f, .decay = 0.2f, .filter = F::vowel, .cutoffHz = 320, .resonance = 4,
          .formantHz = 2300},
     }}},
    {.name = "leave",
     .tones = {{
         {.wave = W::saw, .startHz = 280, .endHz = 500, .vibratoHz = 6, .vibratoDepth = 0.9f, .attack = 0.04f,
          .hold = 0.25f, .decay = 0.3f, .filter = F::vowel, .cutoffHz = 330, .resonance = 4,
          .formantHz = 2200, .formantEndHz = 2400},
         {.wave = W::noise, .gain = 0.2f, .startHz = kWhite, .attack = 0.02f, .hold = 0.2f, .decay = 0.3f,
          .filter = F::bandPass, .cutoffHz = 2500},
     }}},
    // Battle shouts: a short voiced grunt over a burst of breath.
    {.name = "manAttack1",
     .tones = {{
         {.wave = W::saw, .startHz = 180, .endHz = 130, .attack = 0.01f, .hold = 0.04f, .decay = 0.15f,
          .filter = F::vowel, .cutoffHz = 700, .resonance = 3, .formantHz = 1150},
         {.wave = W::noise, .gain = 0.45f, .startHz = kWhite, .attack = 0.005f, .decay = 0.12f,
          .filter = F::bandPass, .cutoffHz = 1200, .resonance = 0.8f},
     }}},
    {.name = "manAttack2",
     .tones = {{
         {.wave = W::saw, .startHz = 200, .endHz = 150, .attack = 0.01f, .hold = 0.06f, .decay = 0.18f,
          .filter = F::vowel, .cutoffHz = 350, .cutoffEndHz = 750, .resonance = 3, .formantHz = 2200,
          .formantEndHz = 1200},
         {.wave = W::noise, .gain = 0.35f, .startHz = kWhite, .attack = 0.003f, .decay = 0.06f,
          .filter = F::bandPass, .cutoffHz = 2200},
     }}},
    {.name = "manAttack3",
     .tones = {{
         {.wave = W::square, .startHz = 130, .endHz = 100, .duty = 0.4f, .attack = 0.01f, .hold = 0.03f,
          .decay = 0.15f, .filter = F::vowel, .cutoffHz = 600, .resonance = 3, .formantHz = 1000},
         {.wave = W::noise, .gain = 0.5f, .startHz = kWhite, .attack = 0.003f, .decay = 0.1f,
          .filter = F::lowPass, .cutoffHz = 1500},
     }}},
    {.name = "manAttack4",
     .tones = {{
         {.wave = W::saw, .startHz = 220, .endHz = 300, .vibratoHz = 9, .vibratoDepth = 0.6f, .attack = 0.02f,
          .hold = 0.12f, .decay = 0.2f, .filter = F::vowel, .cutoffHz = 800, .resonance = 3,
          .formantHz = 1300},
         {.wave = W::noise, .gain = 0.3f, .startHz = kWhite, .attack = 0.01f, .hold = 0.1f, .decay = 0.15f,
          .filter = F::bandPass, .cutoffHz = 1600},
     }}},
    // A blow landing: a dull thump under a short crack.
    {.name = "hit1",
     .tones = {{
         {.wave = W::noise, .startHz = kWhite, .attack = 0.001f, .decay = 0.12f, .filter = F::lowPass,
          .cutoffHz = 2500, .cutoffEndHz = 500},
         {.wave = W::sine, .gain = 0.8f, .startHz = 140, .endHz = 50, .attack = 0.001f, .decay = 0.15f},
     }}},
};
static_assert(std::size(kEffects) == 60, "every effect slot the game plays has one description");

// medievalRondo: G mixolydian, a refrain (A) between two episodes: A B A C A.
constexpr std::string_view kRondoA =
    "G4 A4 B4 C5 D5*2 B4*2 | C5 B4 A4 G4 A4*2 D4*2 | G4 A4 B4 C5 D5 E5 F5 D5 | E5 C5 D5 B4 G4*4 |";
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
constexpr std::string_view kNearMelody2 =
    "r*2 E4 F#4 G4*2 A4 B4 | E5*4 D5*2 B4*2 | C5*2 B4 A4 G4*2 E4*2 | D#4*4 F#4*2 B4*2 |";
constexpr std::string_view kNearMelody3 =
    "C5*2 B4 A4 C5*2 E5*2 | D5*2 C5 B4 A4*4 | G4*2 F#4 E4 G4*2 B4*2 | E5*4 D#5*2 D5*2 |";
constexpr std::string_view kNearMelody4 =
    "C5*2 E5*2 G5*2 E5*2 | D5*2 F#5*2 A5*2 F#5*2 | B4*2 D#5*2 F#5*2 A5*2 | G5*2 F#5*2 D#5*2 B4*2 |";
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
constexpr std::string_view kEpicPad =
    "E4*8 | G4*8 | D4*8 | C4*4 A3*4 | G4*8 | A4*8 | B4*8 | D4*8 | C5*8 | G4*8 | B4*4 D4*4 | E4*8 |";

// introOfDragons: D minor, one step a second, over a heartbeat drum.
constexpr std::string_view kDragonsMelody =
    "D4*2 F4 E4 | D4*3 A3 | Bb3*2 C4 D4 | A3*4 | D4*2 F4 G4 | A4*2 Bb4 A4 | G4 F4 E4 C#4 | D4*4 |";
constexpr std::string_view kDragonsBass = "D2*4 | D2*4 | Bb1*4 | A1*4 | D2*4 | F2*2 G2*2 | A1*4 | D2*4 |";
constexpr std::string_view kDragonsPad = "A2*4 | F2*4 | D2*4 | E2*4 | A2*4 | D3*4 | E2*2 C#3*2 | A2*4 |";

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
static_assert(std::size(kPieces) == 6, "three calm pieces, two battle pieces and one defeat piece");
// clang-format on

}  // namespace

std::span<const Effect> SoundBank::effects() {
    return kEffects;
}

std::span<const Piece> SoundBank::pieces() {
    return kPieces;
}

const Effect* SoundBank::effect(std::string_view name) {
    const auto* found = std::find_if(std::begin(kEffects), std::end(kEffects),
                                     [&](const Effect& e) { return e.name == name; });
    return found == std::end(kEffects) ? nullptr : found;
}

const Piece* SoundBank::piece(std::string_view name) {
    const auto* found =
        std::find_if(std::begin(kPieces), std::end(kPieces), [&](const Piece& p) { return p.name == name; });
    return found == std::end(kPieces) ? nullptr : found;
}

std::vector<std::int16_t> SoundBank::renderEffect(std::string_view name) {
    const Effect* found = effect(name);
    return found ? Synth::render(*found) : std::vector<std::int16_t>{};
}

std::vector<std::int16_t> SoundBank::renderPiece(std::string_view name) {
    const Piece* found = piece(name);
    return found ? Synth::render(*found) : std::vector<std::int16_t>{};
}

}  // namespace deepdeck
