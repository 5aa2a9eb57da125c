/*
 * Starts the whole game scene on a prepared preference store, presses the title page's buttons and
 * checks the visible pages, the hero's state, the store and the sounds. Stored values have to be
 * in place before the scene starts, so most tests go through a helper that fills the store first;
 * the fresh-device test uses FlowScene with an empty one. Results are read back through node paths
 * and through the global Player and Monster instances, so one scene lives at a time, even in the
 * table test, where each pass builds and destroys its own.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "game/battle/Monster.h"
#include "game/flow/FlowScene.h"
#include "game/flow/IntroPage.h"
#include "game/state/Player.h"
#include "platform/ButtonNode.h"
#include "platform/SliderNode.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

using test::FlowScene;
using Screens = std::vector<std::string>;

// A scene started on a store prepared beforehand, as on a device that has been played on.
struct StartedOn {
    // The store is filled after the scene object is built but before start(), because the stored
    // volumes and the load button's state are expected to be in effect as soon as start() returns.
    explicit StartedOn(const std::function<void(platform::PreferenceStore&)>& prepare) {
        prepare(ts.store);
        scene.start();
    }
    // The name must be that of a button directly under IntroPagePanel; the lookup result is
    // dereferenced without a check.
    platform::ButtonNode& button(const char* name) {
        return *scene.scene().findAs<platform::ButtonNode>(std::string("IntroPagePanel/") + name);
    }
    // Must stay declared before the scene: members are built in declaration order and destroyed in
    // reverse, and the scene is constructed from these services.
    test::TestServices ts;
    GameScene scene{ts.services, test::sceneFile()};
};

TEST(TitlePage, AFreshDeviceShowsOnlyTheTitleWithMusicAndNothingToLoad) {
    FlowScene f;
    EXPECT_EQ(f.shownScreens(), Screens{"IntroPagePanel"});
    // With neither kills nor records stored there is no run to continue, so only the new-game
    // button reacts.
    EXPECT_FALSE(f.scene().findAs<platform::ButtonNode>("IntroPagePanel/LoadBtn")->interactable());
    EXPECT_TRUE(f.scene().findAs<platform::ButtonNode>("IntroPagePanel/NewGameBtn")->interactable());
    // The volumes the scene gave the sources, calm music, looping.
    EXPECT_FLOAT_EQ(f.ts().music.volume(), 1.0f);
    EXPECT_FLOAT_EQ(f.ts().effects.volume(), 1.0f);
    EXPECT_TRUE(f.ts().music.isPlaying());
    EXPECT_TRUE(f.ts().music.loop());
    const std::string clip = f.ts().music.clip();
    // Any of the three clips passes, so the test does not depend on which one was picked.
    EXPECT_TRUE(clip == "minuetInD" || clip == "farmTown" || clip == "medievalRondo") << clip;
    EXPECT_EQ(f.ts().effects.played(), std::vector<std::string>{});
}

TEST(TitlePage, StoredVolumesAreAppliedAtStart) {
    StartedOn s([](platform::PreferenceStore& store) {
        // The two volumes differ from each other and from the default of 1, so swapped keys or an
        // ignored value would fail the checks.
        store.setFloat("BgmVolume", 0.25f);
        store.setFloat("SoundEffectVolume", 0.5f);
    });
    EXPECT_FLOAT_EQ(s.ts.music.volume(), 0.25f);
    EXPECT_FLOAT_EQ(s.ts.effects.volume(), 0.5f);
}

// Either condition is enough by itself, so each case stores just one of the two keys, and the
// first case stores neither.
TEST(TitlePage, TheLoadButtonWorksOnceThereAreKillRecordsOrKills) {
    struct Case {
        const char* store;
        std::function<void(platform::PreferenceStore&)> prepare;
        bool interactable;
    };
    const std::vector<Case> cases{
        {"nothing", [](platform::PreferenceStore&) {}, false},
        // A new run after a defeat: no kills yet, but records.
        {"records, kill count 0",
         [](platform::PreferenceStore& s) {
             s.setString("recordData",
                         R"({"Items": [{"killCount": 2, "recordDate": "2026/12/01 10:00:00"}]})");
         },
         true},
        {"kill count 3, no records", [](platform::PreferenceStore& s) { s.setInt("killCount", 3); }, true},
    };
    for (const Case& c : cases) {
        StartedOn s(c.prepare);
        EXPECT_EQ(s.button("LoadBtn").interactable(), c.interactable) << c.store;
        // A greyed-out button ignores the press; a working one leaves the title page.
        s.button("LoadBtn").press();
        // Visibility is the opposite of interactable: a press that works hides the title page, an
        // ignored one leaves it up.
        EXPECT_EQ(s.scene.scene().find("IntroPagePanel")->shown(), !c.interactable) << c.store;
    }
}

TEST(TitlePage, LoadingContinuesTheStoredRunOnTheMainPage) {
    StartedOn s([](platform::PreferenceStore& store) {
        store.setInt("killCount", 3);
        store.setInt("gold", 4);
        store.setInt("playerHp", 2);
        // Skill ids are stored as one dot-separated string; this one must come back as the list 1,
        // 5, 13.
        store.setString("playerSkillId", "1.5.13");
    });
    // Drops the sounds recorded so far, so that the next takeRecent() returns only what the press
    // caused.
    s.ts.effects.takeRecent();
    s.button("LoadBtn").press();
    EXPECT_EQ(s.ts.effects.takeRecent(), std::vector<std::string>{"menuSelect"});
    EXPECT_FALSE(s.scene.scene().find("IntroPagePanel")->shown());
    EXPECT_TRUE(s.scene.scene().find("MainPagePanel")->shown());
    // Nothing was reset, the bars show the stored run and the monsters are there to be drawn.
    EXPECT_EQ(Player::instance->killCount(), 3);
    EXPECT_EQ(Player::instance->playerSkillIdList, (std::vector<int>{1, 5, 13}));
    // A bar holds one child per point, so gold 4 gives four children and 2 hit points give two.
    EXPECT_EQ(s.scene.scene().find("HeaderPanel/GoldBarGrid")->childCount(), 4u);
    EXPECT_EQ(s.scene.scene().find("HeaderPanel/HpBarGrid")->childCount(), 2u);
    EXPECT_EQ(Monster::instance->monsterList.size(), 24u);
}

TEST(TitlePage, LoadingADeadHeroStartsANewGame) {
    StartedOn s([](platform::PreferenceStore& store) {
        store.setInt("killCount", 7);
        // Zero hit points turn the load into a new game. The other stored values all differ from a
        // new hero's, so anything carried over would show: 7 kills must become 0, gold 5 must
        // become 1, and skill 13 must be gone.
        store.setInt("playerHp", 0);
        store.setInt("gold", 5);
        store.setString("playerSkillId", "1.5.13");
        store.setString("recordData",
                        R"({"Items": [{"killCount": 7, "recordDate": "2026/12/01 10:00:00"}]})");
    });
    s.ts.effects.takeRecent();
    s.button("LoadBtn").press();
    // A plain load plays this sound once; here it is heard twice, because the same press goes on
    // into a new game.
    EXPECT_EQ(s.ts.effects.takeRecent(), (std::vector<std::string>{"menuSelect", "menuSelect"}));
    // The key is removed rather than rewritten, so the 6 read next is what the hero has with no
    // hit points stored.
    EXPECT_FALSE(s.ts.store.hasKey("playerHp"));
    EXPECT_EQ(Player::instance->playerHp(), 6);
    EXPECT_EQ(Player::instance->killCount(), 0);
    EXPECT_EQ(Player::instance->gold(), 1);
    EXPECT_EQ(Player::instance->playerSkillIdList, (std::vector<int>{1, 5}));
    EXPECT_EQ(Player::instance->recordList.size(), 1u);
    EXPECT_TRUE(s.ts.store.hasKey("recordData"));
    EXPECT_TRUE(s.scene.scene().find("MainPagePanel")->shown());
    EXPECT_FALSE(s.scene.scene().find("IntroPagePanel")->shown());
    EXPECT_EQ(Monster::instance->monsterList.size(), 24u);
}

TEST(TitlePage, ANewGameResetsTheRunAndKeepsRecordsAndVolumes) {
    StartedOn s([](platform::PreferenceStore& store) {
        store.setInt("killCount", 4);
        store.setInt("gold", 5);
        store.setFloat("BgmVolume", 0.5f);
        // The recorded 9 kills differ from the run's 4, so the record checked below cannot be
        // mistaken for the abandoned run's count.
        store.setString("recordData",
                        R"({"Items": [{"killCount": 9, "recordDate": "2026/12/01 10:00:00"}]})");
    });
    s.button("NewGameBtn").press();
    EXPECT_EQ(Player::instance->killCount(), 0);
    EXPECT_EQ(Player::instance->gold(), 1);
    EXPECT_EQ(s.scene.scene().find("HeaderPanel/GoldBarGrid")->childCount(), 1u);
    EXPECT_FLOAT_EQ(s.ts.store.getFloat("BgmVolume"), 0.5f);
    // An ASSERT, not an EXPECT: the next check indexes the first record, which must not happen on
    // an empty list.
    ASSERT_EQ(Player::instance->recordList.size(), 1u);
    EXPECT_EQ(Player::instance->recordList[0].killCount, 9);
    EXPECT_FALSE(s.scene.scene().find("IntroPagePanel")->shown());
    EXPECT_TRUE(s.scene.scene().find("MainPagePanel")->shown());
    // The face-down card is not part of the new game: it is dealt a moment later.
    EXPECT_FALSE(s.scene.scene().find("MainPagePanel/BackCard")->shown());
}

TEST(TitlePage, UnreadableKillRecordsAreKeptAsideAndTheGameStartsWithNone) {
    // The JSON stops in the middle of an entry, so parsing it has to fail.
    const std::string broken = R"({"Items": [{"killCount": 5, "recordDate": )";
    StartedOn s([&broken](platform::PreferenceStore& store) { store.setString("recordData", broken); });
    EXPECT_TRUE(Player::instance->recordList.empty());
    // The side key must hold the broken text unchanged, so that nothing of it is lost when the
    // list starts empty.
    EXPECT_EQ(s.ts.store.getString("recordData.corrupt"), broken);
    EXPECT_EQ(s.ts.logLinesWith("recordData.corrupt").size(), 1u);
    // The records key is there, so the run can still be loaded.
    EXPECT_TRUE(s.button("LoadBtn").interactable());
}

TEST(TitlePage, TheSoundButtonOpensTheSlidersAtTheStoredVolumesAndClosesThem) {
    StartedOn s([](platform::PreferenceStore& store) {
        store.setFloat("BgmVolume", 0.3f);
        store.setFloat("SoundEffectVolume", 0.6f);
    });
    // The lookups work while the panel is still hidden, and the same nodes are then checked
    // through both presses.
    auto& panel = *s.scene.scene().find("IntroPagePanel/SoundPanel");
    auto& music = *s.scene.scene().findAs<platform::SliderNode>("SoundPanel/BgmSlider");
    auto& effects = *s.scene.scene().findAs<platform::SliderNode>("SoundPanel/SoundEffectSlider");
    s.button("SoundBtn").press();
    EXPECT_TRUE(panel.shown());
    // The sliders have to take over the stored volumes by the time the panel opens, not show a
    // position of their own.
    EXPECT_FLOAT_EQ(music.value(), 0.3f);
    EXPECT_FLOAT_EQ(effects.value(), 0.6f);
    // The same button is a toggle: the second press hides the panel and must leave the title page
    // under it showing.
    s.button("SoundBtn").press();
    EXPECT_FALSE(panel.shown());
    EXPECT_TRUE(s.scene.scene().find("IntroPagePanel")->shown());
}

}  // namespace
}  // namespace deepdeck
