#pragma once

#include <initializer_list>

#include "game/rules/BattleSide.h"
#include "game/rules/Events.h"
#include "game/rules/Tables.h"
#include "platform/RandomSource.h"
#include "platform/Services.h"

namespace deepdeck {

class Player;
class Monster;
class Skill;
class DataCenter;

/// The game's side of the rules (game/rules/Rules.h): the run the controllers hand to a rule. Its
/// state is the store, through Player and Monster; its hooks paint the scene, play the sounds and
/// write the log exactly where the controllers did before the rules moved out of them. Made on the
/// spot by a controller from the services; the controllers it paints are the scene's singletons.
/// Each hook is defined beside the controller it paints (DataCenter.cpp, PanelController.cpp, ...).
class SceneRun {
public:
    /// On the scene's battle (DataCenter::instance), or on the given one.
    explicit SceneRun(const platform::Services& services);
    SceneRun(const platform::Services& services, DataCenter& battle) : services_(services), battle_(&battle) {}
    /// On a battle, with its services.
    explicit SceneRun(DataCenter& battle);

    Player& hero();
    Monster& monster();
    platform::RandomSource& random() { return services_.random; }
    const rules::BalanceTable& table() const { return rules::gameTable(); }
    rules::BattleSide& heroSide();
    rules::BattleSide& monsterSide();
    bool hasBattleBeforeMana() const;
    bool hasDoubleDamage() const;
    /// Skill specials need the skill catalog; a test of the battle alone may leave it out.
    bool specialsOn() const;

    void cue(rules::Cue cue);
    void stats(std::initializer_list<rules::Stat> stats);
    void damage(rules::Side to, int amount);
    void monsterHpChanged();
    void turnStarted();
    void battleEnded(rules::Outcome outcome);
    void row(const rules::LogRow& row);
    void skillRow(const rules::LogRow& row, const Skill& skill);
    void battleCard(rules::Picture picture);
    void battleCardSkill(const Skill& skill);
    void noHeroSkill();
    void noMonsterSkill();

    void eventStart();
    void eventDrawn(rules::CardKind) {}
    void eventShown(rules::CardKind kind, int amount);
    void scrollChosen();
    void monsterChosen();
    void eventEnd();

    int monsterCount();
    void monsterVoice(int index);
    void monsterShown(int index);
    int monsterEntryDmg(int index);
    void monsterSkillsShown();
    void monsterLevelAnnounced();

    void battleShown();
    void battleLogCleared();
    void battleUnderWay();
    void battleEnding();
    void battleWon();
    void wonShown();
    void adOffer(const rules::AdOfferSpec& offer);
    void battleLost();

    void rewardStart();
    void rewardDrawn(rules::RewardKind, bool) {}
    void rewardPanel(bool onCard);
    void itemRewarded(int index);
    void skillRewarded(int index);
    void greyRewarded(rules::RewardKind kind, int amount);
    void rewardLevelUnreachable(int level);

    void noSkillToRaise();
    void skillRaised(int skillId, int level);

    void chargeOpened();
    void chargeLine(rules::Charge charge, int y);

private:
    DataCenter& battle();
    /// The skill reward's sound and card style, before its draw.
    void rewardSkillStyle();

    const platform::Services& services_;
    DataCenter* battle_;
};

}  // namespace deepdeck
