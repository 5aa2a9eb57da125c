/*
 * Keeps the battle card's gauge and text in step with the monster's hit points. The constructor
 * subscribes Refresh to the battle's signal and the destructor removes it, so the battle must
 * outlive the bar. Construction itself draws nothing.
 */
#include "ui/battle/MonsterHpBar.h"

#include <algorithm>
#include <string>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"

namespace deepdeck {

MonsterHpBar::MonsterHpBar(DataCenter& battle, Monster& monster) : battle_(battle), monster_(monster) {
    subscription_ = battle_.monsterHpChanged.add([this] { Refresh(); });
}

MonsterHpBar::~MonsterHpBar() {
    battle_.monsterHpChanged.remove(subscription_);
}

void MonsterHpBar::Refresh() {
    const int hp = monster_.monsterHp();
    const int maxHp = monster_.monsterMaxHp();
    if (platform::SliderNode* bar = monster_.MonsterHpSlider) {
        // A maximum below 1 (a store the game never writes) still draws an empty bar, not a fault.
        bar->setRange(0, static_cast<float>(std::max(1, maxHp)));
        bar->setValueWithoutNotify(static_cast<float>(std::max(0, hp)));
        bar->setShown(true);
    }
    if (platform::TextNode* label = monster_.MonsterHpText) {
        // Only the present value is clamped here: -2 of 10 reads "0 / 10 HP".
        label->setText(std::to_string(std::max(0, hp)) + " / " + std::to_string(maxHp) + " HP");
        label->setShown(true);
    }
}

}  // namespace deepdeck
