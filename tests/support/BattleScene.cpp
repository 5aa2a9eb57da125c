/*
 * Plays battles with scripted draws in place of chance. The builders collect values in script_,
 * flush() moves them to the random source, and the turn or frame that follows uses them up. rows()
 * then reads the battle log back from the nodes on screen, and expectClean() checks that script
 * and game agreed. Since draws are matched by order alone, one value too many or too few shifts
 * all that come after it.
 */
#include "support/BattleScene.h"

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/SkillLogUnit.h"
#include "platform/SceneBinder.h"

namespace deepdeck::test {

namespace {

std::vector<std::string> childNames(const platform::Node& node) {
    std::vector<std::string> names;
    for (const platform::Node* child : node.children()) {
        names.push_back(child->name());
    }
    return names;
}

// A null label becomes a visible text, so a comparison fails with a readable message instead of a
// crash.
std::string textOf(const platform::TextNode* label) {
    return label ? label->text() : "<missing>";
}

std::string pictureOf(const platform::ImageNode* image) {
    return image ? image->sprite().path() : "<missing>";
}

}  // namespace

std::string LogRow::brief() const {
    std::string out = (hero ? "hero " : "monster ") + name + " " + des;
    if (!combo.empty()) {
        out += " " + combo;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const LogRow& row) {
    return out << "{" << row.brief() << ", picture " << row.picture << ", hero " << row.playerHp
               << ", monster " << row.monsterHp << "}";
}

// ts refers to a member of scene, so scene has to stay declared before ts in the class.
BattleScene::BattleScene(platform::Language language) : scene(language), ts(scene.ts) {
    // A new game: the monster catalog exists from here on.
    Monster::instance->monsterDataReset();
}

// Appends and returns the object, so steps chain in playing order: heroHit().monsterMiss() queues
// 1, 1, 0, 5, 6.
BattleScene& BattleScene::draws(std::initializer_list<int> values) {
    script_.insert(script_.end(), values.begin(), values.end());
    return *this;
}

BattleScene& BattleScene::heroHit(int a, int b) {
    return draws({a, b, 0});
}

BattleScene& BattleScene::heroMiss(int a, int b) {
    return draws({a, b, 0});
}

// The index is the first parameter but the last draw: heroSkill(2, 6) queues 6, 6, 2.
BattleScene& BattleScene::heroSkill(int index, int b) {
    return draws({6, b, index});
}

BattleScene& BattleScene::extraAttack(int d) {
    return draws({d});
}

BattleScene& BattleScene::monsterPair(int a, int b) {
    return draws({a, b});
}

BattleScene& BattleScene::monsterSkill(int index) {
    return draws({6, 1, index});
}

BattleScene& BattleScene::cry() {
    return draws({0});
}

// Clearing the script keeps the next flush from pushing the same values again; frame() flushes
// every time.
void BattleScene::flush() {
    for (int v : script_) {
        ts.random.push(v);
    }
    script_.clear();
}

// Pushes straight to the random source, so values already queued in script_ stay there for the
// battle. The elite draws go before the picks, against the order of the parameters: entry 0, picks
// {1} and elite {2, 3} give 0, 2, 3, 1.
void BattleScene::drawMonster(int entry, std::initializer_list<int> picks, std::initializer_list<int> elite) {
    ts.random.push(entry);
    for (int v : elite) {
        ts.random.push(v);
    }
    for (int pick : picks) {
        ts.random.push(pick);
    }
    Monster::instance->SelectMonster();
}

void BattleScene::readyBattle() {
    // Has to come before flush(): behind the scripted values, this 0 would leave the music to take
    // the first turn's first draw.
    ts.random.push(0);  // the battle music
    flush();
    DataCenter::instance->ReadyBattle();
}

void BattleScene::heroTurn(bool combo) {
    flush();
    DataCenter::instance->PlayerAttack(combo);
}

void BattleScene::monsterTurn() {
    flush();
    DataCenter::instance->MonsterAttack();
}

void BattleScene::frame() {
    flush();
    ts.clock.beginFrame();
    scene.scene.update();
    ts.routines.tick();
    scene.scene.scene().collectGarbage();
}

// The last frame may pass the target time, and a wait of 0 seconds runs no frame at all.
void BattleScene::wait(double seconds) {
    const platform::Micros until = ts.clock.now() + platform::secondsToMicros(seconds);
    while (ts.clock.now() < until) {
        frame();
    }
}

// Each round is 0.4 seconds of the scene's clock, so the default 100 rounds give a battle at least
// 40 seconds. If the card already shows, no frame is run.
bool BattleScene::runToEnd(int maxTurns) {
    const DataCenter& dc = *DataCenter::instance;
    for (int turn = 0; turn < maxTurns && !dc.SecondCardPanel->shown(); ++turn) {
        wait(0.4);
    }
    return dc.SecondCardPanel->shown();
}

void BattleScene::expectClean() {
    EXPECT_EQ(pendingDraws(), 0u) << "the script has draws the game never made";
    EXPECT_EQ(drawErrors(), std::vector<std::string>{});
    EXPECT_EQ(ts.logLinesWith("no sprite"), std::vector<std::string>{});
}

std::vector<LogRow> BattleScene::rows() const {
    const DataCenter& dc = *DataCenter::instance;
    const std::vector<std::string> heroShape = childNames(*dc.playerSkillLogUnitTemplate);
    std::vector<LogRow> out;
    for (const platform::Node* row : dc.tf->children()) {
        platform::SceneBinder binder(*row, "log row");
        const SkillLogUnit unit = SkillLogUnit::bind(binder);
        // A row that does not bind fails the test, but reading goes on so that the rest of the log
        // can still be compared.
        EXPECT_TRUE(binder.ok()) << binder.report();
        LogRow r;
        // A row is told apart only by the names of its children, in order. This works as long as
        // the two templates differ in them; whatever does not equal the hero's shape counts as the
        // monster's.
        r.hero = childNames(*row) == heroShape;
        r.picture = pictureOf(unit.SkillImg);
        r.name = textOf(unit.SkillName);
        r.des = textOf(unit.SkillDes);
        r.combo = textOf(unit.SkillCombo);
        r.playerHp = textOf(unit.PlayerHp);
        r.monsterHp = textOf(unit.MonsterHp);
        r.playerPicture = pictureOf(unit.PlayerImg);
        r.monsterPicture = pictureOf(unit.MonsterImg);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::string> BattleScene::briefs() const {
    std::vector<std::string> out;
    for (const LogRow& row : rows()) {
        out.push_back(row.brief());
    }
    return out;
}

}  // namespace deepdeck::test
