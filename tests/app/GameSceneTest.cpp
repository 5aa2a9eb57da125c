/*
 * Builds a GameScene on test services and checks what it leaves in the static instance pointers of
 * the catalogs, the player and the battle data. The constructor sets the pointers, start() then
 * fills the hero's lists, and destroying the scene clears the pointers again. The tests reach the
 * game only through these pointers, so each first scene sits in its own block and is gone before
 * another is built.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "game/battle/DataCenter.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/state/Player.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

bool allRegistered() {
    return LanguageManager::instance && Skill::instance && Item::instance && Player::instance &&
           DataCenter::instance;
}

// Not the negation of allRegistered(): with only some of the pointers set, both return false.
bool noneRegistered() {
    return !LanguageManager::instance && !Skill::instance && !Item::instance && !Player::instance &&
           !DataCenter::instance;
}

TEST(GameScene, CreationRegistersEveryControllerAndStartFillsTheLists) {
    test::TestServices ts;
    ASSERT_TRUE(noneRegistered());
    {
        GameScene scene(ts.services, test::sceneFile());
        EXPECT_TRUE(allRegistered());
        // Phase 1 builds the catalogs; the hero's lists wait for phase 2.
        EXPECT_EQ(Skill::instance->skillList.size(), 15u);
        EXPECT_EQ(Item::instance->itemList.size(), 13u);
        EXPECT_TRUE(Player::instance->playerSkillIdList.empty());
        EXPECT_TRUE(Player::instance->playerSkillList.empty());

        scene.start();
        EXPECT_EQ(Player::instance->playerSkillIdList, (std::vector<int>{1, 5}));
        EXPECT_EQ(Player::instance->playerSkillList.size(), 2u);
        EXPECT_EQ(Player::instance->playerItemList.size(), 1u);
        EXPECT_EQ(Player::instance->upgradeSkillLevelList, (std::vector<int>{1, 1}));
    }
    // The block has ended the scene while its services still live, so the cleared pointers are the
    // scene's own doing.
    EXPECT_TRUE(noneRegistered());
}

TEST(GameScene, ScenesOnFreshServicesShareNothing) {
    {
        test::TestServices ts;
        GameScene scene(ts.services, test::sceneFile());
        scene.start();
        Player::instance->addSkill(11);
        Player::instance->addItem(8);
        Player::instance->gold(5);
    }
    test::TestServices ts;
    GameScene scene(ts.services, test::sceneFile());
    scene.start();
    EXPECT_EQ(Player::instance->playerSkillIdList, (std::vector<int>{1, 5}));
    EXPECT_EQ(Player::instance->playerItemIdList, (std::vector<int>{1}));
    EXPECT_EQ(Player::instance->gold(), 1);
    EXPECT_FALSE(ts.store.hasKey("DoubleDamage"));
}

TEST(GameScene, ARestartInAnotherLanguageRenamesTheSameOwnedSkills) {
    test::TestServices ts;
    {
        GameScene scene(ts.services, test::sceneFile());
        scene.start();
        Player::instance->addSkill(13);
        EXPECT_EQ(Player::instance->playerSkillList.back()->skillName, "Black Hole");
    }
    // The same ts serves both scenes, so skill 13 carries over: 1 and 5 from the start plus 13
    // make three.
    GameScene scene(ts.servicesIn(platform::Language::korean), test::sceneFile());
    scene.start();
    ASSERT_EQ(Player::instance->playerSkillList.size(), 3u);
    EXPECT_EQ(Player::instance->playerSkillList.back()->skillName, "블랙홀");
    // Compares the entries themselves, not their names: the hero's list must refer to the new
    // catalog's own skill.
    EXPECT_EQ(Player::instance->playerSkillList.back(), Skill::instance->findSkill(13));
}

}  // namespace
}  // namespace deepdeck
