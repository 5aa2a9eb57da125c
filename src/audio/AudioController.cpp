/*
 * Maps game events to clip names and plays them as one-shots on one shared effect source. Most of
 * the event methods draw a number, pick one of several clip slots and end in play(), which does
 * nothing until Start() has set the source. The blacksmith sound is the one effect spread over
 * time: ClipBlackSmith() and the routine BlackSmithAgain() call each other until a count runs out.
 * The destructor ends those routines, because they come back to this object when they resume.
 */
#include "audio/AudioController.h"

namespace deepdeck {

// The constructor does not register the new object here and the destructor does not clear the
// pointer, so whoever assigns it must keep it in step with the object's lifetime. playSlot() copes
// with null; a direct instance->play(...) does not.
AudioController* AudioController::instance = nullptr;

// Only a reference to the services is kept, and the destructor still uses it, so the services must
// outlive this object.
AudioController::AudioController(const platform::Services& services) : services_(services) {}

AudioController::~AudioController() {
    // A waiting BlackSmithAgain() holds a plain this pointer and would call into a dead object
    // after its 0.4 seconds. The key is the same this that ClipBlackSmith() passes to start().
    services_.routines.stopAll(this);
}

void AudioController::Start() {
    // This has to come before the stored volume is applied, since SoundEffectVolume() drops its
    // value while the source is null.
    audioSource = &services_.effects;
    // A volume never set keeps the one the scene gave its source.
    if (services_.store.hasKey("SoundEffectVolume")) {
        SoundEffectVolume(services_.store.getFloat("SoundEffectVolume"));
    }
}

void AudioController::play(const std::string& clip) {
    // Before the scene start the source is not found yet; the effect is simply not heard.
    if (audioSource) {
        audioSource->playOneShot(clip);
    }
}

// The argument names a member, not a string, so the clip name is read from whichever instance
// exists at the moment of the call. A caller needs no object of its own, and with no instance the
// call is silent.
void AudioController::playSlot(const std::string AudioController::*slot) {
    if (instance) {
        instance->play(instance->*slot);
    }
}

// The value goes to the source as given: it is neither clamped nor written to the store here, and
// a call before Start() is lost.
void AudioController::SoundEffectVolume(float _volume) {
    if (audioSource) {
        audioSource->setVolume(_volume);
    }
}

void AudioController::RandomHelp() { play(services_.random.range(0, 2) == 1 ? leave : helpMe); }

void AudioController::RandomHit() {
    // Six draws share five clips: 0 and 1 both give weapon1, so it has two of the six outcomes and
    // the others one each. manAttack2 and manAttack4 are not in this draw. A new clip needs both a
    // case and a larger upper bound; a number without a case plays nothing.
    switch (services_.random.range(0, 6)) {
        case 0:
        case 1:
            play(weapon1);
            break;
        case 2:
            play(weapon2);
            break;
        case 3:
            play(weapon3);
            break;
        case 4:
            play(manAttack1);
            break;
        case 5:
            play(manAttack3);
            break;
    }
}

void AudioController::RandomHitMiss() {
    switch (services_.random.range(0, 3)) {
        case 2:
            play(hit1);
            break;
        case 1:
            play(whoosh3);
            break;
        case 0:
            play(whoosh1);
            break;
    }
}

void AudioController::ClipInventory() { play(inventory2); }

void AudioController::RandomGoblin() {
    switch (services_.random.range(0, 3)) {
        case 2:
            play(goblin3);
            break;
        case 1:
            play(goblin2);
            break;
        case 0:
            play(goblin1);
            break;
    }
}

void AudioController::RandomGold() {
    switch (services_.random.range(0, 3)) {
        case 2:
            play(coins1);
            break;
        case 1:
            play(pickUpGold2);
            break;
        case 0:
            play(pickUpGold1);
            break;
    }
}

void AudioController::RandomIventory() { play(services_.random.range(0, 2) == 0 ? inventory1 : inventory2); }

void AudioController::SwipeCard() { play(page1); }

// The strike sounds before the count is tested, so even a count of 2 or more is heard once. Traced
// from 0: strike, routine with 1, strike at 0.4 s, routine with 2, strike at 0.8 s, stop. A
// negative count adds strikes: -1 gives four.
void AudioController::ClipBlackSmith(int _checkNum) {
    play(blackSmith1);
    if (_checkNum < 2) {
        services_.routines.start(this, BlackSmithAgain(_checkNum + 1));
    }
}

// Each strike after the first comes from a new routine, so the mutual calls do not nest deeper
// with the count. The count is taken by value and lives in the coroutine's own frame, which keeps
// overlapping series apart.
platform::Routine AudioController::BlackSmithAgain(int checkNum) {
    co_await platform::WaitForSeconds(0.4);
    ClipBlackSmith(checkNum);
}

}  // namespace deepdeck
