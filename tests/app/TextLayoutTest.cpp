#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsRewardBox.h"
#include "backends/sdl/FontMetrics.h"
#include "game/battle/BattleLog.h"
#include "game/battle/RunRecap.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/FlowScene.h"
#include "game/records/RecordCon.h"
#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/TextFit.h"
#include "support/TestAssets.h"
#include "ui/hud/Header.h"

namespace deepdeck {
namespace {

using sdl::FontMetrics;
using platform::GridNode;
using platform::Language;
using platform::Node;
using platform::TextNode;
using platform::Vec2;

std::string dims(Vec2 v) {
    std::ostringstream out;
    out << v.x << " x " << v.y;
    return out.str();
}

// The font size the renderer draws a label at under a text size.
float drawnSize(const TextNode& label, FontMetrics& font, float textScale) {
    return platform::fittedFontSize(label.fontSize(), textScale, label.size(), label.wrap(),
                                    [&](float size, float wrapWidth) { return font.measure(label.text(), size, wrapWidth); });
}

// The least font size a label may be drawn at: 12 CSS pixels on the narrowest phone, 360 CSS pixels
// showing the layout's 720 units across (a wider phone draws every text larger).
constexpr float kLeastFontSize = 24;

// Every visible label under root drawn under kLeastFontSize, or whose text does not fit its own box, measured as the renderer
// lays it out at the reference size and the text size: a wrapping label must fit in height (and in
// width, should a word be wider than the box), a label that does not wrap in both. A character
// without a glyph is a fault too. Returns one line per fault, naming the path, the text, its size
// and its box.
std::vector<std::string> textFaults(const Node& root, FontMetrics& font, float textScale = 1) {
    std::vector<std::string> faults;
    std::function<void(const Node&)> visit = [&](const Node& node) {
        if (!node.shown() || node.isTemplate()) {
            return;
        }
        if (const auto* label = dynamic_cast<const TextNode*>(&node); label && !label->text().empty()) {
            const Vec2 box = label->size();
            const float size = drawnSize(*label, font, textScale);
            const Vec2 text = font.measure(label->text(), size, label->wrap() ? box.x : 0);
            if (text.x > box.x || text.y > box.y) {
                std::ostringstream fault;
                fault << label->path() << " \"" << label->text() << "\" measures " << dims(text)
                      << " at font size " << size << " in its box " << dims(box)
                      << (label->wrap() ? " (wrapping)" : " (one line)");
                faults.push_back(fault.str());
            }
            if (size < kLeastFontSize) {
                std::ostringstream fault;
                fault << label->path() << " \"" << label->text() << "\" is drawn at font size " << size
                      << ", under 12 CSS px on a phone 360 px wide (" << kLeastFontSize << ")";
                faults.push_back(fault.str());
            }
            if (!font.missingGlyphs(label->text()).empty()) {
                faults.push_back(label->path() + " \"" + label->text() + "\" has characters without a glyph");
            }
        }
        for (const Node* child : node.children()) {
            visit(*child);
        }
    };
    visit(root);
    return faults;
}

// Every child of the grid that is larger than a cell or lies outside the grid's box.
std::vector<std::string> gridFaults(const GridNode& grid) {
    std::vector<std::string> faults;
    const Vec2 centre = grid.screenPosition();
    const Vec2 half{grid.size().x / 2, grid.size().y / 2};
    for (const Node* child : grid.children()) {
        if (child->isTemplate()) {
            continue;
        }
        const Vec2 at = child->screenPosition();
        const Vec2 s = child->size();
        if (s.x > grid.cellSize().x || s.y > grid.cellSize().y) {
            faults.push_back(child->path() + " is " + dims(s) + ", larger than the cell " +
                             dims(grid.cellSize()));
        }
        // A list that scrolls holds rows beyond its box, one drag away.
        const bool outsideDown = !grid.scrollable() && (at.y - s.y / 2 < centre.y - half.y - 0.5f ||
                                                        at.y + s.y / 2 > centre.y + half.y + 0.5f);
        if (at.x - s.x / 2 < centre.x - half.x - 0.5f || at.x + s.x / 2 > centre.x + half.x + 0.5f || outsideDown) {
            faults.push_back(child->path() + " at " + dims(at) + " lies outside its grid " +
                             dims(grid.size()));
        }
    }
    return faults;
}

// The font the game ships, measured as the renderer lays it out.
std::string fontFile() { return test::assetFile(platform::assetfile::font); }

std::unique_ptr<FontMetrics>& sharedFont() {
    static std::unique_ptr<FontMetrics> font = [] {
        std::string error;
        return std::filesystem::exists(fontFile()) ? FontMetrics::open(fontFile(), error) : nullptr;
    }();
    return font;
}

TEST(TextLayoutCheck, FindsATextTooLongForItsBoxAndPassesOneThatFits) {
    FontMetrics* font = sharedFont().get();
    if (!font) {
        DEEPDECK_MISSING_BUILT_ASSET(fontFile() << " is missing; the build makes it");
    }
    Node root("Card");
    auto* fits = root.add<TextNode>("Fits");
    fits->setText("Gold");
    fits->setSize({200, 50});
    fits->setFontSize(30);
    auto* tooWide = root.add<TextNode>("TooWide");
    tooWide->setText("지옥요새 감시병");
    tooWide->setSize({120, 50});
    tooWide->setFontSize(30);
    tooWide->setWrap(false);
    auto* tooTall = root.add<TextNode>("TooTall");
    tooTall->setText("[ Lv5 Enhanced skill ]\nNext Turn +1 Fire Damage");
    tooTall->setSize({400, 40});
    tooTall->setFontSize(26);
    auto* hidden = root.add<TextNode>("Hidden");
    hidden->setText("a text far too long for a box this small");
    hidden->setSize({10, 10});
    hidden->setShown(false);

    const std::vector<std::string> faults = textFaults(root, *font);
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("TooWide \"지옥요새 감시병\" measures"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("TooTall"), std::string::npos) << faults[1];
    EXPECT_NE(faults[1].find("(wrapping)"), std::string::npos) << faults[1];
}

// A larger text size: a label with room grows all the way, one without shrinks to the largest size
// that fits, and one that overflows even at its own size is left at its own size.
TEST(TextLayoutCheck, ALargerTextSizeGrowsALabelAsFarAsItsBoxAllows) {
    FontMetrics* font = sharedFont().get();
    if (!font) {
        GTEST_SKIP() << fontFile() << " is missing; the build makes it";
    }
    Node root("Card");
    const auto label = [&root](const std::string& name, std::string text, Vec2 box, bool wrap) -> const TextNode& {
        auto* node = root.add<TextNode>(name);
        node->setText(std::move(text));
        node->setFontSize(24);
        node->setSize(box);
        node->setWrap(wrap);
        return *node;
    };
    const TextNode& roomy = label("Roomy", "Attack", {300, 80}, false);
    const TextNode& tight = label("Tight", "Monster Attack", {180, 60}, false);
    const TextNode& wrapping = label("Wrapping", "Next Turn +1 Fire Damage", {180, 100}, true);
    const TextNode& overflowing = label("Overflowing", "지옥요새 감시병 지옥요새 감시병", {60, 20}, false);
    for (float scale : {1.25f, 1.5f}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(drawnSize(roomy, *font, scale), std::round(24 * scale));
        for (const TextNode* node : {&tight, &wrapping}) {
            const float size = drawnSize(*node, *font, scale);
            EXPECT_GE(size, 24.0f);
            if (size < std::round(24 * scale)) {
                // The largest: one more pixel overflows.
                const Vec2 next = font->measure(node->text(), size + 1, node->wrap() ? node->size().x : 0);
                EXPECT_TRUE(next.x > node->size().x || next.y > node->size().y) << node->text() << " at " << size;
            }
        }
        EXPECT_EQ(drawnSize(overflowing, *font, scale), 24.0f);
        // Only the label that overflows at its own size is a fault.
        const std::vector<std::string> faults = textFaults(root, *font, scale);
        ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
        EXPECT_NE(faults[0].find("Overflowing"), std::string::npos) << faults[0];
    }
    EXPECT_LT(drawnSize(tight, *font, 1.5f), 36.0f) << "the tight label was meant to need shrinking";
    EXPECT_EQ(drawnSize(overflowing, *font, 1), 24.0f);
}

TEST(TextLayoutCheck, FindsAGridChildOutsideTheGrid) {
    Node root("Card");
    auto* grid = root.add<GridNode>("Grid");
    grid->setSize({100, 40});
    grid->setCellSize({40, 40});
    grid->setColumns(4);
    for (int i = 0; i < 3; ++i) {
        root.findChild("Grid")->add<Node>("Icon" + std::to_string(i))->setSize({40, 40});
    }
    const std::vector<std::string> faults = gridFaults(*grid);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("Icon2"), std::string::npos);
}

// The phones the layout is checked on, in CSS pixels: the narrowest, and the two tall ones it
// stretches to (the same 720 units across; the header and the menu bar move out to the edges).
struct PhoneShape {
    const char* name;
    float width, height;
};
constexpr PhoneShape kPhoneShapes[] = {{"", 360, 640}, {"At390x844", 390, 844}, {"At412x915", 412, 915}};

// A whole scene in one language at one text size (in percent) on one phone (an index of
// kPhoneShapes), driven through its screens; every check looks at every text the player can see at
// that moment.
class TextLayoutTest : public ::testing::TestWithParam<std::tuple<Language, int, int>> {
protected:
    void SetUp() override {
        font = sharedFont().get();
        if (!font) {
            DEEPDECK_MISSING_BUILT_ASSET(fontFile() << " is missing; the build makes it");
        }
        f = std::make_unique<test::FlowScene>(std::get<0>(GetParam()));
        textScale = static_cast<float>(std::get<1>(GetParam())) / 100;
        f->scene().setTextScale(textScale);
        const PhoneShape& phone = kPhoneShapes[std::get<2>(GetParam())];
        f->scene().setStretch(platform::Scene::stretchFor(f->scene().layoutSize(), phone.width, phone.height));
    }

