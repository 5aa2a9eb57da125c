// The battle's hooks that only a screen listens to (a blow's number, the monster's hit-point bar, the
// turn count, the end): called where the blow, the half-turn and the end happen, with their values,
// whatever the dice do. Checked on whole battles of the rules core, against the log rows it writes.

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/rules/Rules.h"
#include "game/rules/RunState.h"
#include "game/rules/Tables.h"
#include "platform/RandomSource.h"

namespace deepdeck::rules {
namespace {

// What a blow left its taker with: hit points and armor.
struct Standing {
    int hp = 0;
    int armor = 0;
    bool operator==(const Standing&) const = default;
};

struct AnnouncedBlow {
    Side taker = Side::monster;
    int amount = 0;
    Standing after;
};

// A run of one battle at a time that checks each hook as it is called. Every failure names the
// battle's seed through the caller's SCOPED_TRACE.
class CheckingRun {
public:
    CheckingRun(std::uint64_t seed, const BalanceTable& table)
        : hero_(table), monster_(table), random_(seed), table_(table) {}

    HeroState& hero() { return hero_; }
    MonsterState& monster() { return monster_; }
    platform::SeededRandom& random() { return random_; }
    const BalanceTable& table() const { return table_; }
    BattleSide& heroSide() { return heroSide_; }
    BattleSide& monsterSide() { return monsterSide_; }
    bool hasBattleBeforeMana() const { return hero_.hasBattleBeforeMana(); }
    bool hasDoubleDamage() const { return hero_.hasDoubleDamage(); }
    bool specialsOn() const { return true; }

    void damage(Side taker, int amount) {
        EXPECT_FALSE(ended_) << "a blow after the battle's end";
        blows_.push_back({taker, amount, standing(taker)});
    }
    void monsterHpChanged() {
        EXPECT_FALSE(ended_);
        shownHp_ = monster_.monsterHp();
    }
    void turnStarted() {
        EXPECT_FALSE(ended_);
        expectBarUpToDate("a turn starts");
        ++turns;
    }
    void battleEnded(Outcome outcome) {
        EXPECT_FALSE(ended_) << "the end raised twice";
        ended_ = true;
        endedWith = outcome;
        EXPECT_TRUE(blows_.empty()) << "a blow without its row";
        expectBarUpToDate("the battle ends");
        // Raised once the end's consequences are in place.
        if (outcome == Outcome::lost) {
            EXPECT_TRUE(lostShown_);
            EXPECT_FALSE(monster_.BossMonster) << "the elite flag is cleared before the end is raised";
        } else {
            EXPECT_TRUE(wonShown_);
            EXPECT_EQ(hero_.killCount(), killsBefore_ + 1) << "the kill is counted before the end is raised";
        }
    }

    void row(const LogRow& r) {
        checkRow(r, r.kind == RowKind::attack || r.kind == RowKind::again || r.kind == RowKind::fireTick);
    }
    void skillRow(const LogRow& r, const SkillNumbers& skill) {
        checkRow(r, r.kind == RowKind::cast && skill.skillType != SkillType::heal);
    }

    void cue(Cue) {}
    void stats(std::initializer_list<Stat>) {}
    void battleCard(Picture) {}
    void battleCardSkill(const SkillNumbers&) {}
    void noHeroSkill() {}
    void noMonsterSkill() {}
    void battleShown() {}
    void battleLogCleared() {}
    void battleUnderWay() {}
    void battleEnding() { EXPECT_FALSE(ended_); }
    void battleWon() { wonShown_ = true; }
    void wonShown() {}
    void adOffer(const AdOfferNumbers&) {}
    void battleLost() { lostShown_ = true; }
    void monsterLevelAnnounced() { EXPECT_FALSE(ended_); }

    /// Ready for the next battle: the monster back at full hit points and mana, nothing seen yet.
    void nextBattle(bool elite) {
        monster_.monsterHp(monster_.monsterMaxHp());
        monster_.monsterMp(monster_.monsterMaxMp());
        monster_.BossMonster = elite;
        killsBefore_ = hero_.killCount();
        shownHp_.reset();
        ended_ = lostShown_ = wonShown_ = false;
        endedWith.reset();
        turns = 0;
    }

