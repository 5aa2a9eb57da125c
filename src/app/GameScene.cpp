#include "app/GameScene.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "ads/AdsRewardBox.h"
#include "ads/AdsRewardBoxBtn.h"
#include "ads/AdsRewardCloseBtn.h"
#include "ads/MobileAdsManager.h"
#include "app/GameSceneNodes.h"
#include "app/SceneSetup.h"
#include "app/sim/TableJson.h"
#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "audio/SoundSet.h"
#include "audio/SoundPlayer.h"
#include "audio/SoundSetDisplay.h"
#include "game/battle/BattleLog.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/battle/SkillLogUnit.h"
#include "game/catalog/Item.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/catalog/TextTable.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/IntroPage.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/MainCard.h"
#include "game/flow/MainCardBack.h"
#include "game/flow/PanelController.h"
#include "game/flow/SecondCard.h"
#include "game/flow/ThirdCard.h"
#include "game/flow/ThirdPage.h"
#include "game/records/DbController.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "game/sound/Sound.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
#include "platform/Instance.h"
#include "platform/TextNode.h"
#include "ui/battle/DamageNumbers.h"
#include "ui/battle/MonsterHpBar.h"
#include "ui/hints/FirstRunHints.h"
#include "ui/hud/ExitBtn.h"
#include "ui/hud/Header.h"
#include "ui/hud/HeroStatsBtn.h"
#include "ui/hud/Legend.h"
#include "ui/hud/ItemListBtn.h"
#include "ui/hud/ItemSlot.h"
#include "ui/hud/MenuGroup.h"
#include "ui/hud/RecordListBtn.h"
#include "ui/hud/RecordSlot.h"
#include "ui/hud/SetBtn.h"
#include "ui/hud/SkillListBtn.h"
#include "ui/hud/SkillSlot.h"
#include "ui/options/OptionsPanel.h"
#include "ui/swipe/SwipeManager.h"
#include "ui/swipe/Swipeable.h"