    // Every visible text fits its box; `state` names the screen in the failure.
    void expectTextsFit(const std::string& state) {
        f->frame();  // the stat texts are written by the per-frame step
        const std::vector<std::string> faults = textFaults(f->scene().root(), *font, textScale);
        for (const std::string& fault : faults) {
            ADD_FAILURE() << state << ": " << fault;
        }
    }
    void expectGridHolds(const GridNode* grid, const std::string& state) {
        ASSERT_NE(grid, nullptr) << state;
        EXPECT_GT(grid->childCount(), 0u) << state << ": the grid " << grid->path() << " is empty";
        for (const std::string& fault : gridFaults(*grid)) {
            ADD_FAILURE() << state << ": " << fault;
        }
    }
    void press(const std::string& path) {
        auto* button = f->scene().findAs<platform::ButtonNode>(path);
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->press()) << path << " is not pressable";
    }
    // The event card the face-down card turns into, with the draws that choose it.
    void openCard(std::initializer_list<int> draws, const std::string& state) {
        f->pc().MainOpenCard->setShown(false);
        f->pc().monsterCheck = false;
        f->pc().levelUpCardCheck = false;
        f->draws(draws);
        f->pc().mainEvent();
        f->expectScriptUsed();
        ASSERT_TRUE(f->pc().MainOpenCard->shown()) << state;
        expectTextsFit(state);
    }
    // The title page's new-game button, as the player presses it (it also brings up the menu bar),
    // then the frames until the face-down card is dealt.
    void startRun() {
        press("IntroPagePanel/NewGameBtn");
        f->wait(PanelController::kDealSeconds + 0.05);
        ASSERT_TRUE(f->pc().BackCard->shown());
    }
    void closeInfoPanel() { f->wait(1.6); }
    const LanguageManager& texts() const { return *LanguageManager::instance; }