    int turns = 0;
    std::optional<Outcome> endedWith;
    /// Every (taker, row kind) a blow was seen for, so the caller knows the dice reached each.
    std::vector<std::pair<Side, RowKind>> blowKinds;

private:
    Standing standing(Side who) {
        return who == Side::hero ? Standing{hero_.playerHp(), hero_.playerArmor()}
                                 : Standing{monster_.monsterHp(), monster_.monsterArmor()};
    }

    void expectBarUpToDate(const char* when) {
        ASSERT_TRUE(shownHp_.has_value()) << when << " before the bar was ever told";
        EXPECT_EQ(*shownHp_, monster_.monsterHp()) << when << " with the bar behind the monster's hit points";
    }

    // A blow's row follows exactly one blow of its value to the other side, raised once the blow was
    // applied; any other row follows none.
    void checkRow(const LogRow& r, bool isBlow) {
        const Side taker = r.side == Side::hero ? Side::monster : Side::hero;
        if (isBlow) {
            if (blows_.size() == 1) {
                EXPECT_EQ(blows_[0].taker, taker);
                EXPECT_EQ(blows_[0].amount, r.value);
                EXPECT_EQ(blows_[0].after, standing(taker)) << "the blow was announced before it landed";
                blowKinds.emplace_back(taker, r.kind);
            } else {
                ADD_FAILURE() << blows_.size() << " blows announced for one row of kind "
                              << static_cast<int>(r.kind);
            }
        } else {
            EXPECT_TRUE(blows_.empty()) << "a blow announced for a row of kind " << static_cast<int>(r.kind);
        }
        blows_.clear();
    }

    HeroState hero_;
    MonsterState monster_;
    platform::SeededRandom random_;
    const BalanceTable& table_;
    BattleSide heroSide_;
    BattleSide monsterSide_;
    std::vector<AnnouncedBlow> blows_;
    std::optional<int> shownHp_;
    bool ended_ = false;
    bool lostShown_ = false;
    bool wonShown_ = false;
    int killsBefore_ = 0;
};

// Both sides know every skill, the hero's enhanced, and the hero owns the additional attack, so the
// ticks, the casts, the specials and the extra blow all come up; the monster's specials need an
// elite, which every other battle is.
TEST(BattleHooks, BlowsTheBarTheTurnsAndTheEndFollowTheBattleAsItRuns) {
    const BalanceTable& table = builtInTable();
    std::vector<std::pair<Side, RowKind>> seen;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CheckingRun r(seed, table);
        HeroState& hero = r.hero();
        MonsterState& monster = r.monster();
        for (const SkillNumbers& skill : table.skills) {
            hero.addSkill(skill.skillId);
            for (int level = 1; level < kEnhancedSkillLevel; ++level) {
                hero.addUpgradeSkill(skill.skillId);
            }
            monster.addSkill(skill.skillId);
        }
        hero.addItem(8);  // the additional attack
        hero.playerMaxHp(40);
        hero.playerHp(40);
        monster.monsterMaxHp(12 + static_cast<int>(seed % 7));
        monster.monsterLevel(3);
        monster.monsterPickSkillList = monster.monsterSkillList;

        // Battles until the hero falls (or a bound on long luck).
        for (int battle = 0; battle < 30 && hero.playerHp() >= 1; ++battle) {
            r.nextBattle(battle % 2 == 1);
            int calls = 0;
            Outcome outcome = ReadyBattle(r);
            ++calls;
            while (outcome == Outcome::none && calls < 10000) {
                outcome = Battle(r);
                ++calls;
            }
            ASSERT_NE(outcome, Outcome::none) << "a battle that never ended";
            EXPECT_EQ(r.endedWith, outcome) << "battle " << battle;
            // Every call but the last ran a turn.
            EXPECT_EQ(r.turns, calls - 1) << "battle " << battle;
        }
        seen.insert(seen.end(), r.blowKinds.begin(), r.blowKinds.end());
    }
    const std::vector<std::pair<Side, RowKind>> expected{
        {Side::monster, RowKind::attack}, {Side::monster, RowKind::again}, {Side::monster, RowKind::fireTick},
        {Side::monster, RowKind::cast},   {Side::hero, RowKind::attack},   {Side::hero, RowKind::fireTick},
        {Side::hero, RowKind::cast}};
    for (const auto& kind : expected) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), kind), seen.end())
            << "no blow of kind " << static_cast<int>(kind.second) << " to side "
            << static_cast<int>(kind.first) << ": the battles no longer reach every blow";
    }
}

}  // namespace
}  // namespace deepdeck::rules
