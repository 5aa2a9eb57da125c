#include "app/GameScene.h"

#include <array>
#include <string_view>

#include "ads/AdsRewardBox.h"
#include "ads/AdsRewardBoxBtn.h"
#include "ads/AdsRewardCloseBtn.h"
#include "ads/MobileAdsManager.h"
#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "audio/SoundSet.h"
#include "audio/SoundSetDisplay.h"
#include "game/battle/BattleLog.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/SkillLogUnit.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/IntroPage.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/MainCard.h"
#include "game/flow/MainCardBack.h"
#include "game/flow/PanelController.h"
#include "game/flow/SecondCard.h"
#include "game/flow/ThirdCard.h"
#include "game/flow/ThirdGreyCard.h"
#include "game/flow/ThirdPage.h"
#include "game/records/DbController.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "platform/ButtonNode.h"
#include "ui/hud/ExitBtn.h"
#include "ui/hud/Header.h"
#include "ui/hud/ItemListBtn.h"
#include "ui/hud/ItemSlot.h"
#include "ui/hud/RecordListBtn.h"
#include "ui/hud/RecordSlot.h"
#include "ui/hud/SetBtn.h"
#include "ui/hud/SkillListBtn.h"
#include "ui/hud/SkillSlot.h"
#include "ui/swipe/SwipeManager.h"
#include "ui/swipe/Swipeable.h"