    // The hint under the card shows this text.
    void expectHint(const std::string& text, const std::string& state) {
        f->frame();
        EXPECT_TRUE(f->shown("HintPanel")) << state;
        EXPECT_EQ(f->text("HintPanel/HintText"), text) << state;
    }

    FontMetrics* font = nullptr;
    float textScale = 1;
    std::unique_ptr<test::FlowScene> f;
};

TEST_P(TextLayoutTest, TheTitlePageTheHeaderAndTheSettingsFit) {
    expectTextsFit("title page");
    IntroPage::instance->SoundPanelToggle();
    expectTextsFit("title page with the sound panel");
    IntroPage::instance->SoundPanelToggle();

    startRun();
    // The bars at the largest values a run reaches (six armor items on top of the first point)...
    Player& hero = f->player();
    hero.playerArmor(7);
    hero.playerMaxArmor(7);
    hero.gold(6);
    Header::instance->AllDisplay();
    const Header& header = *Header::instance;
    for (const GridNode* bar :
         {header.HpBarGrid, header.MpBarGrid, header.ArmorBarGrid, header.GoldBarGrid}) {
        expectGridHolds(bar, "the stat bars at their largest");
    }
    // ...and the texts with two-digit values and long counts.
    hero.playerMaxHp(99);
    hero.playerHp(99);
    hero.playerMaxMp(99);
    hero.playerMp(99);
    hero.playerMaxArmor(99);
    hero.playerArmor(99);
    hero.maxGold(99);
    hero.gold(99);
    hero.killCount(9999);
    f->monster().monsterLevel(999);
    expectTextsFit("the main page with large stats");

    press("MenuBar/SettingBtn");
    ASSERT_TRUE(f->shown("SetBox"));
    expectTextsFit("the settings box");
}

