#include "app/GameScene.h"

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "game/battle/DataCenter.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/PanelController.h"
#include "game/state/Player.h"

namespace deepdeck {

using platform::GridNode;
using platform::ImageNode;
using platform::Node;
using platform::TextNode;

std::string GameScene::defaultSceneFile() { return std::string(DEEPDECK_ASSETS_DIR) + "/scene.json"; }

GameScene::GameScene(const platform::Services& services, std::string sceneFile) : services_(services) {
    std::string error;
    if (!scene_.load(sceneFile, services_.sprites, error)) {
        throw SceneSetupError(error);
    }
    scene_.setClock(&services_.clock);

    languageManager_ = std::make_unique<LanguageManager>(services_);
    skill_ = std::make_unique<Skill>(services_);
    item_ = std::make_unique<Item>(services_);
    audioController_ = std::make_unique<AudioController>(services_);
    bgAudioController_ = std::make_unique<BgAudioController>(services_);
    player_ = std::make_unique<Player>(services_);
    dataCenter_ = std::make_unique<DataCenter>(services_);
    panelController_ = std::make_unique<PanelController>(services_);

    platform::SceneBinder binder(scene_);
    bindNodes(binder);
    if (!binder.ok()) {
        throw SceneSetupError(binder.report());
    }
}

GameScene::~GameScene() {
    // Routines belong to the controllers; none may run once they are gone.
    services_.routines.clear();
    // Explicitly, so the order does not hang on the member list alone.
    panelController_.reset();
    dataCenter_.reset();
    player_.reset();
    bgAudioController_.reset();
    audioController_.reset();
    item_.reset();
    skill_.reset();
    languageManager_.reset();
}

void GameScene::bindNodes(platform::SceneBinder& b) {
    PanelController& pc = *panelController_;
    pc.MainCardImage = b.bind<ImageNode>("MainOpenCard/MainCardImage");
    pc.CardTitle = b.bind<TextNode>("MainOpenCard/CardTitle");
    pc.CardDes = b.bind<TextNode>("MainOpenCard/CardDes");
    pc.BossDes = b.bind<TextNode>("MainOpenCard/BossDes");
    pc.CardValue = b.bind<TextNode>("MainOpenCard/CardValue");
    pc.CardHp = b.bind<TextNode>("MainOpenCard/CardHp");
    pc.CardLevel = b.bind<TextNode>("MainOpenCard/CardLevel");
    pc.CardDmgBg = b.bind<Node>("MainOpenCard/CardDmgBg");
    pc.CardHpBg = b.bind<Node>("MainOpenCard/CardHpBg");
    pc.CardSkillGrid = b.bind<GridNode>("MainOpenCard/CardSkillGrid");
    pc.MainOpenCard = b.bind<Node>("MainPagePanel/MainOpenCard");
    pc.BackCard = b.bind<Node>("MainPagePanel/BackCard");
}

void GameScene::start() {
    audioController_->Start();
    bgAudioController_->Start();
    // The hero's lists are resolved in the catalogs, which are complete by now.
    player_->start();
}

void GameScene::update() {}

}  // namespace deepdeck
