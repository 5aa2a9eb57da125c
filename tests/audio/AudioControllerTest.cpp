/*
 * Checks which clip or piece each audio call ends up playing, using fake services in place of real
 * sound and chance. A test queues the numbers the choosers will draw, makes the call, then reads
 * back what the fake effects source and music source were given. Time passes only when a test runs
 * frames, so repeated strikes can be checked frame by frame. The later tests add the volume
 * sliders, with their stored values, and the route from a sound's name to the controllers.
 */
#include "audio/AudioController.h"

#include <gtest/gtest.h>

#include "audio/BgAudioController.h"
#include "audio/SoundSet.h"
#include "audio/SoundPlayer.h"
#include "audio/SoundSetDisplay.h"
#include "platform/Instance.h"
#include "support/TestServices.h"

using namespace deepdeck;

namespace {

struct Audio : ::testing::Test {
    // Runs after every member below is built, so both controllers are already registered as
    // instances when they start.
    Audio() {
        effects.Start();
        music.Start();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so a routine waiting on time is ticked against the new
            // frame's time.
            t.clock.beginFrame();
            t.routines.tick();
        }
    }
    // Declared first because both controllers take its services: members are built in this order
    // and destroyed in reverse, so the services outlive them.
    test::TestServices t;
    AudioController effects{t.services};
    platform::Instance<AudioController> effectsInstance{effects};
    BgAudioController music{t.services};
    platform::Instance<BgAudioController> musicInstance{music};
};

}  // namespace