TEST_P(TextLayoutTest, EveryEventCardFits) {
    startRun();
    Player& hero = f->player();
    openCard({1, 1}, "the gold card");
    hero.playerMp(0);
    openCard({2, 1, 4}, "the mana card");
    hero.playerHp(1);
    openCard({3, 1, 4}, "the heal card");
    openCard({4, 1}, "the scroll card");

    // Every monster as an elite: the elite line and the title colour on top of the longest names.
    f->monster().BossMonster = true;
    for (int entry = 0; entry < 24; ++entry) {
        openCard({4, 6, entry}, "the elite monster card #" + std::to_string(entry + 1));
        EXPECT_EQ(f->pc().BossDes->text(), texts().monsterStr1);
    }
    f->monster().BossMonster = false;
    openCard({4, 6, 2}, "an ordinary monster card");

    // A monster far into a run fights with every skill it knows, one icon each.
    for (int id : {11, 12, 13, 14, 15, 21, 22, 23, 24, 25}) {
        f->monster().addSkill(id);
    }
    f->monster().monsterLevel(15);
    f->monster().monsterMaxHp(24);
    openCard({4, 6, 3}, "a level-15 monster card");
    EXPECT_EQ(f->pc().CardSkillGrid->childCount(), 15u);
    expectGridHolds(f->pc().CardSkillGrid, "a level-15 monster card");
}

TEST_P(TextLayoutTest, TheBattleTheResultOfAWinAndItsLogFit) {
    startRun();
    f->monster().BossMonster = true;
    openCard({4, 6, 3}, "the elite monster card");
    f->ts().store.setInt("monsterHp", 1);
    f->pc().PreventMainCardOpen();
    f->draws({0, 1, 1, 0});  // the battle music, then the hero's blow that ends it
    f->pc().CardSwipeManager();
    ASSERT_TRUE(f->dc().LoadSecondCardPanel->shown());
    expectTextsFit("the battle card");
    f->draws({0});  // the calm music after the win
    f->wait(0.4);
    f->expectScriptUsed();
    ASSERT_TRUE(f->dc().SecondCardPanel->shown());
    EXPECT_EQ(f->dc().GreyCardDes->text(), texts().dataCenterStr7);
    expectTextsFit("the result card of a won elite battle");

    // The log, with a row for every name a row can carry, on both sides, at two-digit numbers.
    BattleLog::instance->OnClick();
    ASSERT_TRUE(f->shown("SecondPagePanel/BattleLogPanel"));
    f->player().playerHp(99);
    f->player().playerArmor(99);
    f->monster().monsterHp(99);
    f->monster().monsterArmor(99);
    const LanguageManager& lm = texts();
    std::vector<std::string> names{lm.dataCenterStr2,  lm.dataCenterStr8,
                                   lm.dataCenterStr9,  lm.dataCenterStr10,
                                   lm.dataCenterStr11, lm.dataCenterStr12,
                                   lm.dataCenterStr13, lm.dataCenterStr14,
                                   lm.dataCenterStr15, lm.dataCenterStr16,
                                   lm.dataCenterStr17, "Armor",
                                   "FullArmor",        "MP",
                                   "ManaBurn"};
    for (const Skill& skill : Skill::instance->skillList) {
        names.push_back(skill.skillName);
    }
    const platform::Sprite picture = Skill::instance->skillList.front().skillImg;
    for (const std::string& name : names) {
        BattleLog::instance->BattleLogDestory();
        f->dc().SkillLogGenerator(picture, name, "Max", true);
        f->dc().MonsterSkillLogGenerator(picture, name, "99");
        expectTextsFit("the battle log with \"" + name + "\"");
    }
    // Every word the export button can leave beside itself.
    for (const std::string* status : {&lm.logStr2, &lm.logStr3, &lm.logStr4, &lm.logStr5}) {
        BattleLog::instance->exportStatus->setText(*status);
        expectTextsFit("the battle log after an export: \"" + *status + "\"");
    }
}

