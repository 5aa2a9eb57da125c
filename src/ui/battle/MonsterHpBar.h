#pragma once

#include <cstddef>

#include "platform/SliderNode.h"
#include "platform/TextNode.h"

namespace deepdeck {

class DataCenter;
class Monster;

/// The monster's hit points on the battle card: the card's slider (a gauge, not a control) and the
/// text under it follow the stored hit points from the start of a battle and after every half-turn.
/// Both stay hidden until the first battle starts.
class MonsterHpBar {
public:
    /// Subscribes to the battle; reads the gauges the monster's scene fields name.
    MonsterHpBar(DataCenter& battle, Monster& monster);
    ~MonsterHpBar();
    MonsterHpBar(const MonsterHpBar&) = delete;
    MonsterHpBar& operator=(const MonsterHpBar&) = delete;

    /// Shows the present hit points of the monster.
    void Refresh();

private:
    DataCenter& battle_;
    Monster& monster_;
    std::size_t subscription_ = 0;
};

}  // namespace deepdeck
