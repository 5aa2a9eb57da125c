#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/catalog/Item.h"
#include "game/flow/FlowScene.h"
#include "platform/ButtonNode.h"
#include "platform/ImageNode.h"
#include "platform/SliderNode.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {
namespace {

using platform::Color;
using platform::Node;
using Names = std::vector<std::string>;

// The boxes and the menu-bar buttons that open them, in the bar's order.
const std::vector<std::pair<std::string, std::string>> kBoxes{{"ItemBox", "ItemBtn"},
                                                              {"SkillBox", "SkillBtn"},
                                                              {"RecordGridBox", "RecordBtn"},
                                                              {"SetBox", "SettingBtn"}};

// A new run on the main page, with the menu bar under the player's finger.
struct MenuScene : test::FlowScene {
    // Waits slightly longer than the deal so the page has settled, then drops the clips recorded
    // so far, which would otherwise turn up in a test's first sound check.
    MenuScene() {
        press("IntroPagePanel/NewGameBtn");
        wait(PanelController::kDealSeconds + 0.05);
        ts().effects.takeRecent();
    }
    // A failed ASSERT returns from this helper alone: the failure is recorded, but the calling
    // test carries on with its next line.
    void press(const std::string& button) {
        auto* b = scene().findAs<platform::ButtonNode>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->press()) << button << " did not take the press";
    }
    // Names come out in the order of kBoxes, not in the order of opening; two boxes open at once
    // would show up as two names.
    Names openBoxes() {
        Names out;
        for (const auto& [box, button] : kBoxes) {
            if (shown(box)) {
                out.push_back(box);
            }
        }
        return out;
    }
    // The tint is on the button's Icon child, not on the button. That child must exist and be an
    // image, since the result is used without a check.
    Color buttonColor(const std::string& button) {
        return scene().findAs<platform::ImageNode>(button + "/Icon")->color();
    }
    // The rows of a container, each as the texts of the named labels joined with " | ".
    Names rows(const std::string& container, const Names& labels, std::size_t skip = 0) {
        Names out;
        Node* grid = node(container);
        // A missing container yields no rows, the same result as an empty one. A skip of 1 passes
        // over a heading row.
        for (std::size_t i = skip; grid && i < grid->childCount(); ++i) {
            std::string row;
            for (const std::string& label : labels) {
                auto* text = dynamic_cast<platform::TextNode*>(grid->child(i)->findChild(label));
                // A missing label becomes visible text in the row, so a comparison fails with the
                // label's name in its message instead of crashing.
                row += (row.empty() ? "" : " | ") + (text ? text->text() : "<no " + label + ">");
            }
            out.push_back(row);
        }
        return out;
    }
};

TEST(MenuBar, ComesUpOnceTheTitlePageGivesWay) {
    test::FlowScene f;
    auto* bar = f.node("MenuBar");
    auto* items = f.scene().findAs<platform::ButtonNode>("MenuBar/ItemBtn");
    EXPECT_FALSE(bar->visible());
    EXPECT_FALSE(items->press()) << "no box opens over the title page";
    // A fresh device has nothing to continue: the greyed-out button leaves the title page up.
    f.scene().findAs<platform::ButtonNode>("IntroPagePanel/LoadBtn")->press();
    // The result of the press is ignored on purpose; what counts is that the bar stays hidden.
    EXPECT_FALSE(bar->visible());
    f.scene().findAs<platform::ButtonNode>("IntroPagePanel/NewGameBtn")->press();
    EXPECT_TRUE(bar->visible());
    EXPECT_TRUE(items->press());
    EXPECT_TRUE(f.shown("ItemBox"));
}

