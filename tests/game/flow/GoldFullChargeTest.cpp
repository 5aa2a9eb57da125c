#include "game/flow/GoldFullCharge.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game/battle/Monster.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "support/TestScene.h"
#include "ui/hud/Header.h"

namespace deepdeck {
namespace {

using platform::Node;
using platform::Vec2;

Vec2 local(const Node* n) {
    return {n->position().x, n->position().y};
}

class GoldFullChargeTest : public ::testing::Test {
protected:
    GoldFullChargeTest() {
        // The defeat message reads the record keeper's flag; give the scene one if it has none.
        if (!RecordCon::instance) {
            records_.emplace(t.ts.services);
            recordsInstance_.emplace(*records_);
        }
        t.ts.effects.takeRecent();
    }

    /// Runs whole frames of the 60 fps virtual clock, routines included.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            t.ts.clock.beginFrame();
            t.ts.routines.tick();
        }
    }

    void draws(int a, int b, int c) {
        t.ts.random.push(a);
        t.ts.random.push(b);
        t.ts.random.push(c);
    }

    GoldFullCharge& gc() { return *GoldFullCharge::instance; }
    Player& player() { return *Player::instance; }
    std::array<Node*, 7> lines() {
        return {gc().FirstGoldUnit, gc().SecondGoldUnit, gc().ThirdGoldUnit,  gc().FourthGoldUnit,
                gc().FifthGoldUnit, gc().FirstInfoPanel, gc().SecondInfoPanel};
    }

    test::TestScene t;
    std::optional<RecordCon> records_;
    std::optional<platform::Instance<RecordCon>> recordsInstance_;
};

struct ChargeCase {
    int a, b, c;
    // Target heights of the HP, MP, armor and hit-rate lines; nullopt: the line stays hidden and
    // the stat is not charged.
    std::optional<int> hp, mp, armor, hit;
};

class GoldChargeTable : public GoldFullChargeTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(GoldChargeTable, ChargesByTheThreeDrawsAndSpendsAllGold) {
    const ChargeCase& k = GetParam();
    Player& p = player();
    p.playerMaxHp(9);
    p.playerHp(2);
    p.playerMaxMp(8);
    p.playerMp(1);
    p.playerMaxArmor(7);
    p.playerArmor(0);
    p.maxHitRatio(30);
    p.hitRatio(20);
    p.gold(p.maxGold());
    draws(k.a, k.b, k.c);

    gc().GoldCharge();

    EXPECT_EQ(t.ts.random.pending(), 0u) << "all three draws are made every time";
    EXPECT_TRUE(t.ts.random.takeErrors().empty());
    EXPECT_EQ(p.gold(), 0);
    EXPECT_EQ(Header::instance->GoldBarGrid->childCount(), 0u);
    EXPECT_EQ(t.ts.effects.takeRecent(), (std::vector<std::string>{"zingle2"}));
    EXPECT_TRUE(gc().GoldChargePanel->shown());
    EXPECT_TRUE(gc().FirstGoldUnit->shown());
    EXPECT_EQ(gc().infoText->text(), "[ Fully Charged Gold ]");

    // Stats change at once; the header bar is rebuilt for each charged stat.
    EXPECT_EQ(p.playerHp(), k.hp ? 9 : 2);
    EXPECT_EQ(p.playerMp(), k.mp ? 8 : 1);
    EXPECT_EQ(p.playerArmor(), k.armor ? 7 : 0);
    EXPECT_EQ(p.hitRatio(), k.hit ? 22 : 20);
    if (k.hp) {
        EXPECT_EQ(Header::instance->HpBarGrid->childCount(), 9u);
    }
    if (k.mp) {
        EXPECT_EQ(Header::instance->MpBarGrid->childCount(), 8u);
    }
    if (k.armor) {
        EXPECT_EQ(Header::instance->ArmorBarGrid->childCount(), 7u);
    }