namespace deepdeck {

using platform::ButtonNode;
using platform::ImageNode;
using platform::instanceOf;
using platform::Node;
using platform::SliderNode;

// The controllers' binding tables (GameSceneNodes.h), whose node paths scene-setup.json gives.
using namespace scenenodes;

namespace {

// A press of the button calls the handler on the target, which the scene destroys only after the
// last frame.
template <typename T>
void onPress(ButtonNode* button, T& target, void (T::*handler)()) {
    if (button) {
        button->onPress([&target, handler] { (target.*handler)(); });
    }
}

template <typename T>
void onPress(platform::SceneBinder& b, std::string_view path, T& target, void (T::*handler)()) {
    onPress(b.bind<ButtonNode>(path), target, handler);
}

// The scene's other data files sit in its folder, the asset folder.
std::string besideScene(const std::string& sceneFile, std::string_view name) {
    return (std::filesystem::path(sceneFile).parent_path() / name).string();
}

// A row of buttons whose paths the set-up lists, in the order of their choices; a list of another
// length is named as a failed binding.
template <std::size_t N>
void bindButtons(platform::SceneBinder& b, std::string_view list, const std::vector<std::string>& paths,
                 std::array<ButtonNode*, N>& buttons) {
    if (paths.size() != N) {
        b.fail("\"optionButtons\": \"" + std::string(list) + "\" names " + std::to_string(paths.size()) +
               " buttons; the settings box has " + std::to_string(N));
    }
    for (std::size_t i = 0; i < N && i < paths.size(); ++i) {
        buttons[i] = b.bind<ButtonNode>(paths[i]);
    }
}

}  // namespace

GameScene::GameScene(const platform::Services& services, const std::string& sceneFile) : services_(services) {
    std::string error;
    if (!scene_.load(sceneFile, services_.sprites, error)) {
        throw SceneSetupError(error);
    }
    scene_.setClock(&services_.clock);
    std::optional<SceneSetup> setup =
        SceneSetup::readFile(besideScene(sceneFile, platform::assetfile::sceneSetup), services_.log, error);
    if (!setup) {
        throw SceneSetupError(error);
    }
    setup_ = std::move(*setup);

    platform::SceneBinder binder(scene_);
    binder.usePaths(setup_.fields, setup_.source);
    binder.bindAll(screens_, kScreenNodes);
    // The order of creation; see the class comment.
    addCatalogsAndSound(besideScene(sceneFile, platform::assetfile::texts));
    addBattle(binder);
    addFlow(binder);
    addPages(binder);
    addMenus(binder);
    addSwipe(binder);
    // The scene file's labels, in the player's language (the row template's label too, so every
    // row made from it is).
    const LanguageManager& language = instanceOf<LanguageManager>();
    const HelpTexts& texts = language.help;
    for (const auto& [path, name] : setup_.labels) {
        if (const std::string* text = language.helpText(name)) {
            platform::setText(binder.bind<platform::TextNode>(path), *text);
        } else {
            services_.log.once("scene-setup:label:" + path, platform::Log::Level::warning,
                               "scene: " + setup_.source + ": the label \"" + path + "\" names \"" + name +
                                   "\", which is no text of the title page, the menus or the help; it keeps the "
                                   "scene file's own words");
        }
    }
    // A designer's table (deepdeck --table) says so on the title page and above the records, which
    // its own store keeps apart from the player's.
    if (&rules::gameTable() != &rules::builtInTable()) {
        const std::string hash = sim::tableHash(rules::gameTable()).substr(0, 8);
        const bool korean = services_.language == platform::Language::korean;
        std::string note = korean ? "디자이너 테이블 " : "Designer's table ";
        note += hash;
        note += korean ? ": 기록은 따로 보관" : ": records kept apart";
        std::string records = texts.records;
        records += korean ? " (테이블 " : " (table ";
        records += hash;
        records += ')';
        platform::setText(binder.bind<platform::TextNode>("IntroPagePanel/TableNote"), std::move(note));
        platform::setText(binder.bind<platform::TextNode>("RecordGridBox/BoxTitle"), std::move(records));
    }
    if (!binder.ok()) {
        throw SceneSetupError(binder.report());
    }
    for (const std::string& unused : binder.unusedPaths()) {
        services_.log.once("scene-setup:unused:" + unused, platform::Log::Level::warning,
                           "scene: " + setup_.source + " gives a node for " + unused +
                               ", which no controller has; correct its name or remove it");
    }
}

GameScene::~GameScene() {
    // Routines belong to the controllers; none may run once they are gone.
    services_.routines.clear();
    controllers_.clear();
}

void GameScene::addCatalogsAndSound(const std::string& textsFile) {
    controllers_.add<LanguageManager>(services_, TextTable::readFile(textsFile, services_.log));
    controllers_.add<Skill>(services_);
    controllers_.add<Item>(services_);
    // The game asks for sounds by name; the sound layer's player turns them into clips and music.
    controllers_.add<SoundRequests>();
    controllers_.add<AudioController>(services_);
    controllers_.add<BgAudioController>(services_);
    controllers_.add<SoundPlayer>();
}

void GameScene::addBattle(platform::SceneBinder& b) {
    b.bindAll(controllers_.add<Player>(services_), kPlayerNodes);
    b.bindAll(controllers_.add<DataCenter>(services_), kDataCenterNodes);
    // Both row templates must carry every field of a row.
    SkillLogUnit::bind(b, "playerSkillLogUnitTemplate");
    SkillLogUnit::bind(b, "monsterSkillLogUnitTemplate");
    b.bindAll(controllers_.add<Monster>(services_), kMonsterNodes);
    auto& battleLog = controllers_.add<BattleLog>(services_, screens_);
    b.bindAll(battleLog, kBattleLogNodes);
    onPress(b, "BattleLogBtn/LogButton", battleLog, &BattleLog::OnClick);
    onPress(b, "BattleLogPanel/LogExportBtn", battleLog, &BattleLog::ExportLog);
    if (battleLog.exportCaption) {
        battleLog.exportCaption->setText(platform::instanceOf<LanguageManager>().logStr1);
    }
    b.bindAll(controllers_.add<Header>(services_), kHeaderNodes);
    // The battle card's hit-point bar and damage numbers follow the battle's events.
    controllers_.add<MonsterHpBar>(instanceOf<DataCenter>(), instanceOf<Monster>());
    b.bindAll(controllers_.add<DamageNumbers>(services_, instanceOf<DataCenter>()), kDamageNumbersNodes);
}

void GameScene::addFlow(platform::SceneBinder& b) {
    b.bindAll(controllers_.add<PanelController>(services_, screens_), kPanelControllerNodes);
    b.bindAll(controllers_.add<GoldFullCharge>(services_, screens_), kGoldFullChargeNodes);
    b.bindAll(controllers_.add<AdsRewardBox>(services_, screens_), kAdsRewardBoxNodes);
    controllers_.add<MobileAdsManager>(services_);
    onPress(b, "AdsRewardPanel/AdsRewardBoxBtn", controllers_.add<AdsRewardBoxBtn>(screens_),
            &AdsRewardBoxBtn::AdsRewardBtn);
    onPress(b, "AdsRewardPanel/AdsRewardCloseBtn", controllers_.add<AdsRewardCloseBtn>(screens_),
            &AdsRewardCloseBtn::CloseBtn);
    controllers_.add<RecordCon>(services_);
    controllers_.add<DbController>(services_);
    b.bindAll(controllers_.add<RunRecap>(services_), kRunRecapNodes);
}

void GameScene::addPages(platform::SceneBinder& b) {
    auto& intro = controllers_.add<IntroPage>(services_, screens_);
    b.bindAll(intro, kIntroPageNodes);
    onPress(b, "IntroPagePanel/NewGameBtn", intro, &IntroPage::NewGame);
    onPress(intro.LoadBtn, intro, &IntroPage::LoadGame);
    onPress(b, "IntroPagePanel/SoundBtn", intro, &IntroPage::SoundPanelToggle);
    controllers_.add<MainCard>(screens_);
    controllers_.add<SecondCard>(screens_);
    b.bindAll(controllers_.add<ThirdPage>(services_, screens_), kThirdPageNodes);
    controllers_.add<ThirdCard>(screens_);
    b.bindAll(controllers_.add<LevelUpCard>(services_, screens_), kLevelUpCardNodes);
    auto& back = controllers_.add<MainCardBack>();
    if (screens_.BackCard) {
        screens_.BackCard->onTap([&back](platform::Vec2) { back.OnClick(); });
    }
}

void GameScene::addMenus(platform::SceneBinder& b) {
    // In this order: the settings button's handlers run as they were added.
    addVolumes(b);
    addMenuBoxes(b);
    addOptions(b);
    addHeroAndLegend(b);
    addMenuBar(b);
}

void GameScene::addVolumes(platform::SceneBinder& b) {
    auto& display = controllers_.add<SoundSetDisplay>(services_);
    b.bindAll(display, kSoundSetDisplayNodes);
    instanceOf<IntroPage>().soundPanelOpening.add([&display] { display.SetSlider(); });
    auto& set = controllers_.add<SoundSet>(services_);
    for (SliderNode* slider : {display.BgmSlider, display.SetBoxBgmSlider}) {
        if (slider) {
            slider->onValueChanged([&set](float value) { set.BgmSoundSlide(value); });
        }
    }
    for (SliderNode* slider : {display.SoundEffectSlider, display.SetBoxSoundEffectSlider}) {
        if (slider) {
            slider->onValueChanged([&set](float value) { set.EffectSoundSlide(value); });
        }
    }
}

void GameScene::addMenuBoxes(platform::SceneBinder& b) {
    // The boxes of the menu bar, one open at a time: the hero's stats join them below.
    auto& menus = controllers_.add<MenuGroup>(instanceOf<IntroPage>());
    menus_ = &menus;
    menus.addBox(screens_.ItemBox, screens_.ItemBtn);
    menus.addBox(screens_.SkillBox, screens_.SkillBtn);
    menus.addBox(screens_.RecordGridBox, screens_.RecordBtn);
    menus.addBox(screens_.SetBox, screens_.SettingBtn);
    auto& items = controllers_.add<ItemListBtn>(services_, screens_, menus);
    b.bindAll(items, kItemListBtnNodes);
    onPress(screens_.ItemBtn, items, &ItemListBtn::OnClick);
    auto& skills = controllers_.add<SkillListBtn>(services_, screens_, menus);
    b.bindAll(skills, kSkillListBtnNodes);
    onPress(screens_.SkillBtn, skills, &SkillListBtn::OnClick);
    auto& records = controllers_.add<RecordListBtn>(services_, screens_, menus);
    recordList_ = &records;
    b.bindAll(records, kRecordListBtnNodes);
    onPress(screens_.RecordBtn, records, &RecordListBtn::OnClick);
    onPress(screens_.SettingBtn, controllers_.add<SetBtn>(screens_, menus), &SetBtn::SetBoxToggle);
    auto& exit = controllers_.add<ExitBtn>(screens_);
    b.bindAll(exit, kExitBtnNodes);
    onPress(exit.Button, exit, &ExitBtn::Ask);
    onPress(exit.ExitLeaveBtn, exit, &ExitBtn::Exit);
    onPress(exit.ExitStayBtn, exit, &ExitBtn::Stay);
    if (LanguageManager::instance) {
        const HelpTexts& texts = LanguageManager::instance->help;
        platform::setText(exit.ExitConfirmText, texts.exitQuestion);
        platform::setText(exit.ExitLeaveBtn ? exit.ExitLeaveBtn->label() : nullptr, texts.exitLeave);
        platform::setText(exit.ExitStayBtn ? exit.ExitStayBtn->label() : nullptr, texts.exitStay);
    }
}

void GameScene::addOptions(platform::SceneBinder& b) {
    // The options in the settings box, lit afresh each time the box opens.
    auto& options = controllers_.add<OptionsPanel>(services_);
    b.bindAll(options, kOptionsNodes);
    bindButtons(b, "speed", setup_.speedButtons, options.SpeedBtns);
    bindButtons(b, "textSize", setup_.textSizeButtons, options.TextSizeBtns);
    bindButtons(b, "motion", setup_.motionButtons, options.MotionBtns);
    options.applyTextScale = [this](float scale) { scene_.setTextScale(scale); };
    options.Start();
    onPress(screens_.SettingBtn, options, &OptionsPanel::Refresh);
}

void GameScene::addHeroAndLegend(platform::SceneBinder& b) {
    // The hero's stats: a fifth menu box.
    auto& hero = controllers_.add<HeroStatsBtn>(*menus_);
    b.bindAll(hero, kHeroStatsNodes);
    menus_->addBox(hero.HeroBox, hero.HeroBtn);
    onPress(hero.HeroBtn, hero, &HeroStatsBtn::OnClick);
    // The legend, from the "?" beside the opened card and the one on the battle log's button.
    auto& legend = controllers_.add<Legend>();
    b.bindAll(legend, kLegendNodes);
    legend.Start();
    onPress(b, "MainPagePanel/LegendBtn", legend, &Legend::Toggle);
    onPress(b, "BattleLogBtn/LegendLogBtn", legend, &Legend::Toggle);
    onPress(b, "LegendBox/LegendCloseBtn", legend, &Legend::Close);
    // A menu box opening or closing closes the legend.
    menus_->addPanel(legend.LegendBox);
}

void GameScene::addMenuBar(platform::SceneBinder& b) {
    // Each row template must carry every field of its row.
    ItemSlot::bind(b, "ItemBox/ItemSlotTemplate");
    SkillSlot::bind(b, "SkillBox/SkillSlotTemplate");
    RecordSlot::bind(b, "RecordGridBox/RecordSlotTemplate");
    // The menu bar comes up with the run (MenuGroup).
    menus_->MenuBar = b.bind<Node>("MenuBar");
}

void GameScene::addSwipe(platform::SceneBinder& b) {
    if (setup_.swipeCards.size() != kSwipeCards) {
        b.fail(setup_.source + " names " + std::to_string(setup_.swipeCards.size()) +
               " draggable cards (\"swipeCards\"); the game has " + std::to_string(kSwipeCards) +
               ": the opened card, the result card, the level-up card, the reward card and the grey reward card");
        setup_.swipeCards.resize(kSwipeCards);
    }
    const platform::Sprite heart =
        setup_.bannerHeartSprite.empty() ? platform::Sprite() : services_.sprites.sprite(setup_.bannerHeartSprite);
    for (std::size_t i = 0; i < kSwipeCards; ++i) {
        const SwipeCardNodes& nodes = setup_.swipeCards[i];
        const std::string& name = nodes.name;
        Swipeable& swipeable = controllers_.add<Swipeable>(services_);
        swipeables_[i] = &swipeable;
        swipeable.card = b.bind<Node>(nodes.card);
        swipeable.cardImage = b.bind<ImageNode>(nodes.face);
        swipeable.yesNoBanner = b.bind<ImageNode>(name + "/yesNoBanner");
        swipeable.yesNoHeartImage = b.bind<ImageNode>(name + "/yesNoBanner/yesNoHeartImage");
        swipeable.heartImage = heart;
        swipeable.yesColor = setup_.bannerYesColor;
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

    // The first-run hints learn of the tap on the face-down card and of every accepted swipe.
    auto& hints = controllers_.add<FirstRunHints>(services_, screens_);
    b.bindAll(hints, kHintNodes);
    hints.coveringPanels = {b.bind<Node>("HeroBox"), b.bind<Node>("LegendBox")};
    if (screens_.BackCard) {
        screens_.BackCard->onTap([&hints](platform::Vec2) { hints.CardTapped(); });
    }
    for (Swipeable* swipeable : swipeables_) {
        swipeable->swipeAccepted.add([&hints] {
            hints.CardSwiped();
        });
    }

    SwipeManager& deck = controllers_.add<SwipeManager>(services_);
    swipeManager_ = &deck;
    for (const std::string& path : setup_.deck) {
        deck.allCards.push_back(Card{services_.sprites.sprite(path)});
    }
    deck.currentCard = swipeables_[0];
}

void GameScene::start() {
    instanceOf<AudioController>().Start();
    instanceOf<BgAudioController>().Start();
    instanceOf<SoundPlayer>().Start();
    // The hero's lists are resolved in the catalogs, which are complete by now.
    instanceOf<Player>().start();
    // The monster's known skills, resolved in the skill catalog like the hero's.
    instanceOf<Monster>().start();
    // The stat bars and the opened card's resting place, before any card has moved.
    instanceOf<PanelController>().Start();
    // The title page hides every other screen, applies the stored volumes and starts the music.
    instanceOf<IntroPage>().Start();
    instanceOf<DbController>().LoadRecord();
    // After the records: the recap of a defeat names the best one.
    instanceOf<RunRecap>().start();
    // The first rewarded ad starts loading now, so the offer at ten kills can usually be watched.
    instanceOf<MobileAdsManager>().Start();
    // The cards take their start positions and buffer lines; the deck is shuffled.
    for (Swipeable* swipeable : swipeables_) {
        swipeable->Start();
    }
    swipeManager_->Start();
}

void GameScene::update() {
    instanceOf<Player>().Update();
    instanceOf<PanelController>().Update();
    instanceOf<FirstRunHints>().Update();
}

Swipeable* GameScene::swipeable(std::string_view card) const {
    for (std::size_t i = 0; i < kSwipeCards; ++i) {
        if (setup_.swipeCards[i].name == card) {
            return swipeables_[i];
        }
    }
    return nullptr;
}

bool GameScene::swipeInFlight() const {
    for (const Swipeable* swipeable : swipeables_) {
        if (swipeable->inFlight()) {
            return true;
        }
    }
    return false;
}

}  // namespace deepdeck