TEST_P(TextLayoutTest, TheResultOfALossAndItsInfoPanelFit) {
    startRun();
    f->player().killCount(999);
    f->player().playerHp(1);
    f->player().playerArmor(0);
    openCard({4, 6, 3}, "the monster card");
    f->pc().PreventMainCardOpen();
    f->draws({0, 5, 6, 0, 1, 1});  // the battle music, the hero's miss, the monster's fatal blow
    f->pc().CardSwipeManager();
    f->wait(0.45);
    f->expectScriptUsed();
    ASSERT_TRUE(f->dc().SecondCardPanel->shown());
    ASSERT_TRUE(f->shown("GoldChargePanel/SecondInfoPanel")) << "the first record is the highest one";
    expectTextsFit("the result card of a lost battle, under the info panel");
}

TEST_P(TextLayoutTest, EveryRewardCardFits) {
    startRun();
    f->pc().MainPagePanel->setShown(false);
    f->pc().ThirdPagePanel->setShown(true);
    f->player().playerLevel(4);  // every tier can be drawn
    const auto reward = [&](std::initializer_list<int> draws, const std::string& state) {
        f->pc().ThirdCardPanel->setShown(false);
        f->pc().ThirdGreyCardPanel->setShown(false);
        f->draws(draws);
        f->page().Reward();
        f->expectScriptUsed();
        expectTextsFit(state);
    };
    for (int index = 1; index < 13; ++index) {
        reward({3, 1, index}, "the reward card of item #" + std::to_string(index + 1));
    }
    for (int index = 0; index < 15; ++index) {
        reward({6, 6, index}, "the reward card of skill #" + std::to_string(index + 1));
    }
    reward({1, 1, 5}, "the blacksmith's card");
    reward({2, 1, 0}, "the gold card");
    reward({4, 1, 4}, "the healing potion's card");
    f->pc().ThirdGreyCardPanel->setShown(true);
    f->page().RewardMp();
    expectTextsFit("the mana potion's card");
}

TEST_P(TextLayoutTest, TheLevelUpCardOfEverySkillFits) {
    startRun();
    for (const Skill& skill : Skill::instance->skillList) {
        f->player().addSkill(skill.skillId);
    }
    f->pc().MainPagePanel->setShown(false);
    f->pc().SecondPagePanel->setShown(true);
    f->pc().LevelUpCardPanel->setShown(true);
    const std::size_t owned = f->player().playerSkillIdList.size();
    ASSERT_EQ(owned, 15u);
    for (std::size_t position = 0; position < owned; ++position) {
        f->draws({static_cast<int>(position)});
        f->levelUp().LevelUpCardActive();
        expectTextsFit("the level-up card of skill #" +
                       std::to_string(f->player().playerSkillIdList[position]));
    }
    // Four level-ups of one skill: "Max", and the enhancement in the info panel over the card.
    for (int i = 0; i < 3; ++i) {
        f->draws({0});
        f->levelUp().LevelUpCardActive();
    }
    EXPECT_EQ(f->text("LevelUpCardPanel/LevelUpCardLevel"), "Max");
    EXPECT_EQ(f->gold().infoText->text(), texts().levelUpCardStr1);
    expectTextsFit("the level-up card at Max with its info panel");
}

TEST_P(TextLayoutTest, TheMenuBoxesFullyFilledFit) {
    startRun();
    for (const Item& item : Item::instance->itemList) {
        f->player().addItem(item.itemId);
    }
    for (const Skill& skill : Skill::instance->skillList) {
        f->player().addSkill(skill.skillId);
    }
    for (int i = 0; i < 4; ++i) {
        f->player().addUpgradeSkill(21);  // one skill at "Max"
    }
    press("MenuBar/ItemBtn");
    ASSERT_TRUE(f->shown("ItemBox"));
    expectTextsFit("the item box with every item");
    expectGridHolds(f->scene().findAs<GridNode>("ItemGridBox/ItemGrid"), "the item box with every item");

    press("MenuBar/SkillBtn");
    ASSERT_TRUE(f->shown("SkillBox"));
    expectTextsFit("the skill box with every skill");
    expectGridHolds(f->scene().findAs<GridNode>("SkillGridBox/SkillGrid"), "the skill box with every skill");

    // Ten records, the most the box keeps, with long kill counts.
    for (int kills = 9990; kills < 10000; ++kills) {
        f->player().killCount(kills);
        RecordCon::instance->InsertRecord();
    }
    press("MenuBar/RecordBtn");
    ASSERT_TRUE(f->shown("RecordGridBox"));
    expectTextsFit("the records box with ten records");
    expectGridHolds(f->scene().findAs<GridNode>("RecordGridBox/RecordGrid"),
                    "the records box with ten records");

    // With the last run below them, at its longest: the longest monster name and last blow.
    press("MenuBar/RecordBtn");
    f->player().playerLevel(9999);
    f->monster().monsterLevel(9999);
    std::string monsterName;
    for (const Monster& m : f->monster().monsterList) {
        monsterName = m.monsterText.size() > monsterName.size() ? m.monsterText : monsterName;
    }
    f->pc().CardTitle->setText(monsterName);
    std::string skillName;
    for (const Skill& skill : Skill::instance->skillList) {
        skillName = skill.skillName.size() > skillName.size() ? skill.skillName : skillName;
    }
    f->dc().MonsterSkillLogGenerator(Skill::instance->skillList.front().skillImg, skillName, "99");
    RunRecap::instance->fileDefeat();
    press("MenuBar/RecordBtn");
    ASSERT_TRUE(f->shown("RecordGridBox/LastRunPanel"));
    expectTextsFit("the records box with ten records and the last run");
    ASSERT_TRUE(f->shown("SecondCardPanel/CardRecap"));
}

