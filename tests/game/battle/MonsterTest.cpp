#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/battle/Monster.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/PanelController.h"
#include "game/state/Player.h"
#include "platform/ImageNode.h"
#include "support/BattleFixture.h"
#include "support/BattleScene.h"

namespace deepdeck {
namespace {

using test::BattleScene;

// Keeps the order of the list, so comparisons also check the order in which skills were added or
// picked. The pointers must not be null.
std::vector<int> idsOf(const std::vector<const Skill*>& skills) {
    std::vector<int> ids;
    for (const Skill* skill : skills) {
        ids.push_back(skill->skillId);
    }
    return ids;
}

class MonsterTest : public test::BattleFixture {};

TEST_F(MonsterTest, StatsLiveInTheStoreAndHitPointsAndManaDefaultToTheirMaximum) {
    store.setInt("monsterMaxHp", 9);
    store.setInt("monsterMaxMp", 2);
    // Neither current value has been stored yet, so both getters fall back to the maximum set
    // above.
    EXPECT_EQ(monster.monsterHp(), 9);
    EXPECT_EQ(monster.monsterMp(), 2);
    monster.monsterHp(4);
    EXPECT_EQ(store.getInt("monsterHp"), 4);
    // The two keys the game never writes are never written by it either.
    monster.addMonsterArmor(5);
    // Both adds go past their limits, 3 armor and a ratio of 30, which come from defaults because
    // no key holds them.
    monster.addHitRatio(50);
    EXPECT_FALSE(store.hasKey("monsterMaxArmor"));
    EXPECT_FALSE(store.hasKey("monsterMaxHitRatio"));
}

struct DamageCase {
    int armor, hp, damage;
    int armorAfter, hpAfter;
};

class MonsterDamage : public MonsterTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(MonsterDamage, ArmorAbsorbsFirstAndTheRestComesOffHitPointsFlooredAtZero) {
    const DamageCase c = GetParam();
    monster.monsterArmor(c.armor);
    monster.monsterHp(c.hp);
    monster.subMonsterArmorHp(c.damage);
    // The default of -1 tells a missing key apart from a stored 0, which several cases expect.
    EXPECT_EQ(store.getInt("monsterArmor", -1), c.armorAfter);
    EXPECT_EQ(store.getInt("monsterHp", -1), c.hpAfter);
}

// With 2 armor, 6 hit points and 3 damage, the armor absorbs 2 and the last point leaves 5 hit
// points. With no armor, 9 damage against 4 hit points stops at 0.
INSTANTIATE_TEST_SUITE_P(Cases, MonsterDamage,
                         ::testing::Values(DamageCase{0, 6, 1, 0, 5}, DamageCase{3, 6, 2, 1, 6},
                                           DamageCase{2, 6, 3, 0, 5}, DamageCase{0, 4, 9, 0, 0},
                                           DamageCase{1, 1, 1, 0, 1}));

TEST_F(MonsterTest, AddsCapAtTheirMaximumAndSubsFloorAtZero) {
    monster.addMonsterMp(5);  // the maximum is 0 until monster level 2
    EXPECT_EQ(store.getInt("monsterMp", -1), 0);
    monster.addMonsterArmor(2);
    monster.addMonsterArmor(2);
    EXPECT_EQ(monster.monsterArmor(), 3);
    monster.monsterHitRatio(29);
    // 29 + 2 would be 31 and is held at 30.
    monster.addHitRatio(2);
    EXPECT_EQ(monster.monsterHitRatio(), 30);
    monster.subHitRatio(40);
    EXPECT_EQ(monster.monsterHitRatio(), 0);
    monster.monsterHp(3);
    monster.addMonsterHp(10);
    EXPECT_EQ(monster.monsterHp(), 6);
    monster.subMonsterMp(3);
    EXPECT_EQ(monster.monsterMp(), 0);
}

TEST_F(MonsterTest, AddSkillAppendsAnUnknownSkillOnceToTheStringAndBothLists) {
    monster.addSkill(11);
    EXPECT_EQ(monster.monsterSkillId(), "1.2.3.4.5.11");
    monster.addSkill(12);
    // The second add of 12 must change nothing in the stored string, the id list or the skill
    // list, which have to stay in step.
    monster.addSkill(12);
    EXPECT_EQ(store.getString("monsterSkillId"), "1.2.3.4.5.11.12");
    EXPECT_EQ(monster.monsterSkillIdList, (std::vector<int>{1, 2, 3, 4, 5, 11, 12}));
    EXPECT_EQ(idsOf(monster.monsterSkillList), (std::vector<int>{1, 2, 3, 4, 5, 11, 12}));
    // Records of the catalog, not copies.
    EXPECT_EQ(monster.monsterSkillList.back(), Skill::instance->findSkill(12));
}

TEST_F(MonsterTest, AStoredIdWithoutASkillIsKeptAsAnIdAndAMalformedPieceIsSkippedAndLogged) {
    store.setString("monsterSkillId", "1.99.x.2");
    monster.monsterDataReset();
    // 99 has no skill in the catalog, so it stays in the id list but not in the skill list. The
    // two lists can therefore differ in length, and an index into one is not valid for the other.
    EXPECT_EQ(monster.monsterSkillIdList, (std::vector<int>{1, 99, 2}));
    EXPECT_EQ(idsOf(monster.monsterSkillList), (std::vector<int>{1, 2}));
    EXPECT_EQ(store.getString("monsterSkillId"), "1.99.x.2");
    EXPECT_EQ(b.ts.logLinesWith("monsterSkillId").size(), 1u);
}

struct Progress {
    int kills, level, maxHp, maxMp, hitRatio;
    std::vector<int> skills;
};

TEST_F(MonsterTest, TheLevelRisesEveryTenthKillAlongTheProgressionTable) {
    const std::vector<int> five{1, 2, 3, 4, 5};
    const std::vector<int> seven{1, 2, 3, 4, 5, 11, 12};
    const std::vector<int> ten{1, 2, 3, 4, 5, 11, 12, 13, 14, 15};
    const std::vector<int> fourteen{1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 21, 22, 23, 24};
    const std::vector<int> all{1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25};
    // The rows fit these rules: maximum hit points are level + 4, maximum mana is half the level
    // rounded down, and the hit ratio is 2 * level + 5 capped at 30. At level 13 that gives 17, 6
    // and 30 instead of 31. Level 2 keeps the starting 6 hit points.
    const std::vector<Progress> table{
        {10, 2, 6, 1, 9, five},      {20, 3, 7, 1, 11, seven}, {30, 4, 8, 2, 13, ten},
        {40, 5, 9, 2, 15, fourteen}, {50, 6, 10, 3, 17, all},  {60, 7, 11, 3, 19, all},
        {120, 13, 17, 6, 30, all},
    };
    Player& hero = *Player::instance;
    std::size_t next = 0;
    // Each kill is stepped through, because a level-up looks only at the current count and raises
    // the level by one; jumping straight to 120 would not climb the table.
    for (int kills = 1; kills <= 120; ++kills) {
        hero.killCount(kills);
        monster.monsterLevelUp();
        if (next < table.size() && table[next].kills == kills) {
            const Progress& row = table[next++];
            SCOPED_TRACE("after kill " + std::to_string(kills));
            // Read with the defaults: a stat that never changed still has no key.
            EXPECT_EQ(monster.monsterLevel(), row.level);
            EXPECT_EQ(monster.monsterMaxHp(), row.maxHp);
            EXPECT_EQ(monster.monsterMaxMp(), row.maxMp);
            EXPECT_EQ(monster.monsterHitRatio(), row.hitRatio);
            EXPECT_EQ(monster.monsterSkillIdList, row.skills);
            EXPECT_EQ(idsOf(monster.monsterSkillList), row.skills);
        }
    }
    // Proves that every row was reached; a row the loop passed over would otherwise go unchecked.
    EXPECT_EQ(next, table.size());
    EXPECT_EQ(monster.monsterSkillId(), "1.2.3.4.5.11.12.13.14.15.21.22.23.24.25");
}

TEST_F(MonsterTest, ALevelUpAnnouncesItselfAndOtherKillCountsChangeNothing) {
    Player::instance->killCount(15);
    monster.monsterLevelUp();
    // A kill count of 15 is no multiple of ten, so not even the keys may be created.
    EXPECT_FALSE(store.hasKey("monsterLevel"));
    EXPECT_FALSE(store.hasKey("monsterMaxHp"));
    EXPECT_FALSE(GoldFullCharge::instance->GoldChargePanel->shown());

    Player::instance->killCount(10);
    monster.monsterLevelUp();
    EXPECT_EQ(monster.monsterLevel(), 2);
    EXPECT_TRUE(GoldFullCharge::instance->GoldChargePanel->shown());
    EXPECT_EQ(GoldFullCharge::instance->infoText->text(), "[ Monster Level Up ]");
    EXPECT_EQ(GoldFullCharge::instance->FirstInfoText->text(), "Monster Level : 2");
}

TEST_F(MonsterTest, AMonsterCardShowsTheEntryAtFullHitPointsAndPlaysItsVoice) {
    store.setInt("monsterMaxHp", 8);
    // The 2 hit points and 4 damage stand for what an earlier monster left behind. Drawing a card
    // must replace them with the maximum of 8 and a damage of 1.
    store.setInt("monsterHp", 2);
    store.setInt("monsterDmg", 4);
    b.drawMonster(0, {3});
    const PanelController& card = *PanelController::instance;
    EXPECT_EQ(card.CardTitle->text(), "Red Dragon");
    EXPECT_EQ(card.CardLevel->text(), "1");
    EXPECT_EQ(card.BossDes->text(), "");
    EXPECT_EQ(card.CardDes->text(), "");
    EXPECT_EQ(card.CardValue->text(), "1");
    EXPECT_EQ(card.CardHp->text(), "8");
    EXPECT_EQ(card.MainCardImage->sprite().path(), "SIMPLE Avatars Icons/512X512/Dragon_1");
    EXPECT_TRUE(card.CardDmgBg->shown());
    EXPECT_TRUE(card.CardHpBg->shown());
    EXPECT_EQ(store.getInt("monsterHp"), 8);
    EXPECT_EQ(store.getInt("monsterDmg"), 1);
    EXPECT_EQ(b.ts.effects.played(), std::vector<std::string>{"dragon2"});
    EXPECT_FALSE(monster.BossMonster);
}

TEST_F(MonsterTest, EntriesWithoutAVoiceOfTheirOwnUseTheGoblinChooser) {
    // The voice draw sits between the entry and the pick and counts from 0, so 2 gives goblin3. An
    // entry with its own voice, such as Red Dragon, takes no such draw.
    b.draws({16, 2, 0});  // Giant Spider, goblin3, the first known skill
    // SelectMonster is called directly here instead of through drawMonster, so the queued draws
    // are flushed by hand first.
    b.flush();
    monster.SelectMonster();
    EXPECT_EQ(PanelController::instance->CardTitle->text(), "Giant Spider");
    EXPECT_EQ(b.ts.effects.played(), std::vector<std::string>{"goblin3"});
}

TEST(MonsterCatalog, NamesFollowTheDeviceLanguage) {
    BattleScene korean(platform::Language::korean);
    const Monster& monster = *Monster::instance;
    ASSERT_EQ(monster.monsterList.size(), 24u);
    EXPECT_EQ(monster.monsterList.front().monsterText, "레드드래곤");
    EXPECT_EQ(monster.monsterList.back().monsterText, "지옥요새 마법사");
    EXPECT_EQ(monster.monsterList.back().monsterImg.path(), "SIMPLE Avatars Icons/512X512/Wizard");
    // A catalog picture that could not be found would have left a log line.
    EXPECT_EQ(korean.ts.logLinesWith("no sprite"), std::vector<std::string>{});
}

TEST_F(MonsterTest, ACardDrawnBeforeTheCatalogExistsBuildsItAndSaysSo) {
    // Puts the monster back to the state before its catalog was built; drawing must then fill it
    // and log that once.
    monster.monsterList.clear();
    b.drawMonster(1);
    EXPECT_EQ(monster.monsterList.size(), 24u);
    EXPECT_EQ(PanelController::instance->CardTitle->text(), "Green Dragon");
    EXPECT_EQ(b.ts.logLinesWith("before the catalog was built").size(), 1u);
}

TEST_F(MonsterTest, TheNewGameRebuildDoesNotDoubleTheCatalog) {
    // The scene has already built the lists once, so a rebuild that appended instead of starting
    // over would give 48 entries.
    monster.monsterDataReset();
    EXPECT_EQ(monster.monsterList.size(), 24u);
    EXPECT_EQ(monster.monsterSkillIdList, (std::vector<int>{1, 2, 3, 4, 5}));
}

struct EliteCase {
    int level;
    std::vector<int> eliteDraws;
    bool elite;
};

class EliteRule : public MonsterTest, public ::testing::WithParamInterface<EliteCase> {};

TEST_P(EliteRule, FromLevelTwoTwoSixesMakeAnElite) {
    const EliteCase c = GetParam();
    store.setInt("monsterLevel", c.level);
    // Two known skills are enough at both levels: the level 3 case would take three skills, but
    // the pick ends once both are taken.
    store.setString("monsterSkillId", "1.2");
    monster.monsterDataReset();
    b.ts.random.push(0);  // Red Dragon
    for (int v : c.eliteDraws) {
        b.ts.random.push(v);
    }
    // The picks follow the elite draws. If the elite rule took more or fewer than two values,
    // these would be read in the wrong place.
    for (int pick : {0, 1}) {
        b.ts.random.push(pick);
    }
    monster.SelectMonster();
    EXPECT_EQ(monster.BossMonster, c.elite);
    const PanelController& card = *PanelController::instance;
    EXPECT_EQ(card.BossDes->text(), c.elite ? "Elite - Enhanced Skills" : "");
    if (c.elite) {
        EXPECT_EQ(card.CardTitle->color(), (platform::Color{233, 255, 0, 255}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EliteRule,
                         ::testing::Values(EliteCase{2, {6, 6}, true}, EliteCase{2, {6, 5}, false},
                                           EliteCase{2, {5, 6}, false}, EliteCase{3, {6, 6}, true}));

TEST_F(MonsterTest, ALevelOneMonsterIsNeverAnEliteAndFightsWithOneSkill) {
    // No elite draws at level 1: the second draw is already the pick.
    b.drawMonster(0, {4});
    EXPECT_FALSE(monster.BossMonster);
    EXPECT_EQ(idsOf(monster.monsterPickSkillList), std::vector<int>{5});
}

TEST_F(MonsterTest, FightingSkillsAreDrawnAfreshPerCardWithoutRepeatsAndShownOnTheCard) {
    store.setInt("monsterLevel", 3);
    store.setString("monsterSkillId", "1.2.3.4.5.11.12");
    monster.monsterDataReset();
    // The last argument holds the elite draws, the middle one the picks as indexes into the seven
    // known skills. Index 6 gives skill 12, the second 6 is a repeat and is drawn again, 0 gives
    // 1, another 6 is passed over, and 2 gives 3.
    b.drawMonster(0, {6, 6, 0, 6, 2}, {1, 1});
    EXPECT_EQ(idsOf(monster.monsterPickSkillList), (std::vector<int>{12, 1, 3}));

    const platform::GridNode& grid = *PanelController::instance->CardSkillGrid;
    EXPECT_TRUE(grid.shown());
    ASSERT_EQ(grid.childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* icon = dynamic_cast<const platform::ImageNode*>(grid.child(i));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->sprite(), monster.monsterPickSkillList[i]->skillImg);
    }

    b.drawMonster(0, {1, 1, 4, 1, 5}, {1, 1});
    EXPECT_EQ(idsOf(monster.monsterPickSkillList), (std::vector<int>{2, 5, 11}));
    // Three and not six: the icons of the previous card are gone before the new ones are added.
    EXPECT_EQ(grid.childCount(), 3u);
}

TEST_F(MonsterTest, FromLevelSixteenThePickEndsWithEverySkillTheMonsterKnows) {
    // One skill is picked per level, but only 15 are known, so a pick that insisted on 16
    // different ones would go on without end.
    store.setInt("monsterLevel", 16);
    store.setString("monsterSkillId", "1.2.3.4.5.11.12.13.14.15.21.22.23.24.25");
    monster.monsterDataReset();
    b.ts.random.push(0);
    // These two are the elite draws; two ones make an ordinary monster.
    b.ts.random.push(1);
    b.ts.random.push(1);
    // The picks come from the seeded source: the pick must end however long it takes.
    monster.SelectMonster();
    const std::vector<int> picked = idsOf(monster.monsterPickSkillList);
    EXPECT_EQ(picked.size(), 15u);
    EXPECT_EQ(std::set<int>(picked.begin(), picked.end()).size(), 15u);
    EXPECT_EQ(PanelController::instance->CardSkillGrid->childCount(), 15u);
}

TEST_F(MonsterTest, StoredSkillListsTheGameNeverWritesStillEndThePick) {
    // Duplicates count once; a list without a catalog skill gives no fighting skill at all.
    store.setInt("monsterLevel", 3);
    store.setString("monsterSkillId", "4.4.5");
    monster.monsterDataReset();
    // Indexes count the stored duplicates: 0 and 1 both mean skill 4, and 2 means skill 5. Level 3
    // would allow three skills, but the pick ends with the two different ones.
    b.drawMonster(0, {0, 1, 2}, {1, 1});
    EXPECT_EQ(idsOf(monster.monsterPickSkillList), (std::vector<int>{4, 5}));

    store.setString("monsterSkillId", "98.99");
    monster.monsterDataReset();
    // No pick draws are queued because there is nothing to choose from; the icons of the card
    // before must still be cleared.
    b.drawMonster(0, {}, {1, 1});
    EXPECT_TRUE(monster.monsterPickSkillList.empty());
    EXPECT_EQ(PanelController::instance->CardSkillGrid->childCount(), 0u);
}

}  // namespace
}  // namespace deepdeck
