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

/// The game's side of the battle rules (game/rules/Rules.h): the run the battle hands to a rule. Its
/// state is the store, through Player and Monster; its hooks paint the battle's cards and log, play
/// the sounds and raise the battle's events. Made on the spot by the battle or the monster from the
/// services. What the card flow above shows of a battle (the info panel, the main card) it learns
/// through those events and bindings; the flow's own steps are SceneRun's (game/flow/SceneRun.h).
class BattleRun {
public:
    /// On the scene's battle (DataCenter::instance), or on the given one.
    explicit BattleRun(const platform::Services& services);
    BattleRun(const platform::Services& services, DataCenter& battle) : services_(services), battle_(&battle) {}
    /// On a battle, with its services.
    explicit BattleRun(DataCenter& battle);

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
    void adOffer(const rules::AdOfferNumbers& offer);
    void battleLost();

protected:
    DataCenter& battle();

    const platform::Services& services_;
    DataCenter* battle_;
    // The catalog entry monsterShown showed, for the card's stored page.
    int monsterIndex_ = 0;
};

}  // namespace deepdeck