TEST_P(TextLayoutTest, EveryInfoPanelMessageAndBothAdOffersFit) {
    startRun();
    const LanguageManager& lm = texts();
    GoldFullCharge& panel = f->gold();

    RecordCon::instance->highestScore = true;
    f->player().killCount(9999);
    panel.InfoDisplay(lm.dataCenterStr5, 1);
    f->wait(0.5);
    ASSERT_TRUE(f->shown("GoldChargePanel/SecondInfoPanel"));
    expectTextsFit("the info panel after a defeat with the highest record");
    closeInfoPanel();

    f->monster().monsterLevel(999);
    for (const auto& [message, mode] : std::vector<std::pair<std::string, int>>{
             {lm.monsterStr2, 2}, {lm.levelUpCardStr1, 0}, {lm.mobileAdsStr1, 0}, {lm.mobileAdsStr2, 0}}) {
        panel.InfoDisplay(message, mode);
        f->wait(0.5);
        expectTextsFit("the info panel with \"" + message + "\"");
        closeInfoPanel();
    }
    // The full charge, with every line it can show.
    for (int a : {1, 3, 5}) {
        f->player().gold(6);
        f->draws({a, a, a});
        panel.GoldCharge();
        f->expectScriptUsed();
        f->wait(0.5);
        expectTextsFit("the full charge " + std::to_string(a));
        closeInfoPanel();
    }

    for (int id : {8, 11}) {
        AdsRewardBox::instance->AdsRewardShow(id);
        ASSERT_TRUE(f->shown("AdsRewardPanel"));
        expectTextsFit("the ad offer for item " + std::to_string(id));
        AdsRewardBox::instance->AdsRewardPanel->setShown(false);
    }
}

TEST_P(TextLayoutTest, TheHintsTheLegendAndTheHeroBoxFit) {
    startRun();
    const HelpTexts& help = texts().help;
    expectHint(help.hintTapToOpen, "the face-down card");
    expectTextsFit("the face-down card with its hint");
    openCard({1, 1}, "the gold card");
    expectHint(help.hintSwipeToGoOn, "the gold card");
    expectTextsFit("the gold card with its hint");
    openCard({4, 6, 3}, "a monster card");
    expectHint(help.hintSwipeToFight, "a monster card");
    expectTextsFit("a monster card with its hint");

    press("MainPagePanel/LegendBtn");
    ASSERT_TRUE(f->shown("LegendBox"));
    expectTextsFit("the legend over the card");
    press("LegendBox/LegendCloseBtn");

    // The hero at values with more digits than a run starts with, and negative bonuses.
    Player& hero = f->player();
    hero.playerLevel(99);
    hero.playerMaxArmor(99);
    hero.playerArmor(99);
    hero.FireBurf(-9);
    hero.ArcaneBurf(12);
    press("MenuBar/HeroBtn");
    ASSERT_TRUE(f->shown("HeroBox"));
    expectTextsFit("the hero box");
    press("MenuBar/HeroBtn");

    // The legend from the battle log's button, over the result of a won battle.
    f->ts().store.setInt("monsterHp", 1);
    f->pc().PreventMainCardOpen();
    f->draws({0, 1, 1, 0, 0});  // the battle music, the hero's killing blow, the calm music
    f->pc().CardSwipeManager();
    f->wait(0.45);
    f->expectScriptUsed();
    ASSERT_TRUE(f->dc().SecondCardPanel->shown());
    expectHint(help.hintSwipeToGoOn, "the result card");
    press("BattleLogBtn/LegendLogBtn");
    ASSERT_TRUE(f->shown("LegendBox"));
    expectTextsFit("the legend over the result card");
}

