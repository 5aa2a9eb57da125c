#pragma once

#include <string>

#include "platform/Routine.h"
#include "platform/Services.h"

namespace deepdeck {

/// The sound-effect player: one effect source and the game's sixty effect clips. Every effect is a
/// one-shot on `audioSource`, overlapping whatever already plays. Parts of the game that play a
/// clip directly write `AudioController::instance->play(AudioController::instance->zingle1)`.
class AudioController {
public:
    static AudioController* instance;

    explicit AudioController(const platform::Services& services);
    ~AudioController();
    AudioController(const AudioController&) = delete;
    AudioController& operator=(const AudioController&) = delete;

    /// Scene start: finds the effect source.
    void Start();

    /// Plays one clip slot once on the effect source.
    void play(const std::string& clip);
    /// Plays a slot of the scene's sound-effect player, if there is one:
    /// `AudioController::playSlot(&AudioController::zingle1)`.
    static void playSlot(const std::string AudioController::*slot);

    void SoundEffectVolume(float _volume);
    void RandomHelp();
    void RandomHit();
    void RandomHitMiss();
    void ClipInventory();
    void RandomGoblin();
    void RandomGold();
    void RandomIventory();
    void SwipeCard();
    /// One strike of the blacksmith now, then one every 0.4 seconds until the count reaches 2:
    /// 1 gives two strikes, 0 three, 2 or more one. Overlapping calls repeat independently.
    void ClipBlackSmith(int _checkNum);

    platform::EffectSource* audioSource = nullptr;

    // The clip slots, each holding the name its art is known by.
    std::string dragon1{"dragon1"}, dragon2{"dragon2"};
    std::string goblin1{"goblin1"}, goblin2{"goblin2"}, goblin3{"goblin3"};
    std::string inventory1{"inventory1"}, inventory2{"inventory2"};
    std::string zingle1{"zingle1"}, zingle2{"zingle2"}, zingle3{"zingle3"};
    std::string menuSelect{"menuSelect"};
    std::string pickUpGold1{"pickUpGold1"}, pickUpGold2{"pickUpGold2"};
    std::string spell1{"spell1"}, spell2{"spell2"};
    std::string trap1{"trap1"}, trap2{"trap2"};
    std::string card1{"card1"}, card2{"card2"};
    std::string potion1{"potion1"}, potion2{"potion2"}, potion11{"potion11"};
    std::string magic1{"magic1"}, magic2{"magic2"}, magic10{"magic10"};
    std::string weapon1{"weapon1"}, weapon2{"weapon2"}, weapon3{"weapon3"};
    std::string blackSmith1{"blackSmith1"};
    std::string book1{"book1"};
    std::string page1{"page1"}, page3{"page3"}, page10{"page10"};
    std::string foodEat1{"foodEat1"};
    std::string specialClick1{"specialClick1"}, specialClick5{"specialClick5"}, specialClick34{"specialClick34"};
    std::string foleyArmor1{"foleyArmor1"};
    std::string whoosh1{"whoosh1"}, whoosh3{"whoosh3"}, whoosh10{"whoosh10"};
    std::string writing4{"writing4"};
    std::string coins1{"coins1"};
    std::string objectSmall1{"objectSmall1"};
    std::string uiTight22{"uiTight22"};
    std::string comeHere{"comeHere"}, laugh{"laugh"}, whatWant{"whatWant"}, comeOver{"comeOver"};
    std::string goAway{"goAway"}, onMyWay{"onMyWay"}, lookOverThere{"lookOverThere"}, onIt{"onIt"};
    std::string helpMe{"helpMe"}, leave{"leave"};
    std::string manAttack1{"manAttack1"}, manAttack2{"manAttack2"}, manAttack3{"manAttack3"}, manAttack4{"manAttack4"};
    std::string hit1{"hit1"};

private:
    platform::Routine BlackSmithAgain(int checkNum);

    const platform::Services& services_;
};

}  // namespace deepdeck