    struct Line {
        Node* node;
        const platform::TextNode* text;
        const char* caption;
        std::optional<int> y;
    };
    const Line charged[] = {{gc().SecondGoldUnit, gc().ChargeHpTxt, "Charge HP", k.hp},
                            {gc().ThirdGoldUnit, gc().ChargeMpTxt, "Charge MP", k.mp},
                            {gc().FourthGoldUnit, gc().ChargeArmorTxt, "Charge Armor", k.armor},
                            {gc().FifthGoldUnit, gc().HitRateUpTxt, "Increase Hit Rate", k.hit}};
    frames(31);  // past the 0.5 s slide
    for (const Line& line : charged) {
        SCOPED_TRACE(line.caption);
        EXPECT_EQ(line.node->shown(), line.y.has_value());
        if (line.y) {
            EXPECT_EQ(line.text->text(), line.caption);
            EXPECT_NEAR(local(line.node).y, *line.y, 4.01f);  // one frame of the longest slide
            EXPECT_EQ(local(line.node).x, 0.0f);
        }
    }
    EXPECT_NEAR(local(gc().FirstGoldUnit).y, 60, 4.01f);
}

INSTANTIATE_TEST_SUITE_P(GoldFullCharge, GoldChargeTable,
                         ::testing::Values(
                             // First charge only: the second draw misses its pair, or hits only after a miss.
                             ChargeCase{1, 3, 1, 30, {}, {}, {}}, ChargeCase{2, 5, 2, 30, {}, {}, {}},
                             ChargeCase{3, 1, 3, {}, 30, {}, {}}, ChargeCase{4, 6, 4, {}, 30, {}, {}},
                             ChargeCase{5, 4, 5, {}, {}, 30, {}}, ChargeCase{6, 2, 6, {}, {}, 30, {}},
                             // Two charges: the next stat in the cycle HP, MP, armor, HP.
                             ChargeCase{1, 2, 3, 30, 0, {}, {}}, ChargeCase{3, 4, 6, {}, 30, 0, {}},
                             ChargeCase{6, 5, 1, 0, {}, 30, {}},
                             // Three: the hit rate rises only after a second charge.
                             ChargeCase{2, 1, 1, 30, 0, {}, -30}, ChargeCase{4, 3, 3, {}, 30, 0, -30},
                             ChargeCase{5, 6, 6, 0, {}, 30, -30}));

TEST_F(GoldFullChargeTest, TheHitRateLineShowsAtTheCapWithoutRaisingTheRate) {
    player().maxHitRatio(24);
    player().hitRatio(24);
    draws(1, 1, 1);
    gc().GoldCharge();
    EXPECT_TRUE(gc().FifthGoldUnit->shown());
    EXPECT_EQ(gc().HitRateUpTxt->text(), "Increase Hit Rate");
    EXPECT_EQ(player().hitRatio(), 24);
}

TEST_F(GoldFullChargeTest, LinesSlideLinearlyOnTheFrameClockAndStopWithinAFrameOfTheTarget) {
    draws(1, 1, 1);
    const Vec2 start{40, -60};
    for (Node* line : lines()) {
        line->setPosition({start.x, start.y, 5});
    }
    gc().GoldCharge();
    // The first step runs at once, from where the line stands, and flattens z.
    EXPECT_EQ(gc().FirstGoldUnit->position(), (platform::Vec3{start.x, start.y, 0}));

    const auto expectAt = [&](const Node* line, float targetY, float f) {
        EXPECT_NEAR(local(line).x, start.x + (0 - start.x) * f, 1e-3f);
        EXPECT_NEAR(local(line).y, start.y + (targetY - start.y) * f, 1e-3f);
    };
    frames(15);  // 0.25 s: half-way
    expectAt(gc().FirstGoldUnit, 60, 0.5f);
    expectAt(gc().SecondGoldUnit, 30, 0.5f);
    expectAt(gc().ThirdGoldUnit, 0, 0.5f);
    expectAt(gc().FifthGoldUnit, -30, 0.5f);

    // At 0.5 s the routine ends without snapping: the last step, one frame earlier, stays.
    frames(15);
    expectAt(gc().FirstGoldUnit, 60, 29.0f / 30);
    expectAt(gc().FifthGoldUnit, -30, 29.0f / 30);
    const float oneFrame = std::abs(60 - start.y) / 30;
    EXPECT_LE(std::abs(local(gc().FirstGoldUnit).y - 60), oneFrame + 1e-3f);
    frames(10);
    expectAt(gc().FirstGoldUnit, 60, 29.0f / 30);
}

