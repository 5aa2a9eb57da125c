#include "app/GameScene.h"

#include "ads/AdsRewardBox.h"
#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "game/battle/DataCenter.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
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
    goldFullCharge_ = std::make_unique<GoldFullCharge>(services_);
    adsRewardBox_ = std::make_unique<AdsRewardBox>(services_);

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
    adsRewardBox_.reset();
    goldFullCharge_.reset();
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

    GoldFullCharge& gc = *goldFullCharge_;
    gc.GoldChargePanel = b.bind<Node>("GoldChargePanel");
    gc.FirstGoldUnit = b.bind<Node>("GoldChargePanel/FirstGoldUnit");
    gc.SecondGoldUnit = b.bind<Node>("GoldChargePanel/SecondGoldUnit");
    gc.ThirdGoldUnit = b.bind<Node>("GoldChargePanel/ThirdGoldUnit");
    gc.FourthGoldUnit = b.bind<Node>("GoldChargePanel/FourthGoldUnit");
    gc.FifthGoldUnit = b.bind<Node>("GoldChargePanel/FifthGoldUnit");
    gc.FirstInfoPanel = b.bind<Node>("GoldChargePanel/FirstInfoPanel");
    gc.SecondInfoPanel = b.bind<Node>("GoldChargePanel/SecondInfoPanel");
    gc.infoText = b.bind<TextNode>("FirstGoldUnit/infoText");
    gc.ChargeHpTxt = b.bind<TextNode>("SecondGoldUnit/ChargeHpTxt");
    gc.ChargeMpTxt = b.bind<TextNode>("ThirdGoldUnit/ChargeMpTxt");
    gc.ChargeArmorTxt = b.bind<TextNode>("FourthGoldUnit/ChargeArmorTxt");
    gc.HitRateUpTxt = b.bind<TextNode>("FifthGoldUnit/HitRateUpTxt");
    gc.FirstInfoText = b.bind<TextNode>("FirstInfoPanel/FirstInfoText");
    gc.SecondInfoText = b.bind<TextNode>("SecondInfoPanel/SecondInfoText");

    AdsRewardBox& ab = *adsRewardBox_;
    ab.AdsRewardPanel = b.bind<Node>("AdsRewardPanel");
    ab.AdsRewardCardImg = b.bind<ImageNode>("AdsRewardPanel/AdsRewardCardImg");
    ab.AdsRewardCardTitle = b.bind<TextNode>("AdsRewardPanel/AdsRewardCardTitle");
    ab.AdsRewardCardDes = b.bind<TextNode>("AdsRewardPanel/AdsRewardCardDes");
}

void GameScene::start() {
    audioController_->Start();
    bgAudioController_->Start();
    // The hero's lists are resolved in the catalogs, which are complete by now.
    player_->start();
}

void GameScene::update() {}

}  // namespace deepdeck
