#include "game/flow/PanelController.h"

#include <utility>

#include "audio/AudioController.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/catalog/LanguageManager.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/LevelUpCard.h"
#include "game/flow/MainCard.h"
#include "game/flow/SecondCard.h"
#include "game/flow/ThirdCard.h"
#include "game/flow/ThirdGreyCard.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

PanelController* PanelController::instance = nullptr;

namespace {

constexpr platform::Color kTitleColor{92, 56, 35, 255};

Player& player() {
    return instanceOf<Player>();
}

}  // namespace

PanelController::PanelController(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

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

void PanelController::Update() {
    if (dealId_ == 0 && mainPageWithoutCard()) {
        dealId_ = services_.routines.start(this, DealBackCard());
    }
}

bool PanelController::mainPageWithoutCard() const {
    return isShown(MainPagePanel) && BackCard != nullptr && !BackCard->shown() && !isShown(MainOpenCard);
}

platform::Routine PanelController::DealBackCard() {
    co_await platform::WaitForSeconds(kDealSeconds);
    dealId_ = 0;
    if (mainPageWithoutCard()) {
        playCardAudio();
        BackCardActive();
    }
}

void PanelController::mainEvent() {
    if (CardTitle != nullptr) {
        // An elite recolours the title; every draw starts from the ordinary colour.
        CardTitle->setColor(kTitleColor);
    }
    // Both draws are made every time, even when the first decides alone.
    const int a = services_.random.range(1, 7);
    const int b = services_.random.range(1, 7);
    auto monster = [this] {
        monsterCheck = true;
        instanceOf<Monster>().SelectMonster();
    };
    switch (a) {
        case 1:
            addGold();
            break;
        case 2:
            addMp();
            break;
        case 3:
            heal();
            break;
        case 4:
            if (b >= 4) {
                monster();
            } else {
                levelUpCardCheck = true;
                upgradeSkill();
            }
            break;
        case 5:
            // Higher levels turn more of these into monsters: at level 4 every b does.
            if (b <= player().playerLevel() + 2) {
                monster();
            } else {
                heal();
            }
            break;
        default:
            if (b >= 3) {
                monster();
            } else {
                addMp();
            }
            break;
    }
    if (MainOpenCard != nullptr) {
        MainOpenCard->setShown(true);
        MainOpenCard->setScreenPosition(cardPosition);
    }
}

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
    instanceOf<AudioController>().RandomGold();
    // Shown even at full gold: the cap keeps the gold at its maximum.
    player().addGold(1);
    player().raiseStatsChanged({Stat::gold});
    showEventFace("Gold", "+1 Gold", "IconBronze/Icons/Gold_Parts");
}

void PanelController::addMp() {
    if (player().playerMp() == player().playerMaxMp()) {
        // A full-mana card is never shown: a whole new card is drawn in its place.
        mainEvent();
        return;
    }
    AudioController::playSlot(&AudioController::magic1);
    const int n = services_.random.range(2, 5);
    player().addPlayerMp(n);
    player().raiseStatsChanged({Stat::mp});
    // The drawn amount, even when the cap let less through.
    showEventFace("Unicorn", "+ " + std::to_string(n) + " MP", "MedievalSigns/unicorn");
}

void PanelController::heal() {
    if (player().playerHp() == player().playerMaxHp()) {
        mainEvent();
        return;
    }
    AudioController::playSlot(&AudioController::foodEat1);
    const int n = services_.random.range(2, 5);
    player().addPlayerHp(n);
    player().raiseStatsChanged({Stat::hp});
    showEventFace("Big Fish", "+ " + std::to_string(n) + " HP", "MedievalSigns/fish");
}

void PanelController::upgradeSkill() {
    AudioController::playSlot(&AudioController::spell1);
    // The level-up itself waits for the swipe, which opens the level-up card.
    showEventFace("Scroll", instanceOf<LanguageManager>().firstPageStr1, "MedievalSigns/magic");
}

void PanelController::playCardAudio() {
    AudioController::playSlot(&AudioController::card1);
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

void PanelController::ResetPanel() {
    for (platform::Node* panel :
         {BackCard, SecondPagePanel, SecondCardPanel, LoadSecondCardPanel, LevelUpCardPanel, BattleLogPanel,
          BattleLogBtn, ThirdPagePanel, ThirdCardPanel, ThirdGreyCardPanel, GoldChargePanel, SkillBox,
          ItemBox, RecordGridBox, SetBox, MainOpenCard}) {
        setShown(panel, false);
    }
}

void PanelController::ClearCardChecks() {
    monsterCheck = false;
    levelUpCardCheck = false;
}

void PanelController::CardSwipeManager() {
    // The cards' own flags decide, in this order; only the first showing card is handled.
    if (isShown(MainOpenCard)) {
        instanceOf<MainCard>().MainCardSwipe();
    } else if (isShown(LevelUpCardPanel)) {
        instanceOf<LevelUpCard>().LevelUpCardSwipe();
    } else if (isShown(SecondCardPanel)) {
        instanceOf<SecondCard>().SecondCardSwipe();
        instanceOf<DataCenter>().winCheck = false;
    } else if (isShown(ThirdCardPanel)) {
        instanceOf<ThirdCard>().ThirdCardSwipe();
    } else if (isShown(ThirdGreyCardPanel)) {
        instanceOf<ThirdGreyCard>().ThirdCardSwipe();
    }
}

void PanelController::CardActiveFalseManager() {
    if (isShown(MainOpenCard)) {
        instanceOf<MainCard>().CardActiveFalse();
    } else if (isShown(LevelUpCardPanel)) {
        instanceOf<LevelUpCard>().CardActiveFalse();
    } else if (isShown(SecondCardPanel)) {
        instanceOf<SecondCard>().CardActiveFalse();
    } else if (isShown(ThirdCardPanel)) {
        instanceOf<ThirdCard>().CardActiveFalse();
    } else if (isShown(ThirdGreyCardPanel)) {
        instanceOf<ThirdGreyCard>().CardActiveFalse();
    }
}

}  // namespace deepdeck
