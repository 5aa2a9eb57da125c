#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The gold full charge and the info panel: one panel whose lines slide into place and which
/// closes itself 1.5 seconds after it opened.
class GoldFullCharge {
public:
    static GoldFullCharge* instance;

    explicit GoldFullCharge(const platform::Services& services);
    ~GoldFullCharge();
    GoldFullCharge(const GoldFullCharge&) = delete;
    GoldFullCharge& operator=(const GoldFullCharge&) = delete;

    /// Spends all gold on one to three random charges and shows them. The caller checks the gold.
    void GoldCharge();
    /// Shows a message; mode 1 adds the kill count (and "Highest Record" after a new best), mode 2
    /// the monster level, any other mode nothing.
    void InfoDisplay(std::string _infoText, int _secondInfo);
    void GoldChargePanelClick();
    void movePanel();
    void ChargeHp(int _y);
    void ChargeMp(int _y);
    void ChargeArmor(int _y);
    void addHitRatio(int _y);
    void MoveFirstInfoPanel(int _y, std::string _infoText);
    void MoveSecondInfoPanel(int _y, std::string _infoText);

    platform::Node* GoldChargePanel = nullptr;
    /// Where the title line stood (screen units) when the panel last opened.
    platform::Vec2 UnitPanelPosition;
    platform::Node* FirstGoldUnit = nullptr;
    platform::Node* SecondGoldUnit = nullptr;
    platform::Node* ThirdGoldUnit = nullptr;
    platform::Node* FourthGoldUnit = nullptr;
    platform::Node* FifthGoldUnit = nullptr;
    platform::Node* FirstInfoPanel = nullptr;
    platform::Node* SecondInfoPanel = nullptr;
    platform::TextNode* infoText = nullptr;
    platform::TextNode* ChargeHpTxt = nullptr;
    platform::TextNode* ChargeMpTxt = nullptr;
    platform::TextNode* ChargeArmorTxt = nullptr;
    platform::TextNode* HitRateUpTxt = nullptr;
    platform::TextNode* FirstInfoText = nullptr;
    platform::TextNode* SecondInfoText = nullptr;

private:
    platform::Routine MoveObject(platform::Node* line, platform::Vec2 source, platform::Vec2 target, float overTime);
    platform::Routine WaitForIt();

    const platform::Services& services_;
};

}  // namespace deepdeck