TEST_F(GoldFullChargeTest, ThePanelClosesAfterOneAndAHalfSecondsWithEveryLineAtTheRecordedPoint) {
    const Vec2 opening = gc().FirstGoldUnit->screenPosition();
    draws(2, 2, 2);
    gc().GoldCharge();
    gc().MoveFirstInfoPanel(30, "a");
    gc().MoveSecondInfoPanel(0, "b");
    EXPECT_EQ(gc().UnitPanelPosition, opening);

    frames(89);
    EXPECT_TRUE(gc().GoldChargePanel->shown()) << "closed before 1.5 s";
    frames(1);
    EXPECT_FALSE(gc().GoldChargePanel->shown());
    for (Node* line : lines()) {
        SCOPED_TRACE(line->name());
        EXPECT_FALSE(line->shown());
        EXPECT_EQ(line->screenPosition(), opening);
    }
    // Closing changes no game state.
    EXPECT_EQ(player().gold(), 0);
}

TEST_F(GoldFullChargeTest, ASecondOpeningIsClosedByTheFirstOpeningsTimer) {
    gc().InfoDisplay("first", 1);
    frames(60);  // 1.0 s: the title line has reached its place
    const Vec2 slidTo = gc().FirstGoldUnit->screenPosition();
    gc().InfoDisplay("second", 0);
    EXPECT_EQ(gc().UnitPanelPosition, slidTo);
    EXPECT_EQ(gc().infoText->text(), "second");
    // No close in between, so the first opening's info line is still up.
    EXPECT_TRUE(gc().FirstInfoPanel->shown());

    frames(29);
    EXPECT_TRUE(gc().GoldChargePanel->shown());
    frames(1);  // 1.5 s after the first opening, 0.5 s after the second
    EXPECT_FALSE(gc().GoldChargePanel->shown());
    for (Node* line : lines()) {
        SCOPED_TRACE(line->name());
        EXPECT_EQ(line->screenPosition(), slidTo);
    }

    // The second opening's own timer runs out later and closes the panel again.
    gc().InfoDisplay("third", 0);
    frames(60);
    EXPECT_FALSE(gc().GoldChargePanel->shown()) << "the second opening's timer should have closed it";
}

TEST_F(GoldFullChargeTest, TheDefeatMessageShowsTheKillCountAndANewBestOnce) {
    player().killCount(7);
    RecordCon::instance->highestScore = true;
    gc().InfoDisplay("[ Defeat ]", 1);
    EXPECT_EQ(t.ts.effects.takeRecent(), (std::vector<std::string>{"trap2"}));
    EXPECT_EQ(gc().infoText->text(), "[ Defeat ]");
    EXPECT_TRUE(gc().FirstInfoPanel->shown());
    EXPECT_EQ(gc().FirstInfoText->text(), "Kill Count : 7");
    EXPECT_TRUE(gc().SecondInfoPanel->shown());
    EXPECT_EQ(gc().SecondInfoText->text(), "Highest Record");
    EXPECT_FALSE(RecordCon::instance->highestScore);
    frames(31);
    EXPECT_NEAR(local(gc().FirstInfoPanel).y, 30, 4.0f);
    EXPECT_NEAR(local(gc().SecondInfoPanel).y, 0, 4.0f);
    frames(60);

    player().killCount(3);
    gc().InfoDisplay("[ Defeat ]", 1);
    EXPECT_EQ(gc().FirstInfoText->text(), "Kill Count : 3");
    EXPECT_FALSE(gc().SecondInfoPanel->shown());
}

TEST_F(GoldFullChargeTest, TheOtherModesAddTheMonsterLevelOrNothing) {
    Monster::instance->monsterLevel(4);
    gc().InfoDisplay("[ Monster Level Up ]", 2);
    EXPECT_TRUE(gc().FirstInfoPanel->shown());
    EXPECT_EQ(gc().FirstInfoText->text(), "Monster Level : 4");
    EXPECT_FALSE(gc().SecondInfoPanel->shown());
    frames(90);

    for (int mode : {0, 3, -1}) {
        SCOPED_TRACE(mode);
        gc().InfoDisplay("[ Skill Enhanced ]", mode);
        EXPECT_TRUE(gc().GoldChargePanel->shown());
        EXPECT_EQ(gc().infoText->text(), "[ Skill Enhanced ]");
        EXPECT_FALSE(gc().FirstInfoPanel->shown());
        EXPECT_FALSE(gc().SecondInfoPanel->shown());
        EXPECT_FALSE(gc().SecondGoldUnit->shown());
        frames(90);
    }
}

}  // namespace
}  // namespace deepdeck
