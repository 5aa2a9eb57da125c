#include "app/GameScene.h"

#include "game/battle/DataCenter.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/state/Player.h"

namespace deepdeck {

GameScene::GameScene(const platform::Services& services) : services_(services) {
    languageManager_ = std::make_unique<LanguageManager>(services_);
    skill_ = std::make_unique<Skill>(services_);
    item_ = std::make_unique<Item>(services_);
    player_ = std::make_unique<Player>(services_);
    dataCenter_ = std::make_unique<DataCenter>(services_);
}

GameScene::~GameScene() {
    // Explicitly, so the order does not hang on the member list alone.
    dataCenter_.reset();
    player_.reset();
    item_.reset();
    skill_.reset();
    languageManager_.reset();
}

void GameScene::start() {
    // The hero's lists are resolved in the catalogs, which are complete by now.
    player_->start();
}

}  // namespace deepdeck
