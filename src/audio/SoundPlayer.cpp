/*
 * Turns game sound requests into calls on the two audio controllers. Start subscribes play to
 * SoundRequests, and the destructor takes that subscription back. For each request play first
 * looks for a single clip; failing that, it offers the request to the music controller and then to
 * the effects that have a method of their own. A request that none of these handles passes through
 * silently.
 */
#include "audio/SoundPlayer.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"

namespace deepdeck {

SoundPlayer* SoundPlayer::instance = nullptr;

namespace {

// The clip slot of each request that plays one clip; nullptr for the others.
const std::string AudioController::*clipOf(Sound sound) {
    // The result is a pointer to a member, naming a field without needing a controller object, so
    // the lookup works before one exists.
    switch (sound) {
        case Sound::menuSelect: return &AudioController::menuSelect;
        case Sound::card1: return &AudioController::card1;
        case Sound::spell1: return &AudioController::spell1;
        case Sound::spell2: return &AudioController::spell2;
        case Sound::trap2: return &AudioController::trap2;
        case Sound::page10: return &AudioController::page10;
        case Sound::foleyArmor1: return &AudioController::foleyArmor1;
        case Sound::weapon2: return &AudioController::weapon2;
        case Sound::objectSmall1: return &AudioController::objectSmall1;
        case Sound::potion1: return &AudioController::potion1;
        case Sound::potion11: return &AudioController::potion11;
        case Sound::magic1: return &AudioController::magic1;
        case Sound::magic10: return &AudioController::magic10;
        case Sound::specialClick1: return &AudioController::specialClick1;
        case Sound::foodEat1: return &AudioController::foodEat1;
        case Sound::zingle1: return &AudioController::zingle1;
        case Sound::zingle2: return &AudioController::zingle2;
        case Sound::dragon1: return &AudioController::dragon1;
        case Sound::dragon2: return &AudioController::dragon2;
        case Sound::manAttack4: return &AudioController::manAttack4;
        case Sound::onIt: return &AudioController::onIt;
        case Sound::comeHere: return &AudioController::comeHere;
        case Sound::comeOver: return &AudioController::comeOver;
        case Sound::goAway: return &AudioController::goAway;
        case Sound::onMyWay: return &AudioController::onMyWay;
        case Sound::laugh: return &AudioController::laugh;
        case Sound::lookOverThere: return &AudioController::lookOverThere;
        case Sound::whatWant: return &AudioController::whatWant;
        default: return nullptr;
    }
}

void playMusic(Sound sound, BgAudioController& music) {
    switch (sound) {
        // Title music draws from the same call as calm music; the difference is that it also turns
        // looping on.
        case Sound::titleMusic:
            music.RandomBgm();
            music.BgmLoop(true);
            break;
        case Sound::calmMusic:
            music.RandomBgm();
            break;
        case Sound::battleMusic:
            music.RandomBattleBgm();
            break;
        case Sound::endingMusic:
            music.RandomEndingBgm();
            break;
        default:
            break;
    }
}

}  // namespace

// Either side may go first at shutdown, so the requests object is checked before it is touched. A
// zero listener_ means there is nothing to remove.
SoundPlayer::~SoundPlayer() {
    if (SoundRequests::instance != nullptr && listener_ != 0) {
        SoundRequests::instance->requested.remove(listener_);
    }
}

// The zero test makes a repeated Start harmless; a second subscription would play every sound
// twice. If SoundRequests isn't there yet, listener_ stays zero and a later Start can still
// subscribe.
void SoundPlayer::Start() {
    if (SoundRequests::instance != nullptr && listener_ == 0) {
        listener_ = SoundRequests::instance->requested.add(&SoundPlayer::play);
    }
}

void SoundPlayer::play(Sound sound) {
    if (const auto clip = clipOf(sound)) {
        AudioController::playSlot(clip);
        return;
    }
    // There is no return after this step: randomGold, for example, falls through playMusic's
    // default and reaches RandomGold below, while calmMusic starts a tune here and then matches
    // nothing in the last switch.
    if (BgAudioController* music = BgAudioController::instance) {
        playMusic(sound, *music);
    }
    // Fetched only after the music step, so music still plays when there is no AudioController.
    AudioController* audio = AudioController::instance;
    if (audio == nullptr) {
        return;
    }
    switch (sound) {
        case Sound::blackSmith: audio->ClipBlackSmith(1); break;
        case Sound::randomGold: audio->RandomGold(); break;
        case Sound::randomHit: audio->RandomHit(); break;
        case Sound::randomHitMiss: audio->RandomHitMiss(); break;
        case Sound::randomHelp: audio->RandomHelp(); break;
        case Sound::randomGoblin: audio->RandomGoblin(); break;
        default: break;
    }
}

}  // namespace deepdeck
