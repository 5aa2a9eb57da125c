#pragma once

#include <string>
#include <string_view>

#include "game/rules/BattleSide.h"
#include "game/rules/Tables.h"
#include "platform/ButtonNode.h"
#include "platform/Event.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

namespace deepdeck {

class Skill;

/// The battle engine. `ReadyBattle` starts a battle against the monster the last card drew; the
/// battle then runs by itself, one turn at once and one every turn pause (0.4 seconds at 1x battle
/// speed), the hero's half-turn first and the monster's only while it lives, until a side is dead;
/// then the result card shows the outcome and its consequences are applied. Every action is a row
/// of the battle log.
///
/// The two sides' effects (`hero`, `monster`) live in memory only and are cleared (the hero's bonuses
/// reloaded from the store) at every end, so each battle starts clean.
class DataCenter {
public:
    static DataCenter* instance;

    /// Raised when a won battle's kill count earns the rewarded-ad offer, with the catalog item the
    /// offer grants; the ad offer panel subscribes. Raised right after the kill is counted, and again
    /// by ResumeOffer when a run continues with the offer unanswered.
    platform::Event<int> adOfferEarned;
    /// Raised at the end of every battle a side lost, once its result card and its consequences are
    /// in place: true when the hero lost (the kill record is filed by then). The run recap listens.
    platform::Event<bool> battleEnded;
    /// The turns the battle under way has run, or the last battle ran; set to 0 when a battle starts.
    int battleTurns = 0;
    /// Raised as each turn of a battle begins; the run recap counts the run's turns.
    platform::Event<> turnStarted;

    /// One blow of a battle: who took it and how much it was (before armor absorbed any of it).
    struct Damage {
        bool toMonster = true;
        int amount = 0;
    };
    /// Raised for every blow, right after it is applied; the battle card's damage numbers subscribe.
    platform::Event<Damage> damageDealt;
    /// Raised when a battle starts and after each half-turn, once the monster's hit points are
    /// stored; the monster's hit-point bar subscribes.
    platform::Event<> monsterHpChanged;

    explicit DataCenter(const platform::Services& services);
    /// Drops the pending turn, if any.
    ~DataCenter();
    DataCenter(const DataCenter&) = delete;
    DataCenter& operator=(const DataCenter&) = delete;

    /// Deletes the run's keys (the hero's 26 and nine of the monster's), so every stat reads its
    /// default. Keeps the kill records, the volumes and the monster's two armor keys: records and
    /// volumes outlive a run. Sets no key.
    void ResetPrefsData();

    /// A new run's in-memory battle state: no pending turn, no effects, the hero's bonuses as stored,
    /// no won result waiting for its swipe.
    void ResetBattle();
    /// Whether the store holds a battle that a side had lost when the game closed, before the
    /// battle's end had run.
    bool BattleLeftUnsettled() const;
    /// Ends such a battle now, from what the store holds: the result card, the record or the kill
    /// and everything that follows them, as the end would have 0.4 seconds after the last blow. The
    /// caller shows the second page. Does nothing when there is no such battle.
    void SettleBattle();
    /// Forgets a battle both sides survived when the game closed: it is not continued.
    void DropBattle();
    /// Files the record of such a battle lost by the hero; for a new game, which resets the run
    /// without showing the result.
    void FileUnsettledDefeat();

    /// Shows again the result card a run was closed on (its stored page): won, with the elite flag
    /// its reward needs, or lost. Its consequences were applied before the close and are not applied
    /// again; the rows of its battle log were not kept. The caller shows the second page.
    void ResumeResult(bool won, bool elite);
    /// Raises adOfferEarned again for the offer a run was closed on before the player answered it.
    void ResumeOffer();

    /// Starts a battle against the monster SelectMonster set up, and runs its first turn at once.
    void ReadyBattle();
    /// One turn while both sides live (and the wait for the next); otherwise the end of the battle.
    void Battle();
    /// The hero's half-turn; `_combo` marks its rows and skips the freeze and over-time steps.
    void PlayerAttack(bool _combo);
    /// The hero's normal attack on a hit, and the additional attack an item may grant.
    void PlayerNormalAttack(bool _combo);
    /// The monster's half-turn.
    void MonsterAttack();
    /// Appends a hero row to the battle log, with both sides' status as it stands now.
    void SkillLogGenerator(platform::Sprite _skillImg, std::string _skillName, std::string _skillDes,
                           bool _combo);
    /// Appends a monster row to the battle log (never marked as a combo).
    void MonsterSkillLogGenerator(platform::Sprite _skillImg, std::string _skillName, std::string _skillDes);