// Overlays shown together: the info panel (its plate and each line at rest), the ad offer, the
// page's title and the card under them. A group is one overlay; no box of one group may overlap a
// box of another, and the lines of the info panel may not overlap each other.
struct Overlay {
    std::string name;
    std::vector<const Node*> boxes;
};

struct ScreenBox {
    Vec2 lo;
    Vec2 hi;
};

ScreenBox screenBox(const Node& node) {
    const Vec2 c = node.screenPosition();
    const Vec2 s = node.size();
    return {{c.x - s.x / 2, c.y - s.y / 2}, {c.x + s.x / 2, c.y + s.y / 2}};
}

// Boxes that share an edge do not overlap.
bool overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.lo.x < b.hi.x && b.lo.x < a.hi.x && a.lo.y < b.hi.y && b.lo.y < a.hi.y;
}

std::vector<std::string> overlayFaults(const std::vector<Overlay>& overlays) {
    std::vector<std::string> faults;
    const auto check = [&faults](const Node& a, const Node& b, const std::string& why) {
        if (overlap(screenBox(a), screenBox(b))) {
            faults.push_back(a.path() + " overlaps " + b.path() + " (" + why + ")");
        }
    };
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        for (std::size_t j = i + 1; j < overlays.size(); ++j) {
            for (const Node* a : overlays[i].boxes) {
                for (const Node* b : overlays[j].boxes) {
                    check(*a, *b, overlays[i].name + " and " + overlays[j].name);
                }
            }
        }
    }
    return faults;
}

TEST_P(TextLayoutTest, OverlaysShownTogetherKeepApart) {
    startRun();
    GoldFullCharge& panel = f->gold();
    // The info panel is its plate and its shown lines: the lines lie on the plate by design, but
    // no line may lie on another once they have slid into place, and none of it on another overlay.
    const auto expectApart = [&](std::vector<Overlay> others, const std::string& state) {
        ASSERT_TRUE(f->shown("GoldChargePanel")) << state;
        Overlay info{"the info panel", {f->node("GoldChargePanel/InfoPlate")}};
        std::vector<Overlay> lines;
        for (const Node* line : {panel.FirstGoldUnit, panel.SecondGoldUnit, panel.ThirdGoldUnit, panel.FourthGoldUnit,
                                 panel.FifthGoldUnit, panel.FirstInfoPanel, panel.SecondInfoPanel}) {
            if (line->shown()) {
                lines.push_back({"the line " + line->name(), {line}});
                info.boxes.push_back(line);
            }
        }
        others.insert(others.begin(), info);
        for (const auto& faults : {overlayFaults(lines), overlayFaults(others)}) {
            for (const std::string& fault : faults) {
                ADD_FAILURE() << state << ": " << fault;
            }
        }
        expectTextsFit(state);
    };

    // A full charge with all four lines, over the face-down card.
    f->player().gold(6);
    f->draws({1, 1, 1});
    panel.GoldCharge();
    f->expectScriptUsed();
    f->wait(0.5);
    expectApart({{"the face-down card", {f->pc().BackCard}}}, "the full charge over the face-down card");
    closeInfoPanel();

    // The tenth kill: the monster's level-up message, the ad offer and the battle's title, over the
    // result card (which the offer, a modal box, covers by design: it is not checked against it).
    f->player().killCount(9);
    openCard({4, 6, 3}, "the monster card");
    f->ts().store.setInt("monsterHp", 1);
    f->pc().PreventMainCardOpen();
    f->draws({0, 1, 1, 0});  // the battle music, then the hero's blow that ends it
    f->pc().CardSwipeManager();
    f->draws({0});  // the calm music after the win
    f->wait(0.4);
    f->expectScriptUsed();
    ASSERT_TRUE(f->shown("AdsRewardPanel"));
    ASSERT_EQ(panel.infoText->text(), texts().monsterStr2);
    f->wait(0.5);
    expectApart({{"the ad offer", {f->node("AdsRewardPanel")}}, {"the page title", {f->node("SecondPagePanel/PageTitle")}}},
                "the tenth kill's ad offer and monster level-up");
    EXPECT_FALSE(overlap(screenBox(*f->node("GoldChargePanel/InfoPlate")), screenBox(*f->dc().SecondCardPanel)))
        << "the info panel lies on the result card";
    AdsRewardBox::instance->AdsRewardPanel->setShown(false);
    closeInfoPanel();

    // A defeat that sets the best record: three lines, over the result card with its recap.
    f->pc().CardSwipeManager();  // the reward page
    f->wait(1);
    f->player().playerHp(1);
    f->player().playerArmor(0);
    RecordCon::instance->highestScore = false;
    f->ts().store.deleteKey("recordData");
    f->player().recordList.clear();
    openCard({4, 6, 3}, "the monster card");
    f->pc().PreventMainCardOpen();
    f->draws({0, 5, 6, 0, 1, 1});  // the battle music, the hero's miss, the monster's fatal blow
    f->pc().CardSwipeManager();
    f->wait(0.45);
    f->expectScriptUsed();
    ASSERT_TRUE(f->dc().SecondCardPanel->shown());
    ASSERT_TRUE(f->shown("SecondCardPanel/CardRecap"));
    f->wait(0.5);
    ASSERT_TRUE(panel.SecondInfoPanel->shown()) << "the first record is the best one";
    expectApart({{"the result card", {f->dc().SecondCardPanel}}, {"the page title", {f->node("SecondPagePanel/PageTitle")}}},
                "a defeat with the best record");
}

