#include "game/flow/PanelController.h"

#include <cassert>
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

namespace deepdeck {

PanelController* PanelController::instance = nullptr;

namespace {

constexpr platform::Color kTitleColor{92, 56, 35, 255};

Player& player() {
    assert(Player::instance != nullptr);
    return *Player::instance;
}

}  // namespace

PanelController::PanelController(const platform::Services& services) : services_(services) {
    instance = this;
}

PanelController::~PanelController() {
    services_.routines.stopAll(this);
    if (instance == this) {
        instance = nullptr;
    }
}

void PanelController::Start() {
    if (Player::instance != nullptr) {
        Player::instance->raiseStatsChanged({Stat::hp, Stat::mp, Stat::armor, Stat::gold});
    }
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
        if (Monster::instance != nullptr) {
            Monster::instance->SelectMonster();
        }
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
    if (AudioController::instance != nullptr) {
        AudioController::instance->RandomGold();
    }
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
    showEventFace("Scroll",
                  LanguageManager::instance != nullptr ? LanguageManager::instance->firstPageStr1 : "",
                  "MedievalSigns/magic");
}

void PanelController::playCardAudio() {
    AudioController::playSlot(&AudioController::card1);
}

void PanelController::BackCardActive() {
    if (player().gold() >= player().maxGold() && GoldFullCharge::instance != nullptr) {
        GoldFullCharge::instance->GoldCharge();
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
        if (MainCard::instance != nullptr) {
            MainCard::instance->MainCardSwipe();
        }
    } else if (isShown(LevelUpCardPanel)) {
        if (LevelUpCard::instance != nullptr) {
            LevelUpCard::instance->LevelUpCardSwipe();
        }
    } else if (isShown(SecondCardPanel)) {
        if (SecondCard::instance != nullptr) {
            SecondCard::instance->SecondCardSwipe();
        }
        if (DataCenter::instance != nullptr) {
            DataCenter::instance->winCheck = false;
        }
    } else if (isShown(ThirdCardPanel)) {
        if (ThirdCard::instance != nullptr) {
            ThirdCard::instance->ThirdCardSwipe();
        }
    } else if (isShown(ThirdGreyCardPanel)) {
        if (ThirdGreyCard::instance != nullptr) {
            ThirdGreyCard::instance->ThirdCardSwipe();
        }
    }
}

void PanelController::CardActiveFalseManager() {
    if (isShown(MainOpenCard)) {
        if (MainCard::instance != nullptr) {
            MainCard::instance->CardActiveFalse();
        }
    } else if (isShown(LevelUpCardPanel)) {
        if (LevelUpCard::instance != nullptr) {
            LevelUpCard::instance->CardActiveFalse();
        }
    } else if (isShown(SecondCardPanel)) {
        if (SecondCard::instance != nullptr) {
            SecondCard::instance->CardActiveFalse();
        }
    } else if (isShown(ThirdCardPanel)) {
        if (ThirdCard::instance != nullptr) {
            ThirdCard::instance->CardActiveFalse();
        }
    } else if (isShown(ThirdGreyCardPanel)) {
        if (ThirdGreyCard::instance != nullptr) {
            ThirdGreyCard::instance->CardActiveFalse();
        }
    }
}

}  // namespace deepdeck