    // Scene references.
    platform::ImageNode* GreyCardImg = nullptr;
    platform::TextNode* GreyCardTitle = nullptr;
    platform::TextNode* GreyCardDes = nullptr;
    platform::Node* LoadSecondCardPanel = nullptr;
    platform::Node* SecondCardPanel = nullptr;
    platform::ImageNode* LoadSecondCardImg = nullptr;
    platform::TextNode* LoadSecondCardTitle = nullptr;
    platform::TextNode* LoadSecondCardDes = nullptr;
    platform::TextNode* PageTitle = nullptr;
    platform::TextNode* LevelUpPageTitle = nullptr;
    platform::Node* playerSkillLogUnitTemplate = nullptr;
    platform::Node* monsterSkillLogUnitTemplate = nullptr;
    /// The battle log's grid of rows (BattleLog::battleLogGrid names the same node).
    platform::GridNode* tf = nullptr;
    platform::Node* BattleLogBtn = nullptr;
    /// Greyed out while a battle runs, so the run cannot be abandoned mid-battle.
    platform::ButtonNode* ExitBtn = nullptr;
    /// The opened card's picture (the same node as PanelController::MainCardImage).
    platform::ImageNode* MainCardImage = nullptr;
    /// Raised where a battle puts a line on the info panel over every page (the defeat's, the
    /// monster's new level): the text and the panel's line, 1 or 2. The card flow's full charge,
    /// which owns the panel, subscribes; the battle sits below it.
    platform::Event<std::string, int> infoShown;

    /// The hero's effects on this battle. Its element bonuses start from the persisted ones
    /// (`IceBurf` ... `NatureBurf` of the store); the rest start at 0.
    rules::BattleSide hero;
    /// The monster's effects on this battle; all start at 0.
    rules::BattleSide monster;
    /// The skill level from which a hero's skill adds its special effect; from it on the skill box
    /// and the level-up card show "Max", and reaching it is announced.
    static constexpr int skillLevelUpLevel = rules::kEnhancedSkillLevel;
    /// True from a won battle's end until its result card is swiped away.
    bool winCheck = false;

private:
    friend class BattleRun;
    // Set while a battle runs, deleted by its end: a game closed between the killing blow and the
    // end (0.4 s later) finds it on load and ends the battle then. 1 for an ordinary monster, 2 for
    // an elite, whose flag lives in memory only.
    static constexpr std::string_view kBattleKey = "battleUnderWay";
    static constexpr int kOrdinaryBattle = 1;
    static constexpr int kEliteBattle = 2;
    /// The opened card's picture, which the battle card and the log rows show of the monster.
    platform::Sprite mainCardPicture() const;
    /// Waits the turn pause of the battle speed (0.4 seconds at 1x), then runs the next Battle().
    platform::Routine WaitForIt();
    void startWait();
    /// Zeroes the effects of both sides and reloads the hero's bonuses.
    void clearStatus();
    void endBattle();
    void paintWonCard();
    void paintWonDescription(bool elite);
    void paintLostCard();
    void fillRow(platform::Node* unitTemplate, platform::Sprite skillImg, std::string skillName,
                 std::string skillDes, bool combo);
    platform::Sprite sprite(std::string_view path) const;
    void showOnBattleCard(platform::Sprite picture);
    /// A skill's special, cast by the hero or the monster on this battle (Skill::specialCast).
    void castSpecial(rules::SkillSpecial special, bool byHero);

    const platform::Services& services_;
    // The one pending WaitForIt, or 0.
    platform::RoutineScheduler::Id waitId_ = 0;
    // The skill catalog whose specials this battle applies, and its listener there.
    Skill* skills_ = nullptr;
    std::size_t specialListener_ = 0;
};

}  // namespace deepdeck
