#pragma once

#include <array>
#include <functional>

#include "game/options/GameOptions.h"
#include "platform/ButtonNode.h"
#include "platform/Services.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The player's options in the settings box: battle speed (1x, 2x, 4x), text size (100%, 125%,
/// 150%), reduced motion (off, on) and vibration (off, on). Each is a row of choice buttons; the stored choice is lit,
/// and a press stores the new one at once. Both pointer and keys reach the buttons, as every button
/// of the box.
class OptionsPanel {
public:
    explicit OptionsPanel(const platform::Services& services);
    OptionsPanel(const OptionsPanel&) = delete;
    OptionsPanel& operator=(const OptionsPanel&) = delete;

    /// Wires the buttons' presses and writes the row labels in the device language.
    void Start();
    /// Lights the stored choices; the settings box calls it each time it opens.
    void Refresh();

    void ChooseBattleSpeed(int speed);
    /// Stores the text size and hands its factor to applyTextScale.
    void ChooseTextSize(int percent);
    void ChooseReducedMotion(bool reduced);
    void ChooseHaptics(bool on);
    /// Whether the device can vibrate (the front end knows): where it cannot, the switch's label
    /// says so. The switch stays, so that a replay's presses land on the same buttons everywhere.
    void setHapticsAvailable(bool available);

    // Scene references, each row's buttons in the order of its choices.
    std::array<platform::ButtonNode*, 3> SpeedBtns{};
    std::array<platform::ButtonNode*, 3> TextSizeBtns{};
    std::array<platform::ButtonNode*, 2> MotionBtns{};
    std::array<platform::ButtonNode*, 2> HapticsBtns{};
    platform::TextNode* SpeedLabel = nullptr;
    platform::TextNode* TextSizeLabel = nullptr;
    platform::TextNode* MotionLabel = nullptr;
    platform::TextNode* HapticsLabel = nullptr;
    /// Sets the scene's text size; Start() calls it with the stored one.
    std::function<void(float)> applyTextScale;

private:
    GameOptions options_;
    bool hapticsAvailable_ = true;
};

}  // namespace deepdeck