TEST_F(Audio, RandomChoosersMapEachDrawToItsClip) {
    struct Case {
        void (AudioController::*op)();
        int draw;
        const char* clip;
    };
    // RandomHit gives weapon1 for both 0 and 1, so that clip comes up on two draws where each
    // other listed one has a single draw.
    const Case cases[] = {
        {&AudioController::RandomHit, 0, "weapon1"},      {&AudioController::RandomHit, 1, "weapon1"},
        {&AudioController::RandomHit, 2, "weapon2"},      {&AudioController::RandomHit, 3, "weapon3"},
        {&AudioController::RandomHit, 4, "manAttack1"},   {&AudioController::RandomHit, 5, "manAttack3"},
        {&AudioController::RandomHelp, 0, "helpMe"},      {&AudioController::RandomHelp, 1, "leave"},
        {&AudioController::RandomHitMiss, 0, "whoosh1"},  {&AudioController::RandomHitMiss, 1, "whoosh3"},
        {&AudioController::RandomHitMiss, 2, "hit1"},     {&AudioController::RandomGoblin, 0, "goblin1"},
        {&AudioController::RandomGoblin, 2, "goblin3"},   {&AudioController::RandomGold, 0, "pickUpGold1"},
        {&AudioController::RandomGold, 1, "pickUpGold2"}, {&AudioController::RandomGold, 2, "coins1"},
        {&AudioController::RandomIventory, 0, "inventory1"}, {&AudioController::RandomIventory, 1, "inventory2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        t.random.push(c.draw);
        (effects.*c.op)();
        // Compares the whole list, so a chooser that plays a second clip fails as surely as one
        // that plays none.
        EXPECT_EQ(t.effects.takeRecent(), std::vector<std::string>{c.clip});
    }
    EXPECT_TRUE(t.random.takeErrors().empty());
}

TEST_F(Audio, BlackSmithStrikesRepeatEveryPointFourSecondsUntilTheCountReachesTwo) {
    // Each pair is the starting count and the strikes expected from it. Starting at 0 strikes at
    // counts 0, 1 and 2, making three; starting at 2 or beyond it, as 5 does, still strikes once.
    for (auto [start, strikes] : {std::pair{1, 2}, std::pair{0, 3}, std::pair{2, 1}, std::pair{5, 1}}) {
        SCOPED_TRACE(start);
        // Taking the list also empties it, so what is read after the call belongs to this start
        // alone.
        t.effects.takeRecent();
        effects.ClipBlackSmith(start);
        EXPECT_EQ(t.effects.takeRecent().size(), 1u);  // the first strike is immediate
        for (int strike = 2; strike <= strikes; ++strike) {
            // The strike is due on the 24th frame: 23 silent frames, then one more reaches 0.4 s
            // at about a sixtieth of a second each.
            frames(23);
            EXPECT_TRUE(t.effects.takeRecent().empty()) << "struck before 0.4 s";
            frames(1);
            EXPECT_EQ(t.effects.takeRecent(), std::vector<std::string>{"blackSmith1"});
        }
        // Sixty frames span two and a half intervals, long enough for a surplus strike to show;
        // the routine must also have ended, not merely gone quiet.
        frames(60);
        EXPECT_TRUE(t.effects.takeRecent().empty());
        EXPECT_EQ(t.routines.count(), 0u);
    }
}

TEST_F(Audio, MusicChoosersStopThenPlayTheirPieceFromItsPosition) {
    struct Case {
        void (BgAudioController::*op)();
        int draw;  // -1: no draw
        const char* piece;
        float position;
    };
    const Case cases[] = {
        {&BgAudioController::RandomBgm, 0, "medievalRondo", 0},
        {&BgAudioController::RandomBgm, 1, "farmTown", 9},
        {&BgAudioController::RandomBgm, 2, "minuetInD", 0},
        {&BgAudioController::RandomBattleBgm, 0, "somethingIsNear", 0},
        {&BgAudioController::RandomBattleBgm, 1, "smallEpic", 7},
        {&BgAudioController::RandomEndingBgm, -1, "introOfDragons", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        // No row expects 33, so a chooser that leaves the position alone fails even where the
        // piece starts at 0.
        t.music.setPosition(33);  // wherever the previous piece had got to
        if (c.draw >= 0) {
            t.random.push(c.draw);
        }
        (music.*c.op)();
        EXPECT_EQ(t.music.clip(), c.piece);
        EXPECT_TRUE(t.music.isPlaying());
        EXPECT_FLOAT_EQ(t.music.position(), c.position);
    }
    // A chooser that ignored its draw would leave it queued here, and the next chooser would have
    // read the wrong number.
    EXPECT_EQ(t.random.pending(), 0u);
}

TEST_F(Audio, SlidersStoreTheVolumesAndSetSliderReappliesThem) {
    SoundSet handlers(t.services);
    SoundSetDisplay display(t.services);
    platform::SliderNode bgm("BgmSlider"), effect("SoundEffectSlider"), boxBgm("SetBoxBgmSlider"),
        boxEffect("SetBoxSoundEffectSlider");
    // Each volume has two sliders, one of them in the settings box, and SetSlider must keep both
    // in step.
    display.BgmSlider = &bgm;
    display.SoundEffectSlider = &effect;
    display.SetBoxBgmSlider = &boxBgm;
    display.SetBoxSoundEffectSlider = &boxEffect;

    // Nothing stored: the sources keep their volumes and the sliders show them.
    t.music.setVolume(0.8f);
    display.SetSlider();
    EXPECT_FLOAT_EQ(bgm.value(), 0.8f);
    EXPECT_FLOAT_EQ(boxEffect.value(), 1.0f);
    // Showing a volume must not store it: the key stays absent until a slider is moved.
    EXPECT_FALSE(t.store.hasKey("BgmVolume"));

    handlers.BgmSoundSlide(0.0f);
    handlers.EffectSoundSlide(0.25f);
    EXPECT_FLOAT_EQ(t.music.volume(), 0.0f);  // silenced at once
    // The fallback of -1 lies outside the volume range, so a missing key cannot pass for a stored
    // 0.
    EXPECT_FLOAT_EQ(t.store.getFloat("BgmVolume", -1), 0.0f);
    EXPECT_FLOAT_EQ(t.store.getFloat("SoundEffectVolume", -1), 0.25f);

    // A later start finds the sources elsewhere; the stored volumes win.
    t.music.setVolume(1.0f);
    // Both sources now differ from the stored 0 and 0.25, so the checks below pass only if
    // SetSlider writes to the sources as well as the sliders. The stored 0 must count as a real
    // volume, not as nothing stored.
    t.effects.setVolume(1.0f);
    display.SetSlider();
    EXPECT_FLOAT_EQ(t.music.volume(), 0.0f);
    EXPECT_FLOAT_EQ(t.effects.volume(), 0.25f);
    for (auto* s : {&bgm, &boxBgm}) {
        EXPECT_FLOAT_EQ(s->value(), 0.0f);
    }
    for (auto* s : {&effect, &boxEffect}) {
        EXPECT_FLOAT_EQ(s->value(), 0.25f);
    }
}

// The game names a sound; the player must make every name heard, through the same clip or chooser
// the game called before it asked by name.
TEST_F(Audio, EverySoundTheGameAsksForIsHeard) {
    // The requests and the player are both registered before the player starts, and no sound is
    // asked for until then.
    SoundRequests requests;
    platform::Instance<SoundRequests> requestsInstance{requests};
    SoundPlayer player;
    platform::Instance<SoundPlayer> playerInstance{player};
    player.Start();
    struct Case {
        Sound sound;
        int draw;          // -1: no draw
        const char* clip;  // the effect, or the music's piece
    };
    const Case cases[] = {
        {Sound::menuSelect, -1, "menuSelect"},   {Sound::card1, -1, "card1"},
        {Sound::spell1, -1, "spell1"},           {Sound::spell2, -1, "spell2"},
        {Sound::trap2, -1, "trap2"},             {Sound::page10, -1, "page10"},
        {Sound::foleyArmor1, -1, "foleyArmor1"}, {Sound::weapon2, -1, "weapon2"},
        {Sound::objectSmall1, -1, "objectSmall1"}, {Sound::potion1, -1, "potion1"},
        {Sound::potion11, -1, "potion11"},       {Sound::magic1, -1, "magic1"},
        {Sound::magic10, -1, "magic10"},         {Sound::specialClick1, -1, "specialClick1"},
        {Sound::foodEat1, -1, "foodEat1"},       {Sound::zingle1, -1, "zingle1"},
        {Sound::zingle2, -1, "zingle2"},         {Sound::blackSmith, -1, "blackSmith1"},
        {Sound::randomGold, 2, "coins1"},        {Sound::randomHit, 2, "weapon2"},
        {Sound::randomHitMiss, 2, "hit1"},       {Sound::randomHelp, 1, "leave"},
        {Sound::randomGoblin, 2, "goblin3"},     {Sound::dragon1, -1, "dragon1"},
        {Sound::dragon2, -1, "dragon2"},         {Sound::manAttack4, -1, "manAttack4"},
        {Sound::onIt, -1, "onIt"},               {Sound::comeHere, -1, "comeHere"},
        {Sound::comeOver, -1, "comeOver"},       {Sound::goAway, -1, "goAway"},
        {Sound::onMyWay, -1, "onMyWay"},         {Sound::laugh, -1, "laugh"},
        {Sound::lookOverThere, -1, "lookOverThere"}, {Sound::whatWant, -1, "whatWant"},
        {Sound::titleMusic, 2, "minuetInD"},     {Sound::calmMusic, 0, "medievalRondo"},
        {Sound::battleMusic, 0, "somethingIsNear"}, {Sound::endingMusic, -1, "introOfDragons"},
    };
    // The table lists every name once, the last one last.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(Sound::endingMusic) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.clip);
        // Rows must follow the enum's order. Together with the size check, this shows that no name
        // is skipped or listed twice.
        ASSERT_EQ(static_cast<std::size_t>(c.sound), i);
        if (c.draw >= 0) {
            t.random.push(c.draw);
        }
        t.music.setClip("");
        // The title's row turns looping on and the calm music's row comes straight after it, so
        // without this reset the flag would carry over and fail that row.
        t.music.setLoop(false);
        // The sound must be heard within this call, since no frame runs in the loop. That also
        // keeps any later blacksmith strikes out of the rows that follow.
        playSound(c.sound);
        const std::vector<std::string> heard = t.effects.takeRecent();
        // With no effect heard, the row is taken to be music. An effect that stayed silent also
        // lands here and fails, because its clip name is not the music's piece.
        if (heard.empty()) {
            EXPECT_EQ(t.music.clip(), c.clip);
            EXPECT_EQ(t.music.loop(), c.sound == Sound::titleMusic) << "only the title's music loops from here";
        } else {
            EXPECT_EQ(heard, std::vector<std::string>{c.clip});
        }
    }
    EXPECT_TRUE(t.random.takeErrors().empty()) << "a sound drew more or fewer numbers than it should";
}