namespace deepdeck {

using platform::ButtonNode;
using platform::GridNode;
using platform::ImageNode;
using platform::Node;
using platform::TextNode;

namespace {

// A draggable card: its card object, its name and the image of its face.
struct SwipeCardNodes {
    std::string_view card;
    std::string_view name;
    std::string_view face;
};
constexpr std::array<SwipeCardNodes, 5> kSwipeCardNodes{{
    {"MainPagePanel/MainOpenCard", "MainOpenCard", "MainOpenCard/MainCardImage"},
    {"SecondPagePanel/SecondCardPanel", "SecondCardPanel", "SecondCardPanel/GreyCardImg"},
    {"SecondPagePanel/LevelUpCardPanel", "LevelUpCardPanel", "LevelUpCardPanel/LevelUpCardImg"},
    {"ThirdPagePanel/ThirdCardPanel", "ThirdCardPanel", "ThirdCardPanel/LavaCardImg"},
    {"ThirdPagePanel/ThirdGreyCardPanel", "ThirdGreyCardPanel", "ThirdGreyCardPanel/GreyCardImg"},
}};

// The banner of an accepted swipe: a fresh green under a heart, unless the card names another icon.
constexpr platform::Color kBannerYesColor{90, 200, 120, 255};
constexpr std::string_view kBannerHeartSprite = "Icons/Heart_01";
constexpr std::string_view kBannerSprite = "Icons/Banner_01";

// The four buttons of the menu bar, each with the picture of the image its handler colours.
struct MenuButtonNodes {
    std::string_view button;
    std::string_view icon;
    std::string_view sprite;
};
constexpr std::array<MenuButtonNodes, 4> kMenuButtons{{
    {"MenuBar/ItemBtn", "ItemBtn/Icon", "Menu/ItemBtn"},
    {"MenuBar/SkillBtn", "SkillBtn/Icon", "Menu/SkillBtn"},
    {"MenuBar/RecordBtn", "RecordBtn/Icon", "Menu/RecordBtn"},
    {"MenuBar/SettingBtn", "SettingBtn/Icon", "Menu/SettingBtn"},
}};

// The deck shown on the opened card before its first draw: the pictures of the plain event cards.
constexpr std::array<std::string_view, 4> kDeckCards{"IconBronze/Icons/Gold_Parts", "MedievalSigns/unicorn",
                                                     "MedievalSigns/fish", "MedievalSigns/magic"};

}  // namespace

GameScene::GameScene(const platform::Services& services, const std::string& sceneFile) : services_(services) {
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
    monster_ = std::make_unique<Monster>(services_);
    battleLog_ = std::make_unique<BattleLog>(services_);
    header_ = std::make_unique<Header>(services_);
    panelController_ = std::make_unique<PanelController>(services_);
    goldFullCharge_ = std::make_unique<GoldFullCharge>(services_);
    adsRewardBox_ = std::make_unique<AdsRewardBox>(services_);
    mobileAdsManager_ = std::make_unique<MobileAdsManager>(services_);
    adsRewardBoxBtn_ = std::make_unique<AdsRewardBoxBtn>();
    adsRewardCloseBtn_ = std::make_unique<AdsRewardCloseBtn>();
    recordCon_ = std::make_unique<RecordCon>(services_);
    dbController_ = std::make_unique<DbController>(services_);
    introPage_ = std::make_unique<IntroPage>(services_);
    mainCard_ = std::make_unique<MainCard>();
    secondCard_ = std::make_unique<SecondCard>();
    thirdPage_ = std::make_unique<ThirdPage>(services_);
    thirdCard_ = std::make_unique<ThirdCard>();
    thirdGreyCard_ = std::make_unique<ThirdGreyCard>();
    levelUpCard_ = std::make_unique<LevelUpCard>(services_);
    mainCardBack_ = std::make_unique<MainCardBack>();
    soundSetDisplay_ = std::make_unique<SoundSetDisplay>(services_);
    soundSet_ = std::make_unique<SoundSet>(services_);
    itemListBtn_ = std::make_unique<ItemListBtn>(services_);
    skillListBtn_ = std::make_unique<SkillListBtn>(services_);
    recordListBtn_ = std::make_unique<RecordListBtn>(services_);
    setBtn_ = std::make_unique<SetBtn>();
    exitBtn_ = std::make_unique<ExitBtn>();
    for (auto& swipeable : swipeables_) {
        swipeable = std::make_unique<Swipeable>(services_);
    }
    swipeManager_ = std::make_unique<SwipeManager>(services_);

    platform::SceneBinder binder(scene_);
    bindNodes(binder);
    bindBattle(binder);
    bindHeader(binder);
    bindFlow(binder);
    bindSwipe(binder);
    bindMenus(binder);
    if (!binder.ok()) {
        throw SceneSetupError(binder.report());
    }
}

GameScene::~GameScene() {
    // Routines belong to the controllers; none may run once they are gone.
    services_.routines.clear();
    // Explicitly, so the order does not hang on the member list alone.
    swipeManager_.reset();
    for (auto it = swipeables_.rbegin(); it != swipeables_.rend(); ++it) {
        it->reset();
    }
    exitBtn_.reset();
    setBtn_.reset();
    recordListBtn_.reset();
    skillListBtn_.reset();
    itemListBtn_.reset();
    soundSet_.reset();
    soundSetDisplay_.reset();
    mainCardBack_.reset();
    levelUpCard_.reset();
    thirdGreyCard_.reset();
    thirdCard_.reset();
    thirdPage_.reset();
    secondCard_.reset();
    mainCard_.reset();
    introPage_.reset();
    dbController_.reset();
    recordCon_.reset();
    adsRewardCloseBtn_.reset();
    adsRewardBoxBtn_.reset();
    mobileAdsManager_.reset();
    adsRewardBox_.reset();
    goldFullCharge_.reset();
    panelController_.reset();
    header_.reset();
    battleLog_.reset();
    monster_.reset();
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
    adsRewardBoxBtn_->AdsRewardPanel = ab.AdsRewardPanel;
    adsRewardCloseBtn_->AdsRewardPanel = ab.AdsRewardPanel;
    if (auto* watch = b.bind<ButtonNode>("AdsRewardPanel/AdsRewardBoxBtn")) {
        watch->onPress([btn = adsRewardBoxBtn_.get()] { btn->AdsRewardBtn(); });
    }
    if (auto* close = b.bind<ButtonNode>("AdsRewardPanel/AdsRewardCloseBtn")) {
        close->onPress([btn = adsRewardCloseBtn_.get()] { btn->CloseBtn(); });
    }
}

void GameScene::bindBattle(platform::SceneBinder& b) {
    DataCenter& dc = *dataCenter_;
    dc.GreyCardImg = b.bind<ImageNode>("SecondCardPanel/GreyCardImg");
    dc.GreyCardTitle = b.bind<TextNode>("SecondCardPanel/GreyCardTitle");
    dc.GreyCardDes = b.bind<TextNode>("SecondCardPanel/GreyCardDes");
    dc.LoadSecondCardPanel = b.bind<Node>("SecondPagePanel/LoadSecondCardPanel");
    dc.SecondCardPanel = b.bind<Node>("SecondPagePanel/SecondCardPanel");
    dc.LoadSecondCardImg = b.bind<ImageNode>("LoadSecondCardPanel/LoadSecondCardImg");
    dc.LoadSecondCardTitle = b.bind<TextNode>("LoadSecondCardPanel/LoadSecondCardTitle");
    dc.LoadSecondCardDes = b.bind<TextNode>("LoadSecondCardPanel/LoadSecondCardDes");
    dc.PageTitle = b.bind<TextNode>("SecondPagePanel/PageTitle");
    dc.LevelUpPageTitle = b.bind<TextNode>("SecondPagePanel/LevelUpPageTitle");
    dc.playerSkillLogUnitTemplate = b.bind<Node>("BattleLogPanel/playerSkillLogUnitTemplate");
    dc.monsterSkillLogUnitTemplate = b.bind<Node>("BattleLogPanel/monsterSkillLogUnitTemplate");
    // Both row templates must carry every field of a row.
    SkillLogUnit::bind(b, "playerSkillLogUnitTemplate");
    SkillLogUnit::bind(b, "monsterSkillLogUnitTemplate");
    dc.tf = b.bind<GridNode>("BattleLogPanel/battleLogGrid");
    dc.BattleLogBtn = b.bind<Node>("SecondPagePanel/BattleLogBtn");
    dc.ExitBtn = b.bind<ButtonNode>("SetBox/ExitBtn");

    Monster& mo = *monster_;
    mo.MonsterHpSlider = b.bind<platform::SliderNode>("LoadSecondCardPanel/MonsterHpSlider");
    mo.MonsterHpText = b.bind<TextNode>("LoadSecondCardPanel/MonsterHpText");
    mo.CardSkillGrid = b.bind<GridNode>("MainOpenCard/CardSkillGrid");
    mo.CardSkillIconTemplate = b.bind<ImageNode>("MainOpenCard/CardSkillIconTemplate");

    BattleLog& bl = *battleLog_;
    bl.BattleLogPanel = b.bind<Node>("SecondPagePanel/BattleLogPanel");
    bl.SecondCard = dc.SecondCardPanel;
    bl.battleLogGrid = dc.tf;
    if (auto* button = b.bind<ButtonNode>("BattleLogBtn/LogButton")) {
        button->onPress([log = battleLog_.get()] { log->OnClick(); });
    }

    PanelController& pc = *panelController_;
    pc.SecondPagePanel = b.bind<Node>("SecondPagePanel");
    pc.SecondCardPanel = dc.SecondCardPanel;
    pc.LoadSecondCardPanel = dc.LoadSecondCardPanel;
    pc.BattleLogPanel = bl.BattleLogPanel;
    pc.BattleLogBtn = dc.BattleLogBtn;
    pc.SetBox = b.bind<Node>("SetBox");
}

void GameScene::bindHeader(platform::SceneBinder& b) {
    Header& hd = *header_;
    hd.HpUnitTemplate = b.bind<ImageNode>("HeaderPanel/HpUnitTemplate");
    hd.HpBarGrid = b.bind<GridNode>("HeaderPanel/HpBarGrid");
    hd.MpUnitTemplate = b.bind<ImageNode>("HeaderPanel/MpUnitTemplate");
    hd.MpBarGrid = b.bind<GridNode>("HeaderPanel/MpBarGrid");
    hd.GoldUnitTemplate = b.bind<ImageNode>("HeaderPanel/GoldUnitTemplate");
    hd.GoldBarGrid = b.bind<GridNode>("HeaderPanel/GoldBarGrid");
    hd.ArmorUnitTemplate = b.bind<ImageNode>("HeaderPanel/ArmorUnitTemplate");
    hd.ArmorBarGrid = b.bind<GridNode>("HeaderPanel/ArmorBarGrid");

    Player& pl = *player_;
    pl.GoldDisplay = b.bind<TextNode>("HeaderPanel/GoldDisplay");
    pl.ArmorDisplay = b.bind<TextNode>("HeaderPanel/ArmorDisplay");
    pl.HpDisplay = b.bind<TextNode>("HeaderPanel/HpDisplay");
    pl.MpDisplay = b.bind<TextNode>("HeaderPanel/MpDisplay");
    pl.KillCountDisplay = b.bind<TextNode>("HeaderPanel/KillCountDisplay");
    pl.MonsterLevelDisplay = b.bind<TextNode>("HeaderPanel/MonsterLevelDisplay");
}

void GameScene::bindFlow(platform::SceneBinder& b) {
    PanelController& pc = *panelController_;
    pc.MainPagePanel = b.bind<Node>("MainPagePanel");
    pc.LevelUpCardPanel = b.bind<Node>("SecondPagePanel/LevelUpCardPanel");
    pc.ThirdPagePanel = b.bind<Node>("ThirdPagePanel");
    pc.ThirdCardPanel = b.bind<Node>("ThirdPagePanel/ThirdCardPanel");
    pc.ThirdGreyCardPanel = b.bind<Node>("ThirdPagePanel/ThirdGreyCardPanel");
    pc.GoldChargePanel = b.bind<Node>("GoldChargePanel");
    pc.SkillBox = b.bind<Node>("SkillBox");
    pc.ItemBox = b.bind<Node>("ItemBox");
    pc.RecordGridBox = b.bind<Node>("RecordGridBox");
    // Runs after bindBattle: the second page's panels are bound by now.

    MainCard& mc = *mainCard_;
    mc.MainPage = pc.MainPagePanel;
    mc.SecondPagePanel = pc.SecondPagePanel;
    mc.LevelUpCardPanel = pc.LevelUpCardPanel;
    mc.BackCard = pc.BackCard;
    mc.MainOpenCard = pc.MainOpenCard;
    if (pc.BackCard != nullptr) {
        pc.BackCard->onTap([back = mainCardBack_.get()](platform::Vec2) { back->OnClick(); });
    }

    SecondCard& sc = *secondCard_;
    sc.ThirdPagePanel = pc.ThirdPagePanel;
    sc.SecondPagePanel = pc.SecondPagePanel;
    sc.SecondCardPanel = pc.SecondCardPanel;
    sc.BattleLogBtn = pc.BattleLogBtn;
    sc.MainPage = pc.MainPagePanel;

    ThirdCard& tc = *thirdCard_;
    tc.MainPagePanel = pc.MainPagePanel;
    tc.ThirdPagePanel = pc.ThirdPagePanel;
    tc.ThirdCardPanel = pc.ThirdCardPanel;
    ThirdGreyCard& gc = *thirdGreyCard_;
    gc.MainPagePanel = pc.MainPagePanel;
    gc.ThirdPagePanel = pc.ThirdPagePanel;
    gc.GreyCardPanel = pc.ThirdGreyCardPanel;

    ThirdPage& tp = *thirdPage_;
    tp.ThirdCardPanel = pc.ThirdCardPanel;
    tp.LavaCardImg = b.bind<ImageNode>("ThirdCardPanel/LavaCardImg");
    tp.LavaCardTitle = b.bind<TextNode>("ThirdCardPanel/LavaCardTitle");
    tp.LavaCardItemTitle = b.bind<TextNode>("ThirdCardPanel/LavaCardItemTitle");
    tp.LavaCardDes = b.bind<TextNode>("ThirdCardPanel/LavaCardDes");
    tp.LavaCardValue = b.bind<TextNode>("ThirdCardPanel/LavaCardValue");
    tp.LavaCardLevel = b.bind<TextNode>("ThirdCardPanel/LavaCardLevel");
    tp.LavaCardProperty = b.bind<TextNode>("ThirdCardPanel/LavaCardProperty");
    tp.pageTitle = b.bind<TextNode>("ThirdPagePanel/pageTitle");
    tp.GreyCardPanel = pc.ThirdGreyCardPanel;
    tp.GreyCardImg = b.bind<ImageNode>("ThirdGreyCardPanel/GreyCardImg");
    tp.GreyCardTitle = b.bind<TextNode>("ThirdGreyCardPanel/GreyCardTitle");
    tp.GreyCardDes = b.bind<TextNode>("ThirdGreyCardPanel/GreyCardDes");
    tp.CardBg = b.bind<ImageNode>("ThirdCardPanel/CardBg");
    tp.CardFrame = b.bind<ImageNode>("ThirdCardPanel/CardFrame");

    LevelUpCard& lc = *levelUpCard_;
    lc.MainPagePanel = pc.MainPagePanel;
    lc.SecondPagePanel = pc.SecondPagePanel;
    lc.LevelUpCardPanel = pc.LevelUpCardPanel;
    lc.LevelUpCardImg = b.bind<ImageNode>("LevelUpCardPanel/LevelUpCardImg");
    lc.LevelUpCardTitle = b.bind<TextNode>("LevelUpCardPanel/LevelUpCardTitle");
    lc.LevelUpCardDes = b.bind<TextNode>("LevelUpCardPanel/LevelUpCardDes");
    lc.LevelUpCardLevel = b.bind<TextNode>("LevelUpCardPanel/LevelUpCardLevel");
    lc.LevelUpCardProperty = b.bind<TextNode>("LevelUpCardPanel/LevelUpCardProperty");
    lc.LevelUpCardValue = b.bind<TextNode>("LevelUpCardPanel/LevelUpCardValue");
    lc.PageTitle = b.bind<TextNode>("SecondPagePanel/PageTitle");
    lc.LevelUpPageTitle = b.bind<TextNode>("SecondPagePanel/LevelUpPageTitle");

    IntroPage& ip = *introPage_;
    ip.IntroPagePanel = b.bind<Node>("IntroPagePanel");
    ip.SoundPanel = b.bind<Node>("IntroPagePanel/SoundPanel");
    ip.LoadBtn = b.bind<ButtonNode>("IntroPagePanel/LoadBtn");
    ip.MainPagePanel = pc.MainPagePanel;
    ip.BackCard = pc.BackCard;
    ip.MainOpenCard = pc.MainOpenCard;
    ip.SecondPagePanel = pc.SecondPagePanel;
    ip.SecondCardPanel = pc.SecondCardPanel;
    ip.LoadSecondCardPanel = pc.LoadSecondCardPanel;
    ip.LevelUpCardPanel = pc.LevelUpCardPanel;
    ip.BattleLogPanel = pc.BattleLogPanel;
    ip.BattleLogBtn = pc.BattleLogBtn;
    ip.ThirdPagePanel = pc.ThirdPagePanel;
    ip.ThirdCardPanel = pc.ThirdCardPanel;
    ip.ThirdGreyCardPanel = pc.ThirdGreyCardPanel;
    ip.AdsRewardPanel = b.bind<Node>("AdsRewardPanel");
    ip.GoldChargePanel = pc.GoldChargePanel;
    ip.SkillBox = pc.SkillBox;
    ip.ItemBox = pc.ItemBox;
    ip.RecordGridBox = pc.RecordGridBox;
    ip.SetBox = pc.SetBox;
    if (auto* button = b.bind<ButtonNode>("IntroPagePanel/NewGameBtn")) {
        button->onPress([intro = introPage_.get()] { intro->NewGame(); });
    }
    if (ip.LoadBtn != nullptr) {
        ip.LoadBtn->onPress([intro = introPage_.get()] { intro->LoadGame(); });
    }
    if (auto* button = b.bind<ButtonNode>("IntroPagePanel/SoundBtn")) {
        button->onPress([intro = introPage_.get()] { intro->SoundPanelToggle(); });
    }
}

void GameScene::start() {
    audioController_->Start();
    bgAudioController_->Start();
    // The hero's lists are resolved in the catalogs, which are complete by now.
    player_->start();
    // The monster's known skills, resolved in the skill catalog like the hero's.
    monster_->start();
    // The stat bars and the opened card's resting place, before any card has moved.
    panelController_->Start();
    // The title page hides every other screen, applies the stored volumes and starts the music.
    introPage_->Start();
    dbController_->LoadRecord();
    // The first rewarded ad starts loading now, so the offer at ten kills can usually be watched.
    mobileAdsManager_->Start();
    // The cards take their start positions and buffer lines; the deck is shuffled.
    for (auto& swipeable : swipeables_) {
        swipeable->Start();
    }
    swipeManager_->Start();
}

Swipeable* GameScene::swipeable(std::string_view card) const {
    for (std::size_t i = 0; i < kSwipeCardNodes.size(); ++i) {
        if (kSwipeCardNodes[i].name == card) {
            return swipeables_[i].get();
        }
    }
    return nullptr;
}

bool GameScene::swipeInFlight() const {
    for (const auto& swipeable : swipeables_) {
        if (swipeable->inFlight()) {
            return true;
        }
    }
    return false;
}

void GameScene::bindSwipe(platform::SceneBinder& b) {
    static_assert(kSwipeCardNodes.size() == kSwipeCards);
    for (std::size_t i = 0; i < kSwipeCards; ++i) {
        const SwipeCardNodes& nodes = kSwipeCardNodes[i];
        const std::string name(nodes.name);
        Swipeable& swipeable = *swipeables_[i];
        swipeable.card = b.bind<Node>(nodes.card);
        swipeable.cardImage = b.bind<ImageNode>(nodes.face);
        swipeable.yesNoBanner = b.bind<ImageNode>(name + "/yesNoBanner");
        swipeable.yesNoHeartImage = b.bind<ImageNode>(name + "/yesNoBanner/yesNoHeartImage");
        swipeable.heartImage = services_.sprites.sprite(kBannerHeartSprite);
        swipeable.yesColor = kBannerYesColor;
        if (swipeable.yesNoBanner) {
            swipeable.yesNoBanner->setSprite(services_.sprites.sprite(kBannerSprite));
        }
        if (swipeable.yesNoBanner && !swipeable.yesNoBanner->animator()) {
            services_.log.error(scene_.source() + ": the banner \"" + swipeable.yesNoBanner->path() +
                                "\" has no animator, so it never shows; give it \"animator\": {\"bools\": "
                                "{\"showBanner\": false}}");
        }
        if (swipeable.card) {
            Swipeable* s = &swipeable;
            swipeable.card->onDragBegin([s](platform::Vec2 at) { s->OnBeginDrag(at); });
            swipeable.card->onDrag([s](platform::Vec2 at) { s->OnDrag(at); });
            swipeable.card->onDragEnd([s](platform::Vec2 at) { s->OnEndDrag(at); });
        }
    }

    SwipeManager& deck = *swipeManager_;
    for (std::string_view path : kDeckCards) {
        deck.allCards.push_back(Card{services_.sprites.sprite(path)});
    }
    deck.currentCard = swipeables_[0].get();
}

void GameScene::bindMenus(platform::SceneBinder& b) {
    // Runs after bindFlow: the pages and boxes are bound by now.
    const PanelController& pc = *panelController_;
    std::array<ButtonNode*, kMenuButtons.size()> buttons{};
    for (std::size_t i = 0; i < kMenuButtons.size(); ++i) {
        buttons[i] = b.bind<ButtonNode>(kMenuButtons[i].button);
        if (auto* icon = b.bind<ImageNode>(kMenuButtons[i].icon)) {
            icon->setSprite(services_.sprites.sprite(kMenuButtons[i].sprite));
        }
    }
    auto [itemBtn, skillBtn, recordBtn, settingBtn] = buttons;
    // Each row template must carry every field of its row.
    ItemSlot::bind(b, "ItemBox/ItemSlotTemplate");
    SkillSlot::bind(b, "SkillBox/SkillSlotTemplate");
    RecordSlot::bind(b, "RecordGridBox/RecordSlotTemplate");

    ItemListBtn& il = *itemListBtn_;
    il.MainPagePanel = pc.MainPagePanel;
    il.SecondPagePanel = pc.SecondPagePanel;
    il.ThirdPagePanel = pc.ThirdPagePanel;
    il.ItemBox = pc.ItemBox;
    il.ItemGridBox = b.bind<Node>("ItemBox/ItemGridBox");
    il.ItemGrid = b.bind<GridNode>("ItemGridBox/ItemGrid");
    il.SkillBox = pc.SkillBox;
    il.RecordGridBox = pc.RecordGridBox;
    il.SetBox = pc.SetBox;
    il.ItemBtn = itemBtn;
    il.SkillBtn = skillBtn;
    il.RecordBtn = recordBtn;
    il.SettingBtn = settingBtn;
    il.ItemSlotTemplate = b.bind<Node>("ItemBox/ItemSlotTemplate");
    il.tf = il.ItemGrid;

    SkillListBtn& sl = *skillListBtn_;
    sl.MainPagePanel = pc.MainPagePanel;
    sl.SecondPagePanel = pc.SecondPagePanel;
    sl.ThirdPagePanel = pc.ThirdPagePanel;
    sl.SkillBox = pc.SkillBox;
    sl.SkillGridBox = b.bind<Node>("SkillBox/SkillGridBox");
    sl.SkillGrid = b.bind<GridNode>("SkillGridBox/SkillGrid");
    sl.ItemBtn = itemBtn;
    sl.SkillBtn = skillBtn;
    sl.RecordBtn = recordBtn;
    sl.SettingBtn = settingBtn;
    sl.ItemBox = pc.ItemBox;
    sl.RecordGridBox = pc.RecordGridBox;
    sl.SetBox = pc.SetBox;
    sl.SkillSlotTemplate = b.bind<Node>("SkillBox/SkillSlotTemplate");
    sl.tf = sl.SkillGrid;

    RecordListBtn& rl = *recordListBtn_;
    rl.RecordGridBox = pc.RecordGridBox;
    rl.SkillBox = pc.SkillBox;
    rl.ItemBox = pc.ItemBox;
    rl.SetBox = pc.SetBox;
    rl.ItemBtn = itemBtn;
    rl.SkillBtn = skillBtn;
    rl.RecordBtn = recordBtn;
    rl.SettingBtn = settingBtn;
    rl.RecordSlotTemplate = b.bind<Node>("RecordGridBox/RecordSlotTemplate");
    rl.RecordGrid = b.bind<GridNode>("RecordGridBox/RecordGrid");

    SetBtn& st = *setBtn_;
    st.ItemBox = pc.ItemBox;
    st.SkillBox = pc.SkillBox;
    st.RecordGridBox = pc.RecordGridBox;
    st.SetBox = pc.SetBox;
    st.ItemBtn = itemBtn;
    st.SkillBtn = skillBtn;
    st.RecordBtn = recordBtn;
    st.SettingBtn = settingBtn;

    exitBtn_->MainPagePanel = pc.MainPagePanel;
    exitBtn_->SetBox = pc.SetBox;

    if (itemBtn) {
        itemBtn->onPress([h = itemListBtn_.get()] { h->OnClick(); });
    }
    if (skillBtn) {
        skillBtn->onPress([h = skillListBtn_.get()] { h->OnClick(); });
    }
    if (recordBtn) {
        recordBtn->onPress([h = recordListBtn_.get()] { h->OnClick(); });
    }
    if (settingBtn) {
        settingBtn->onPress([h = setBtn_.get()] { h->SetBoxToggle(); });
    }
    if (dataCenter_->ExitBtn) {
        dataCenter_->ExitBtn->onPress([h = exitBtn_.get()] { h->Exit(); });
    }
    // The menu bar belongs to the run: it comes up once the title page gives way to the main page,
    // and the title page never comes back while the scene lives.
    if (Node* menuBar = b.bind<Node>("MenuBar")) {
        for (const char* path : {"IntroPagePanel/NewGameBtn", "IntroPagePanel/LoadBtn"}) {
            if (auto* button = b.bind<ButtonNode>(path)) {
                button->onPress([menuBar] { menuBar->setShown(true); });
            }
        }
    }

    SoundSetDisplay& sd = *soundSetDisplay_;
    sd.BgmSlider = b.bind<platform::SliderNode>("SoundPanel/BgmSlider");
    sd.SoundEffectSlider = b.bind<platform::SliderNode>("SoundPanel/SoundEffectSlider");
    sd.SetBoxBgmSlider = b.bind<platform::SliderNode>("SetBox/SetBoxBgmSlider");
    sd.SetBoxSoundEffectSlider = b.bind<platform::SliderNode>("SetBox/SetBoxSoundEffectSlider");
    for (platform::SliderNode* slider : {sd.BgmSlider, sd.SetBoxBgmSlider}) {
        if (slider) {
            slider->onValueChanged([set = soundSet_.get()](float value) { set->BgmSoundSlide(value); });
        }
    }
    for (platform::SliderNode* slider : {sd.SoundEffectSlider, sd.SetBoxSoundEffectSlider}) {
        if (slider) {
            slider->onValueChanged([set = soundSet_.get()](float value) { set->EffectSoundSlide(value); });
        }
    }
}

void GameScene::update() {
    player_->Update();
    panelController_->Update();
}

}  // namespace deepdeck
