#pragma once

#include <gtest/gtest.h>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/state/Player.h"
#include "platform/PreferenceStore.h"
#include "support/BattleScene.h"

namespace deepdeck::test {

/// A battle test on a fresh BattleScene, with the pieces the battle tests reach for; each ends with
/// BattleScene::expectClean() (the draws used up exactly, none out of range, every picture found).
class BattleFixture : public ::testing::Test {
protected:
    void TearDown() override { b.expectClean(); }

    BattleScene b;
    platform::PreferenceStore& store = b.ts.store;
    DataCenter& dc = *DataCenter::instance;
    Monster& monster = *Monster::instance;
    Player& hero = *Player::instance;
};

}  // namespace deepdeck::test