TEST(MenuBoxes, OneBoxAtATimeWithItsButtonWhiteAndTheOthersGrey) {
    MenuScene f;
    struct Step {
        const char* button;
        const char* opens;  // empty: every box closed
        const char* clip;
    };
    // The steps run on one scene, so each starts from what the last one left: they cover opening
    // from nothing, closing with the same button, and switching straight from one box to another.
    // The clip belongs to the button and is the same for opening and closing.
    const Step steps[] = {
        {"ItemBtn", "ItemBox", "inventory2"},         {"ItemBtn", "", "inventory2"},
        {"SkillBtn", "SkillBox", "inventory1"},       {"RecordBtn", "RecordGridBox", "inventory1"},
        {"SettingBtn", "SetBox", "inventory2"},       {"ItemBtn", "ItemBox", "inventory2"},
        {"SettingBtn", "SetBox", "inventory2"},       {"SettingBtn", "", "inventory2"},
        {"RecordBtn", "RecordGridBox", "inventory1"}, {"RecordBtn", "", "inventory1"},
    };
    for (const Step& step : steps) {
        f.press(step.button);
        const std::string opens = step.opens;
        EXPECT_EQ(f.openBoxes(), opens.empty() ? Names{} : Names{opens}) << "after " << step.button;
        for (const auto& [box, button] : kBoxes) {
            // When a step closes everything, opens is empty and matches no box name, so all four
            // buttons must be grey.
            EXPECT_EQ(f.buttonColor(button), box == opens ? MenuFrame::kSelected : MenuFrame::kNotSelected)
                << button << " after " << step.button;
        }
        // Comparing with a one-element list also proves that a switch plays a single clip,
        // although one box closes while another opens.
        EXPECT_EQ(f.ts().effects.takeRecent(), Names{step.clip}) << "after " << step.button;
    }
    // The loop compares with the constant itself, so the actual grey is pinned here.
    EXPECT_EQ(MenuFrame::kNotSelected, (Color{118, 118, 118, 255}));
}

TEST(MenuBoxes, TheHeroBoxIsOneOfThemAndAnyMenuPressClosesTheLegend) {
    MenuScene f;
    const std::vector<std::pair<std::string, std::string>> boxes{
        {"ItemBox", "ItemBtn"}, {"SkillBox", "SkillBtn"}, {"RecordGridBox", "RecordBtn"},
        {"SetBox", "SettingBtn"}, {"HeroBox", "HeroBtn"}};
    struct Step {
        const char* button;
        const char* opens;  // empty: every box closed
    };
    const Step steps[] = {
        {"HeroBtn", "HeroBox"}, {"SkillBtn", "SkillBox"}, {"HeroBtn", "HeroBox"},
        {"HeroBtn", ""},        {"SettingBtn", "SetBox"}, {"HeroBtn", "HeroBox"},
        {"RecordBtn", "RecordGridBox"},
    };
    for (const Step& step : steps) {
        f.press("MainPagePanel/LegendBtn");
        ASSERT_TRUE(f.shown("LegendBox"));
        f.press(std::string("MenuBar/") + step.button);
        EXPECT_FALSE(f.shown("LegendBox")) << "after " << step.button;
        for (const auto& [box, button] : boxes) {
            const bool open = box == step.opens;
            EXPECT_EQ(f.shown(box), open) << box << " after " << step.button;
            EXPECT_EQ(f.buttonColor("MenuBar/" + button), open ? MenuFrame::kSelected : MenuFrame::kNotSelected)
                << button << " after " << step.button;
        }
    }
}