// A menu box opens over the main page: a control of the page under the box's edge, half covered,
// would peek out beside it and still look like something to press.
TEST_P(TextLayoutTest, AMenuBoxCoversThePagesControlsWhollyOrNotAtAll) {
    startRun();
    const Node& page = *f->node("MainPagePanel");
    for (const char* boxName : {"SkillBox", "ItemBox", "RecordGridBox", "SetBox", "HeroBox"}) {
        const ScreenBox box = screenBox(*f->node(boxName));
        for (std::size_t i = 0; i < page.childCount(); ++i) {
            const Node& control = *page.child(i);
            if (!control.shown() || !overlap(box, screenBox(control))) {
                continue;
            }
            const ScreenBox c = screenBox(control);
            EXPECT_TRUE(c.lo.x >= box.lo.x && c.hi.x <= box.hi.x && c.lo.y >= box.lo.y && c.hi.y <= box.hi.y)
                << control.path() << " lies half under " << boxName;
        }
    }
}

// The option is for the small texts most: at a larger size the battle log's numbers and the hint
// grow, not merely fit.
class LargerTextTest : public TextLayoutTest {};

TEST_P(LargerTextTest, TheSmallTextsGrow) {
    startRun();
    BattleLog::instance->OnClick();
    f->dc().SkillLogGenerator(Skill::instance->skillList.front().skillImg, texts().dataCenterStr14, "3", false);
    f->frame();
    const GridNode* log = f->scene().findAs<GridNode>("battleLogGrid");
    ASSERT_TRUE(log && log->childCount() == 1);
    const Node& row = *log->children().front();
    f->player().addSkill(Skill::instance->skillList.front().skillId);
    BattleLog::instance->OnClick();
    press("MenuBar/SkillBtn");
    const GridNode* skills = f->scene().findAs<GridNode>("SkillGridBox/SkillGrid");
    ASSERT_TRUE(skills && skills->childCount() > 0);
    const Node& tile = *skills->children().back();
    for (const TextNode* label :
         {f->scene().findAs<TextNode>("HintPanel/HintText"), row.findAs<TextNode>("PlayerHp"),
          row.findAs<TextNode>("MonsterHp"), row.findAs<TextNode>("SkillName"), tile.findAs<TextNode>("SkillName"),
          tile.findAs<TextNode>("SkillProperty")}) {
        ASSERT_NE(label, nullptr);
        EXPECT_GT(drawnSize(*label, *font, textScale), label->fontSize())
            << label->path() << " \"" << label->text() << "\"";
    }
}

std::string layoutCaseName(const ::testing::TestParamInfo<std::tuple<Language, int, int>>& info) {
    return std::string(std::get<0>(info.param) == Language::korean ? "Korean" : "English") +
           std::to_string(std::get<1>(info.param)) + kPhoneShapes[std::get<2>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(BothLanguagesAtEveryTextSize, TextLayoutTest,
                         ::testing::Combine(::testing::Values(Language::english, Language::korean),
                                            ::testing::Values(100, 125, 150), ::testing::Values(0, 1, 2)),
                         layoutCaseName);

INSTANTIATE_TEST_SUITE_P(BothLanguagesAtTheLargerSizes, LargerTextTest,
                         ::testing::Combine(::testing::Values(Language::english, Language::korean),
                                            ::testing::Values(125, 150), ::testing::Values(0)),
                         layoutCaseName);

}  // namespace
}  // namespace deepdeck
