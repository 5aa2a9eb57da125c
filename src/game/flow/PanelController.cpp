#include "game/flow/PanelController.h"

#include <utility>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/flow/SceneRun.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/catalog/LanguageManager.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/MainCard.h"
#include "game/flow/SecondCard.h"
#include "game/flow/ThirdCard.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

PanelController* PanelController::instance = nullptr;

namespace {

Player& player() {
    return instanceOf<Player>();
}

}  // namespace

PanelController::PanelController(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

// A pending deal uses this controller and must not resume once it is destroyed.
PanelController::~PanelController() {
    services_.routines.stopAll(this);
}

void PanelController::Start() {
    instanceOf<Player>().raiseStatsChanged({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
    // Before any card has moved, so this is the resting place every swiped card returns to.
    if (MainOpenCard != nullptr) {
        cardPosition = MainOpenCard->screenPosition();
    }
}

// The dealId_ test keeps a single deal pending: without it every frame of the 0.3 second wait
// would start another, about 18 of them at 60 frames per second.
void PanelController::Update() {
    if (dealId_ == 0 && mainPageWithoutCard()) {
        dealId_ = services_.routines.start(this, DealBackCard());
    }
}

// BackCard is used through its pointer and so needs its own null test; with none bound the answer
// is false and no deal starts.
bool PanelController::mainPageWithoutCard() const {
    return isShown(MainPagePanel) && BackCard != nullptr && !BackCard->shown() && !isShown(MainOpenCard);
}

platform::Routine PanelController::DealBackCard() {
    co_await platform::WaitForSeconds(kDealSeconds);
    // Cleared before the page is tested again, so either outcome lets Update start the next deal.
    // Left set, it would stop all later dealing.
    dealId_ = 0;
    if (mainPageWithoutCard()) {
        playCardAudio();
        BackCardActive();
    }
}

void PanelController::mainEvent() {
    SceneRun run(services_);
    rules::mainEvent(run);
}

// The same nodes serve each kind of card and keep what was last set, so a face that has only a
// title, a description and a picture must also blank or hide the rest.
void PanelController::showEventFace(const char* title, std::string des, std::string_view sprite) {
    setShown(CardSkillGrid, false);
    setText(CardTitle, title);
    setText(CardDes, std::move(des));
    // A monster card before this one left its numbers here.
    setText(BossDes, "");
    setText(CardValue, "");
    setText(CardHp, "");
    setText(CardLevel, "");
    if (MainCardImage != nullptr) {
        MainCardImage->setSprite(services_.sprites.sprite(sprite));
    }
    setShown(CardDmgBg, false);
    setShown(CardHpBg, false);
}

void PanelController::addGold() {
    SceneRun run(services_);
    run.cue(rules::Cue::eventGold);
    player().addGold(rules::gameTable().eventGold);
    run.eventShown(rules::CardKind::gold, rules::gameTable().eventGold);
}

void PanelController::addMp() {
    if (player().playerMp() == player().playerMaxMp()) {
        // A full-mana card is never shown: a whole new card is drawn in its place.
        mainEvent();
        return;
    }
    SceneRun run(services_);
    run.cue(rules::Cue::eventMana);
    const rules::Amount amount = rules::gameTable().eventMana;
    const int n = services_.random.range(amount.min, amount.max);
    player().addPlayerMp(n);
    run.eventShown(rules::CardKind::mana, n);
}

void PanelController::heal() {
    if (player().playerHp() == player().playerMaxHp()) {
        mainEvent();
        return;
    }
    SceneRun run(services_);
    run.cue(rules::Cue::eventHeal);
    const rules::Amount amount = rules::gameTable().eventHeal;
    const int n = services_.random.range(amount.min, amount.max);
    player().addPlayerHp(n);
    run.eventShown(rules::CardKind::heal, n);
}

void PanelController::upgradeSkill() {
    // The card's mark as a scroll is mainEvent's to set, not this face's.
    const bool scroll = levelUpCardCheck;
    // scrollChosen sets levelUpCardCheck to true as well as filling the face, hence the saved
    // value put back after it.
    SceneRun(services_).scrollChosen();
    levelUpCardCheck = scroll;
}

void PanelController::showScrollFace() {
    levelUpCardCheck = true;
    showEventFace("Scroll", instanceOf<LanguageManager>().firstPageStr1, "MedievalSigns/magic");
}

bool PanelController::ResumeCard(std::string_view kind, const std::vector<int>& numbers) {
    SceneRun run(services_);
    run.eventStart();
    if (kind == "scroll" && numbers.empty()) {
        showScrollFace();
    } else if ((kind == "gold" || kind == "mana" || kind == "heal") && numbers.size() == 1) {
        run.eventShown(kind == "gold"   ? rules::CardKind::gold
                       : kind == "mana" ? rules::CardKind::mana
                                        : rules::CardKind::heal,
                       numbers[0]);
    } else if (kind == "monster" && numbers.size() >= 2) {
        if (!instanceOf<Monster>().ResumeCard(numbers[0], numbers[1] != 0,
                                             std::vector<int>(numbers.begin() + 2, numbers.end()))) {
            return false;
        }
        run.monsterShown(numbers[0]);
        run.monsterSkillsShown();
        monsterCheck = true;
    } else {
        return false;
    }
    setShown(MainPagePanel, true);
    setShown(BackCard, true);
    run.eventEnd();
    // The card turns face up as it does when tapped.
    instanceOf<MainCard>().MainCardFlip();
    return true;
}

void PanelController::playCardAudio() {
    playSound(Sound::card1);
}

void PanelController::BackCardActive() {
    if (player().gold() >= player().maxGold()) {
        instanceOf<GoldFullCharge>().GoldCharge();
    }
    setShown(BackCard, true);
}

void PanelController::PreventMainCardOpen() {
    if (isShown(MainOpenCard)) {
        setShown(BackCard, false);
    }
}

// The main page is not in the list. If it is showing, hiding both of its cards makes
// mainPageWithoutCard true, and Update then deals a new face-down card.
void PanelController::ResetPanel() {
    for (platform::Node* panel :
         {BackCard, SecondPagePanel, SecondCardPanel, LoadSecondCardPanel, LevelUpCardPanel, BattleLogPanel,
          BattleLogBtn, ThirdPagePanel, ThirdCardPanel, ThirdGreyCardPanel, GoldChargePanel, SkillBox,
          ItemBox, RecordGridBox, SetBox, MainOpenCard}) {
        setShown(panel, false);
    }
}

// The flags are otherwise cleared only by the swipe. If a monster card were abandoned with its
// flag set, swiping a gold card in the next run would open a battle.
void PanelController::ClearCardChecks() {
    monsterCheck = false;
    levelUpCardCheck = false;
}

void PanelController::CardSwipeManager() {
    // The cards' own flags decide, in this order; only the first showing card is handled. The page
    // it leaves is forgotten in the same frame as the handler stores the page that comes next.
    platform::PreferenceStore& store = services_.store;
    if (isShown(MainOpenCard)) {
        RunPage::clear(store);
        instanceOf<MainCard>().MainCardSwipe();
    } else if (isShown(LevelUpCardPanel)) {
        RunPage::clear(store);
        instanceOf<LevelUpCard>().LevelUpCardSwipe();
    } else if (isShown(SecondCardPanel)) {
        RunPage::clear(store);
        instanceOf<SecondCard>().SecondCardSwipe();
        instanceOf<DataCenter>().winCheck = false;
    } else if (isShown(ThirdCardPanel) || isShown(ThirdGreyCardPanel)) {
        RunPage::clear(store);
        instanceOf<ThirdCard>().ThirdCardSwipe();
    }
}

void PanelController::CardActiveFalseManager() {
    if (isShown(MainOpenCard)) {
        instanceOf<MainCard>().CardActiveFalse();
    } else if (isShown(LevelUpCardPanel)) {
        instanceOf<LevelUpCard>().CardActiveFalse();
    } else if (isShown(SecondCardPanel)) {
        instanceOf<SecondCard>().CardActiveFalse();
    } else if (isShown(ThirdCardPanel) || isShown(ThirdGreyCardPanel)) {
        instanceOf<ThirdCard>().CardActiveFalse();
    }
}

}  // namespace deepdeck
