#include "game/flow/GoldFullCharge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "audio/AudioController.h"
#include "game/battle/Monster.h"
#include "game/catalog/LanguageManager.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

using platform::Vec2;

GoldFullCharge* GoldFullCharge::instance = nullptr;

namespace {

constexpr float kSlideSeconds = 0.5f;
constexpr double kCloseSeconds = 1.5;

Vec2 localOf(const platform::Node& node) {
    return {node.position().x, node.position().y};
}

// One row per pair of the first draw: its first charge, then the one a second draw of the same pair
// adds, the next stat in the cycle HP, MP, armor, HP.
using Charge = void (GoldFullCharge::*)(int);
constexpr std::array<std::array<Charge, 2>, 3> kCharges{{
    {&GoldFullCharge::ChargeHp, &GoldFullCharge::ChargeMp},
    {&GoldFullCharge::ChargeMp, &GoldFullCharge::ChargeArmor},
    {&GoldFullCharge::ChargeArmor, &GoldFullCharge::ChargeHp},
}};

}  // namespace

GoldFullCharge::GoldFullCharge(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

GoldFullCharge::~GoldFullCharge() {
    services_.routines.stopAll(this);
}

void GoldFullCharge::GoldCharge() {
    AudioController::playSlot(&AudioController::zingle2);
    instanceOf<Player>().gold(0);
    instanceOf<Player>().raiseStatsChanged({Stat::gold});
    openPanel(instanceOf<LanguageManager>().goldChargeStr1);

    // All three are drawn every time, in this order, whichever charges they end up deciding.
    const int a = services_.random.range(1, 7);
    const int b = services_.random.range(1, 7);
    const int c = services_.random.range(1, 7);
    // The first draw picks a row by its pair (1-2, 3-4, 5-6); a second draw of the same pair adds the
    // row's second charge, and a third of the same pair after that raises the hit rate too.
    const auto pair = [](int draw) { return (draw - 1) / 2; };
    const std::array<Charge, 2>& row = kCharges[static_cast<std::size_t>(pair(a))];
    (this->*row[0])(30);
    if (pair(b) == pair(a)) {
        (this->*row[1])(0);
        if (pair(c) == pair(a)) {
            addHitRatio(-30);
        }
    }
}

void GoldFullCharge::InfoDisplay(std::string _infoText, int _secondInfo) {
    AudioController::playSlot(&AudioController::trap2);
    openPanel(std::move(_infoText));
    if (_secondInfo == 2) {
        MoveFirstInfoPanel(30, "Monster Level : " + std::to_string(instanceOf<Monster>().monsterLevel()));
    }
    if (_secondInfo == 1) {
        MoveFirstInfoPanel(30, "Kill Count : " + std::to_string(instanceOf<Player>().killCount()));
        RecordCon& records = instanceOf<RecordCon>();
        if (records.highestScore) {
            MoveSecondInfoPanel(0, "Highest Record");
            records.highestScore = false;
        }
    }
}

void GoldFullCharge::openPanel(std::string title) {
    UnitPanelPosition = FirstGoldUnit->screenPosition();
    SecondGoldUnit->setShown(false);
    ThirdGoldUnit->setShown(false);
    FourthGoldUnit->setShown(false);
    FifthGoldUnit->setShown(false);
    GoldChargePanel->setShown(true);
    infoText->setText(std::move(title));
    movePanel();
}

void GoldFullCharge::movePanel() {
    FirstGoldUnit->setShown(true);
    slide(*FirstGoldUnit, 60);
    services_.routines.start(this, WaitForIt());
}

void GoldFullCharge::GoldChargePanelClick() {
    GoldChargePanel->setShown(false);
    for (platform::Node* line : lines()) {
        line->setShown(false);
    }
    // Every line goes back to one common point, so the next opening slides them all out of it.
    for (platform::Node* line : lines()) {
        line->setScreenPosition(UnitPanelPosition);
    }
}

void GoldFullCharge::ChargeHp(int _y) {
    ChargeHpTxt->setText(instanceOf<LanguageManager>().goldChargeStr3);
    SecondGoldUnit->setShown(true);
    slide(*SecondGoldUnit, _y);
    Player& player = instanceOf<Player>();
    player.playerHp(player.playerMaxHp());
    instanceOf<Player>().raiseStatsChanged({Stat::hp});
}

void GoldFullCharge::ChargeMp(int _y) {
    ChargeMpTxt->setText(instanceOf<LanguageManager>().goldChargeStr4);
    ThirdGoldUnit->setShown(true);
    slide(*ThirdGoldUnit, _y);
    Player& player = instanceOf<Player>();
    player.playerMp(player.playerMaxMp());
    instanceOf<Player>().raiseStatsChanged({Stat::mp});
}

void GoldFullCharge::ChargeArmor(int _y) {
    ChargeArmorTxt->setText(instanceOf<LanguageManager>().goldChargeStr5);
    FourthGoldUnit->setShown(true);
    slide(*FourthGoldUnit, _y);
    Player& player = instanceOf<Player>();
    player.playerArmor(player.playerMaxArmor());
    instanceOf<Player>().raiseStatsChanged({Stat::armor});
}

void GoldFullCharge::addHitRatio(int _y) {
    HitRateUpTxt->setText(instanceOf<LanguageManager>().goldChargeStr2);
    FifthGoldUnit->setShown(true);
    slide(*FifthGoldUnit, _y);
    // Player clamps at maxHitRatio: at the cap the line still shows and the rate stays.
    instanceOf<Player>().addHitRatio(2);
}

void GoldFullCharge::MoveFirstInfoPanel(int _y, std::string _infoText) {
    FirstInfoPanel->setShown(true);
    FirstInfoText->setText(std::move(_infoText));
    slide(*FirstInfoPanel, _y);
}

void GoldFullCharge::MoveSecondInfoPanel(int _y, std::string _infoText) {
    SecondInfoPanel->setShown(true);
    SecondInfoText->setText(std::move(_infoText));
    slide(*SecondInfoPanel, _y);
}

void GoldFullCharge::slide(platform::Node& line, int y) {
    services_.routines.start(this,
                             MoveObject(&line, localOf(line), Vec2{0, static_cast<float>(y)}, kSlideSeconds));
}

platform::Routine GoldFullCharge::MoveObject(platform::Node* line, Vec2 source, Vec2 target, float overTime) {
    const platform::FrameClock& clock = services_.clock;
    const platform::Micros start = clock.now();
    const platform::Micros end = start + platform::secondsToMicros(overTime);
    for (;;) {
        const platform::Micros now = clock.now();
        if (now >= end) {
            // No snap: the line stays where the last step put it, within one frame of the target.
            co_return;
        }
        const float f =
            std::clamp(static_cast<float>(now - start) / static_cast<float>(end - start), 0.0f, 1.0f);
        line->setPosition({source.x + (target.x - source.x) * f, source.y + (target.y - source.y) * f, 0});
        co_await platform::NextFrame();
    }
}

platform::Routine GoldFullCharge::WaitForIt() {
    co_await platform::WaitForSeconds(kCloseSeconds);
    GoldChargePanelClick();
}

std::array<platform::Node*, 7> GoldFullCharge::lines() const {
    return {FirstGoldUnit, SecondGoldUnit, ThirdGoldUnit,  FourthGoldUnit,
            FifthGoldUnit, FirstInfoPanel, SecondInfoPanel};
}

}  // namespace deepdeck
