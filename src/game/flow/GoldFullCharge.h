#pragma once

#include <array>
#include <string>

#include "game/battle/Screens.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Routine.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

class DataCenter;

/// The gold full charge and the info panel: one panel whose lines slide into place and which
/// closes itself 1.5 seconds after it opened.
class GoldFullCharge {
public:
    static GoldFullCharge* instance;

    GoldFullCharge(const platform::Services& services, const Screens& shared);
    ~GoldFullCharge();
    GoldFullCharge(const GoldFullCharge&) = delete;
    GoldFullCharge& operator=(const GoldFullCharge&) = delete;

    /// Spends all gold on one to three random charges and shows them. The caller checks the gold.
    void GoldCharge();
    /// Shows a message; mode 1 adds the kill count (and "Highest Record" after a new best), mode 2
    /// the monster level, any other mode nothing.
    void InfoDisplay(std::string _infoText, int _secondInfo);
    /// Closes the panel and puts all seven lines back at UnitPanelPosition. WaitForIt calls it 1.5
    /// seconds after each opening, whatever has opened the panel since.
    void GoldChargePanelClick();
    /// Shows the title line, slides it in and starts the closing timer.
    void movePanel();
    /// One charge each: sets the line's text, shows the line, slides it to height _y over 0.5
    /// seconds and applies the effect at once.
    void ChargeHp(int _y);
    void ChargeMp(int _y);
    void ChargeArmor(int _y);
    void addHitRatio(int _y);
    /// Shows an extra info line with the text and slides it to height _y.
    void MoveFirstInfoPanel(int _y, std::string _infoText);
    void MoveSecondInfoPanel(int _y, std::string _infoText);

    /// The scene's screens: the panel is one of them, shown and hidden by the resets too.
    const Screens& screens;
    platform::Node* const& GoldChargePanel = screens.GoldChargePanel;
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
    friend class SceneRun;
    /// Records where the title line stands, hides the charge lines, shows the panel with the title.
    void openPanel(std::string title);
    /// Starts MoveObject on the line from where it stands to (0, y).
    void slide(platform::Node& line, int y);
    /// Slides the line linearly, one step per frame, the first at once; ends without snapping once
    /// overTime seconds have passed, so the line rests within one frame's movement of the target.
    platform::Routine MoveObject(platform::Node* line, platform::Vec2 source, platform::Vec2 target,
                                 float overTime);
    /// Waits 1.5 seconds, then closes the panel.
    platform::Routine WaitForIt();
    /// The seven lines, in the order the close puts them back.
    std::array<platform::Node*, 7> lines() const;

    const platform::Services& services_;
    // The battle whose info lines this panel shows, and the listener there.
    DataCenter* battle_ = nullptr;
    std::size_t infoListener_ = 0;
};

}  // namespace deepdeck
