#include "game/flow/GoldFullCharge.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/flow/SceneRun.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/catalog/LanguageManager.h"
#include "game/records/RecordCon.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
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


}  // namespace

GoldFullCharge::GoldFullCharge(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {
    // The battle, made before the card flow, puts its lines on this panel through its event.
    if (DataCenter::instance != nullptr) {
        battle_ = DataCenter::instance;
        infoListener_ = battle_->infoShown.add(
            [this](std::string infoText, int secondInfo) { InfoDisplay(std::move(infoText), secondInfo); });
    }
}

GoldFullCharge::~GoldFullCharge() {
    services_.routines.stopAll(this);
    if (battle_ != nullptr && DataCenter::instance == battle_) {
        battle_->infoShown.remove(infoListener_);
    }
}

void GoldFullCharge::GoldCharge() {
    SceneRun run(services_);
    rules::GoldCharge(run);
}

void GoldFullCharge::InfoDisplay(std::string _infoText, int _secondInfo) {
    playSound(Sound::trap2);
    openPanel(std::move(_infoText));
    if (_secondInfo == 2) {
        MoveFirstInfoPanel(30, "Monster Level : " + std::to_string(instanceOf<Monster>().monsterLevel()));
    }
    if (_secondInfo == 1) {
        MoveFirstInfoPanel(30, "Kill Count : " + std::to_string(instanceOf<Player>().killCount()));
        RecordCon& records = instanceOf<RecordCon>();
        // The flag is cleared once shown, so a new best is announced a single time. The lines then
        // head for heights 60, 30 and 0; without it, for 60 and 30.
        if (records.highestScore) {
            MoveSecondInfoPanel(0, "Highest Record");
            records.highestScore = false;
        }
    }
}

void GoldFullCharge::openPanel(std::string title) {
    // Read before movePanel starts the slide, which moves the title line away from the position
    // that the close restores.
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
    // Raised after the write, so a listener that reads the player finds the full value.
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
    // The start point is taken at this call, so a line slides from wherever it stands now. The
    // target x is 0, so a line off to the side moves horizontally as well.
    services_.routines.start(this,
                             MoveObject(&line, localOf(line), Vec2{0, static_cast<float>(y)}, kSlideSeconds));
}

platform::Routine GoldFullCharge::MoveObject(platform::Node* line, Vec2 source, Vec2 target, float overTime) {
    const platform::FrameClock& clock = services_.clock;
    const platform::Micros start = clock.now();
    const platform::Micros end = start + platform::secondsToMicros(overTime);
    for (;;) {
        const platform::Micros now = clock.now();
        // Tested before the division below, so a zero duration ends here instead of dividing by
        // zero.
        if (now >= end) {
            // No snap: the line stays where the last step put it, within one frame of the target.
            co_return;
        }
        // The share of the time elapsed: after 0.125 of 0.5 seconds f is 0.25, and a line going
        // from y 20 to 60 is set at 30. Each step is worked out from the source, so a slow frame
        // makes a larger jump but does not lengthen the slide.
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

// The close hides and moves back only what is listed here, so a line added to the panel must join
// the list. The pointers are used without a null check: all seven must be set before the first
// close.
std::array<platform::Node*, 7> GoldFullCharge::lines() const {
    return {FirstGoldUnit, SecondGoldUnit, ThirdGoldUnit,  FourthGoldUnit,
            FifthGoldUnit, FirstInfoPanel, SecondInfoPanel};
}

}  // namespace deepdeck
