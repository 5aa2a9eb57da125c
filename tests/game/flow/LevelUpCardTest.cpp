/*
 * Plays level-ups of the hero's skills on the second page: a scripted draw picks a position in the
 * owned list, LevelUpCardActive() raises that skill and fills the card, and the step to level 5
 * also opens the info panel that GoldFullCharge owns. The tests read the level from the player,
 * the card's labels by node path, and the announcements from the sounds played.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/flow/FlowScene.h"

namespace deepdeck {
namespace {

using test::FlowScene;

// The second page with the level-up card, as a swiped scroll opens it.
struct LevelUpScene : FlowScene {
    explicit LevelUpScene(platform::Language language = platform::Language::english) : FlowScene(language) {
        newGame();
        // The pages are switched by hand instead of by a swipe, so no card has to be opened and no
        // draws scripted for it.
        pc().MainPagePanel->setShown(false);
        pc().BackCard->setShown(false);
        pc().SecondPagePanel->setShown(true);
        pc().LevelUpCardPanel->setShown(true);
        ts().effects.takeRecent();
    }
    // One level-up of the hero's skill at this position of the owned list.
    void raise(int position) {
        // The draw must be queued before the call that uses it. A new hero owns skills 1 and 5, so
        // position 0 is FireBall and position 1 is Heal.
        draws({position});
        levelUp().LevelUpCardActive();
    }
    int infoPanelsOpened() {
        int n = 0;
        // Opening the info panel plays this clip, so counting it over all sounds played gives a
        // running total, not the number since the last call.
        for (const std::string& clip : ts().effects.played()) {
            n += clip == "trap2" ? 1 : 0;
        }
        return n;
    }
};

TEST(LevelUpCard, ANewHerosSkillGoesToLevelTwo) {
    LevelUpScene f;
    f.raise(0);
    // GetSkillLevel() takes a skill id, whereas raise() takes a list position.
    EXPECT_EQ(f.player().GetSkillLevel(1), 2);
    EXPECT_EQ(f.player().GetSkillLevel(5), 1);
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardTitle"), "FireBall");
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardLevel"), "2");
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardValue"), "2");
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardProperty"), "Fire");
    // rfind() with start 0 returns 0 only if the text begins with this prefix; the rest of the
    // description is left open.
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardDes").rfind("[ Lv5 Enhanced skill ]", 0), 0u);
    EXPECT_EQ(f.levelUp().LevelUpCardImg->sprite().path(), "SpellBook/SpellBookPreface_18");
    EXPECT_EQ(f.text("SecondPagePanel/PageTitle"), "");
    EXPECT_EQ(f.text("SecondPagePanel/LevelUpPageTitle"), "LEVEL UP");
    EXPECT_EQ(f.ts().effects.takeRecent(), std::vector<std::string>{"page10"});
    EXPECT_FALSE(f.gold().GoldChargePanel->shown());
    f.expectScriptUsed();
}

TEST(LevelUpCard, TheLevelUpToFiveShowsMaxAndIsAnnouncedOnce) {
    LevelUpScene f;
    const std::vector<std::string> shown{"2", "3", "4", "Max", "Max", "Max"};
    // Running totals: the skill starts at level 1, so the fourth level-up reaches 5 and is
    // announced, and the fifth and sixth add nothing.
    const std::vector<int> announced{0, 0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        f.raise(1);  // always Heal
        EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardLevel"), shown[i]) << "level-up " << i + 1;
        EXPECT_EQ(f.infoPanelsOpened(), announced[i]) << "level-up " << i + 1;
        // The info panel closes itself between the level-ups.
        f.wait(2);
    }
    // The stored level keeps rising past the "Max" the card shows.
    EXPECT_EQ(f.player().GetSkillLevel(5), 7);
    EXPECT_EQ(f.player().GetSkillLevel(1), 1);
    f.expectScriptUsed();
}

TEST(LevelUpCard, TheAnnouncementIsInTheDeviceLanguage) {
    for (auto [language, text] : {std::pair{platform::Language::korean, "[ 스킬 강화 완료 ]"},
                                  std::pair{platform::Language::english, "[ Enhanced ]"}}) {
        LevelUpScene f(language);
        // Four level-ups take the skill from 1 to 5. No frames run afterwards, so the panel is
        // still open for the checks.
        for (int i = 0; i < 4; ++i) {
            f.raise(0);
        }
        EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardLevel"), "Max");
        EXPECT_TRUE(f.gold().GoldChargePanel->shown());
        EXPECT_EQ(f.gold().infoText->text(), text);
        // Mode 0: the title line only.
        EXPECT_FALSE(f.gold().FirstInfoPanel->shown());
        EXPECT_FALSE(f.gold().SecondInfoPanel->shown());
        f.expectScriptUsed();
    }
}

TEST(LevelUpCard, AHeroWithOnlyEnhancedSkillsStillGetsACard) {
    LevelUpScene f;
    // Each entry is a skill id, a "u" and its level, so Heal starts at 5 and one level-up makes it
    // 6.
    f.player().playerUpgradeSkillId("1u9.5u5");
    f.player().playerDataReset();
    f.raise(1);
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardTitle"), "Heal");
    EXPECT_EQ(f.text("LevelUpCardPanel/LevelUpCardLevel"), "Max");
    EXPECT_EQ(f.player().GetSkillLevel(5), 6);
    // The announcement belongs to the step from 4 to 5; a skill already at 5 rises silently.
    EXPECT_EQ(f.infoPanelsOpened(), 0);
    f.expectScriptUsed();
}

TEST(LevelUpCard, AHeroWhoseStoredSkillsAreUnreadableGetsALogLineAndNoLevelUp) {
    LevelUpScene f;
    f.player().playerSkillIdList.clear();
    const std::string upgrades = f.player().playerUpgradeSkillId();
    // Called directly rather than through raise(), since an empty list offers no position to draw.
    f.levelUp().LevelUpCardActive();
    EXPECT_EQ(f.player().playerUpgradeSkillId(), upgrades);
    EXPECT_EQ(f.ts().logLinesWith("owns no skill").size(), 1u);
}

}  // namespace
}  // namespace deepdeck