TEST(ItemBox, ListsTheHerosItemsInOrderAndIsBuiltAgainOnEachOpening) {
    MenuScene f;
    f.player().addItem(8);
    // No item of the catalog lowers its stat; a made one shows how such an item reads.
    Item cursed(f.ts().sprites, 99, "Cursed Ring", Item::ItemType::Damage, 1, 1, Item::ItemProperty::down,
                Item::ItemShape::accessory, "IconBronze/Icons/Ring_01");
    // The list holds a plain pointer to this local item, so the entry has to be gone before the
    // item is destroyed; the pop_back below removes it.
    f.player().playerItemList.push_back(&cursed);

    f.press("ItemBtn");
    const Names labels{"ItemName", "ItemDes"};
    // The armor is the hero's starting item, the sword is item 8, and the ring's value of 1 reads
    // as "- 1" because its property is down.
    EXPECT_EQ(f.rows("ItemGrid", labels),
              (Names{"Warrior's Armor | Armor + 1", "Warrior's Sword | Additonal Attack Rate + 2",
                     "Cursed Ring | Attack Damage - 1"}));
    Node* grid = f.node("ItemGrid");
    auto* picture = dynamic_cast<platform::ImageNode*>(grid->child(0)->findChild("ItemImg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite().path(), "RPG_inventory/armor");
    // The rows lie in the grid's cells, first row at the top.
    EXPECT_GT(grid->child(0)->position().y, grid->child(2)->position().y);

    // Closing leaves the rows; the next opening lists what the hero has then, not more.
    f.press("ItemBtn");
    // The box is closed at this point; its 3 rows are still there.
    EXPECT_EQ(f.rows("ItemGrid", labels).size(), 3u);
    f.player().playerItemList.pop_back();
    f.press("ItemBtn");
    // Rows added to the old ones would make 5 here; 2 shows that the old ones were replaced.
    EXPECT_EQ(f.rows("ItemGrid", labels).size(), 2u);

    f.press("ItemBtn");
    f.player().playerItemList.clear();
    f.press("ItemBtn");
    EXPECT_TRUE(f.shown("ItemBox"));
    EXPECT_EQ(f.rows("ItemGrid", labels), Names{}) << "a hero without items opens an empty box";
}

TEST(SkillBox, ShowsEachSkillsLevelWithMaxFromFiveAndOneWithoutAnEntry) {
    MenuScene f;
    Player& p = f.player();
    // A starting skill is at level 1, so four upgrades give 5 and the three below give 4, one on
    // each side of the "Max" limit.
    for (int i = 0; i < 4; ++i) {
        p.addUpgradeSkill(1);  // FireBall to 5
    }
    for (int i = 0; i < 3; ++i) {
        p.addUpgradeSkill(5);  // Heal to 4
    }
    // A skill without a level entry right after one with: it shows 1, not the level found before.
    p.addSkill(2);

    f.press("SkillBtn");
    const Names labels{"SkillName", "SkillLevel", "SkillValue", "SkillProperty"};
    // Rows follow the order in which the skills were gained, so Glacier comes last despite its
    // lower id.
    EXPECT_EQ(f.rows("SkillGrid", labels),
              (Names{"FireBall | Max | 2 | Fire", "Heal | 4 | 2 | Nature", "Glacier | 1 | 2 | Ice"}));
    Node* row = f.node("SkillGrid")->child(0);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix.
    EXPECT_EQ(dynamic_cast<platform::TextNode*>(row->findChild("SkillDes"))
                  ->text()
                  .rfind("[ Lv5 Enhanced skill ]", 0),
              0u);
    EXPECT_EQ(dynamic_cast<platform::ImageNode*>(row->findChild("SkillImg"))->sprite().path(),
              "SpellBook/SpellBookPreface_18");

    // FireBall goes past level 5 and must still read "Max"; Heal gets there exactly, from 4 to 5.
    p.addUpgradeSkill(1);
    p.addUpgradeSkill(1);
    p.addUpgradeSkill(5);
    // The first press closes the open box and the second builds it again with the new levels.
    f.press("SkillBtn");
    f.press("SkillBtn");
    EXPECT_EQ(f.rows("SkillGrid", {"SkillName", "SkillLevel"}),
              (Names{"FireBall | Max", "Heal | Max", "Glacier | 1"}));
}

// A damaged store whose lists repeat the ids the game starts with 200,000 times over: the run
// continues and both boxes open, each listing every owned skill or item once. (How fast this is, the
// menu box benchmark measures.)
TEST(SkillBox, AndTheItemBoxOpenOnAStoreOf200000RepeatedPiecesListingEachOnce) {
    auto repeated = [](const char* a, const char* b) {
        std::string text = std::string(a) + "." + b;
        for (int i = 2; i < 200000; i += 2) {
            text += std::string(".") + a + "." + b;
        }
        return text;
    };
    // The store has to be filled before the scene is created and started, which MenuScene leaves
    // no room for. The services come first because they must outlive the scene.
    test::TestServices ts;
    ts.store.setString("playerSkillId", repeated("1", "5"));
    ts.store.setString("playerUpgradeSkillId", repeated("1u1", "5u1"));
    ts.store.setString("playerItemId", repeated("1", "2"));
    ts.store.setInt("killCount", 3);  // a run to continue
    GameScene game(ts.services, test::sceneFile());
    game.start();
    // False both for a missing button and for a refused press, so the assertions below cover the
    // two cases.
    auto press = [&game](const char* path) {
        auto* button = game.scene().findAs<platform::ButtonNode>(path);
        return button != nullptr && button->press();
    };
    ASSERT_TRUE(press("IntroPagePanel/LoadBtn"));
    ASSERT_TRUE(press("MenuBar/SkillBtn"));
    auto names = [&game](const char* grid, const char* label) {
        Names out;
        Node* container = game.scene().find(grid);
        for (std::size_t i = 0; container && i < container->childCount(); ++i) {
            auto* text = dynamic_cast<platform::TextNode*>(container->child(i)->findChild(label));
            out.push_back(text ? text->text() : "<no " + std::string(label) + ">");
        }
        return out;
    };
    EXPECT_EQ(names("SkillGridBox/SkillGrid", "SkillName"), (Names{"FireBall", "Heal"}));
    // Pressed while the skill box is still open, so this is a direct switch between boxes.
    ASSERT_TRUE(press("MenuBar/ItemBtn"));
    EXPECT_EQ(names("ItemGridBox/ItemGrid", "ItemName"), (Names{"Warrior's Armor", "Warrior's Helmets"}));
}

// Builds the stored JSON by hand: one record of 7 kills gives
// {"Items":[{"killCount":7,"recordDate":"..."}]}, and no records give an empty array. Dates are
// not escaped, so they must not contain quotes or backslashes.
std::string storedRecords(const std::vector<std::pair<int, std::string>>& records) {
    std::string items;
    for (const auto& [kills, date] : records) {
        // Appended piece by piece: GCC 12 -O2 warns falsely (-Wrestrict) on "..." + std::string(...).
        items += items.empty() ? "" : ",";
        items += "{\"killCount\":" + std::to_string(kills) + ",\"recordDate\":\"" + date + "\"}";
    }
    return "{\"Items\":[" + items + "]}";
}

TEST(RecordBox, ListsTheStoredRecordsAgainOnEveryOpeningUnderItsHeading) {
    MenuScene f;
    Node* grid = f.node("RecordGridBox/RecordGrid");
    Node* heading = grid->child(0);
    ASSERT_NE(heading, nullptr);
    // Before the first record the box says so instead of showing a bare heading.
    f.press("RecordBtn");
    EXPECT_TRUE(f.shown("RecordGridBox/NoRecordsText"));
    f.press("RecordBtn");
    f.ts().store.setString("recordData",
                           storedRecords({{7, "2026/12/01 10:00:00"}, {3, "2026/12/02 11:30:00"}}));

    f.press("RecordBtn");
    EXPECT_FALSE(f.shown("RecordGridBox/NoRecordsText"));
    const Names labels{"KillCount", "RecordDate"};
    EXPECT_EQ(f.rows("RecordGridBox/RecordGrid", labels, 1),
              (Names{"7 | 2026/12/01 10:00:00", "3 | 2026/12/02 11:30:00"}));

    // A defeat in between files a record in the store; the next opening reads it.
    f.press("RecordBtn");
    f.ts().store.setString(
        "recordData",
        storedRecords({{9, "2026/12/23 06:17:19"}, {7, "2026/12/01 10:00:00"}, {3, "2026/12/02 11:30:00"}}));
    f.press("RecordBtn");
    EXPECT_EQ(grid->child(0), heading) << "the heading row belongs to the scene and stays";
    EXPECT_EQ(grid->childCount(), 4u);
    EXPECT_EQ(f.rows("RecordGridBox/RecordGrid", labels, 1),
              (Names{"9 | 2026/12/23 06:17:19", "7 | 2026/12/01 10:00:00", "3 | 2026/12/02 11:30:00"}));
    EXPECT_EQ(f.player().recordList.size(), 3u);
}

TEST(SetBox, OpensWithTheSlidersAtTheStoredVolumesAndEachSliderStoresItsVolume) {
    MenuScene f;
    // Written after the scene has started, so the values can reach the sliders and the sound only
    // through the opening below.
    f.ts().store.setFloat("BgmVolume", 0.25f);
    f.ts().store.setFloat("SoundEffectVolume", 0.5f);
    f.press("SettingBtn");
    auto slider = [&f](const char* path) { return f.scene().findAs<platform::SliderNode>(path); };
    EXPECT_FLOAT_EQ(slider("SetBox/SetBoxBgmSlider")->value(), 0.25f);
    EXPECT_FLOAT_EQ(slider("SetBox/SetBoxSoundEffectSlider")->value(), 0.5f);
    // The sound panel has its own slider for the same volume, and it follows although a different
    // box was opened.
    EXPECT_FLOAT_EQ(slider("SoundPanel/BgmSlider")->value(), 0.25f);
    EXPECT_FLOAT_EQ(f.ts().music.volume(), 0.25f);
    EXPECT_FLOAT_EQ(f.ts().effects.volume(), 0.5f);

    struct Slide {
        const char* slider;
        float value;
        const char* key;
    };
    // Two pairs of sliders share two keys. Each slide uses a value different from the one its key
    // holds, so it cannot pass on what an earlier slide stored: BgmVolume goes from 0.25 to 0 and
    // then to 0.6.
    for (const Slide& s : {Slide{"SetBox/SetBoxBgmSlider", 0.0f, "BgmVolume"},
                           Slide{"SetBox/SetBoxSoundEffectSlider", 0.75f, "SoundEffectVolume"},
                           Slide{"SoundPanel/BgmSlider", 0.6f, "BgmVolume"},
                           Slide{"SoundPanel/SoundEffectSlider", 0.1f, "SoundEffectVolume"}}) {
        slider(s.slider)->setValue(s.value);
        EXPECT_FLOAT_EQ(f.ts().store.getFloat(s.key), s.value) << s.slider;
        const float applied =
            std::string(s.key) == "BgmVolume" ? f.ts().music.volume() : f.ts().effects.volume();
        EXPECT_FLOAT_EQ(applied, s.value) << s.slider;
    }
}

TEST(ExitButton, AbandonsTheRunForANewOneOnTheMainPageAndKeepsTheRecords) {
    MenuScene f;
    f.player().addGold(3);
    f.player().killCount(4);
    f.player().addItem(8);
    const std::string records = storedRecords({{5, "2026/12/01 10:00:00"}});
    f.ts().store.setString("recordData", records);
    f.press("SettingBtn");
    f.ts().effects.takeRecent();

    f.draws({2});  // the calm music: "minuetInD"
    f.press("SetBox/ExitBtn");
    EXPECT_EQ(f.player().gold(), 4) << "the exit asks before it abandons the run";
    f.press("ExitConfirm/ExitLeaveBtn");
    f.expectScriptUsed();
    EXPECT_EQ(f.shownScreens(), Names{"MainPagePanel"});
    EXPECT_FALSE(f.shown("ExitConfirm"));
    EXPECT_EQ(f.scene().findAs<platform::ImageNode>("MenuBar/SettingBtn/Icon")->color(), MenuFrame::kNotSelected)
        << "the settings button is grey again with its box gone";
    EXPECT_EQ(f.ts().music.clip(), "minuetInD");
    EXPECT_TRUE(f.ts().effects.takeRecent().empty()) << "the exit makes no sound of its own";
    EXPECT_EQ(f.player().gold(), 1);
    EXPECT_EQ(f.player().killCount(), 0);
    EXPECT_EQ(f.player().playerItemList.size(), 1u);
    EXPECT_EQ(f.ts().store.getString("recordData"), records);
    // The main page gets its face-down card the way it does after every return to it.
    f.wait(PanelController::kDealSeconds + 0.05);
    EXPECT_TRUE(f.pc().BackCard->shown());
}

}  // namespace
}  // namespace deepdeck
