/*
 * Describes each sound effect as a set of synthesizer tones in a constant table and turns an entry
 * into 16-bit samples on request. A name goes through effect(), which scans the table, and the
 * entry found goes to Synth::render(); effects() exposes the whole table to callers that want to
 * walk it. The names, and even their order, match the default values of AudioController's clip
 * slots, so the strings are what ties the two together. There is no mutable state and no cache
 * here: calls may come in any order, and each renderEffect() call for a known name renders afresh.
 */
#include "audio/SoundBank.h"

#include <algorithm>
#include <iterator>

namespace deepdeck {

namespace {

using W = Wave;
using F = Filter;
// For a noise tone startHz is the rate at which the noise takes new values, not a pitch. The tones
// that use this constant leave out endHz and are shaped by their filter and envelope instead. The
// noise tones with a lower clock are meant to sound coarser: at 8000, as in "foodEat1", a value
// spans about 44100 / 8000 = 5.5 samples, and at 2000, as in "potion11", about 22. The number is
// written out rather than taken from the synthesizer, so a different sample rate would need a
// change here too.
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
// Only the count is checked, at compile time: a misspelt or repeated name still builds. A new
// effect therefore takes a slot in AudioController, an entry with the identical name, and a new
// number here. Within an entry, timings depend on each other. In "zingle3" the last of four
// arpeggio notes starts at 3 x 0.11 = 0.33 s, which is the sine's delay, so changing the step
// means changing the delay. arpeggioNotes must equal the number of offsets listed, because 0 is a
// real note and cannot mark the end. Designated fields must also stay in the struct's declaration
// order.
static_assert(std::size(kEffects) == 60, "every effect slot the game plays has one description");
// clang-format on

}  // namespace

// The span refers to the table itself, which has static storage, so it stays valid for the whole
// run and nothing is copied or owned. Entries come in table order, the same on each call. A caller
// that goes through all of them can hand each entry straight to Synth::render() and skip the
// search by name.
std::span<const Effect> SoundBank::effects() {
    // The array converts to a span that takes its length, 60, from the array type, so there is no
    // separate count to keep in step when the table grows.
    return kEffects;
}

// Returns a borrowed pointer into the table, valid for the whole run and not to be deleted, or
// null when no entry has that name. The match is exact and covers the whole name: "potion1" does
// not find "potion11", and "Dragon1" finds nothing because case counts. An empty name also gives
// null, as no entry has one. Callers must test the result before using it.
const Effect* SoundBank::effect(std::string_view name) {
    // A linear scan, because the table is grouped by kind of sound and not sorted: "blackSmith1"
    // comes after "weapon3", so a binary search would miss entries. The cost is at most 60
    // comparisons. If two entries shared a name the first would win and the second could be
    // reached only through effects(). std::begin() on a built-in array gives a plain pointer,
    // which is why the result can be held as a pointer and returned without conversion.
    const auto* found = std::find_if(std::begin(kEffects), std::end(kEffects),
                                     [&](const Effect& e) { return e.name == name; });
    // When nothing matches, the search returns the position one past the last entry, which must
    // not be dereferenced. It is turned into null here so that callers can test for a miss without
    // knowing where the table ends.
    return found == std::end(kEffects) ? nullptr : found;
}

// The samples are returned by value and belong to the caller. The work is repeated on each call,
// even for the same name, so a caller that plays an effect often gains by keeping the result. An
// unknown name is not reported as an error: it yields an empty vector, so a misspelt clip name
// shows up as missing sound, not as a failure. Code that must tell a miss apart can ask effect()
// for null first.
std::vector<std::int16_t> SoundBank::renderEffect(std::string_view name) {
    // The search is done once and its pointer kept, so the null test and the rendering below use
    // the same entry.
    const Effect* found = effect(name);
    // The entry is dereferenced only on the branch where it was found. The empty vector has its
    // type written out because a bare {} is not allowed as an operand of the conditional operator.
    return found ? Synth::render(*found) : std::vector<std::int16_t>{};
}

}  // namespace deepdeck
