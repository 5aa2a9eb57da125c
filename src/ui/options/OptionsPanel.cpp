#include "ui/options/OptionsPanel.h"

#include <cstddef>

#include "audio/AudioController.h"
#include "game/catalog/LanguageManager.h"
#include "platform/Instance.h"

namespace deepdeck {

namespace {

constexpr platform::Color kChosen{150, 86, 40, 255};
constexpr platform::Color kNotChosen{48, 40, 54, 255};

// A missing button is passed over, so a scene may leave out some choices.
void light(platform::ButtonNode* button, bool chosen) {
    if (!button) {
        return;
    }
    // The style is copied and only its fill changed, so the button's other style settings stay.
    platform::NodeStyle style = button->style();
    style.fill = chosen ? kChosen : kNotChosen;
    button->setStyle(style);
}

}  // namespace

OptionsPanel::OptionsPanel(const platform::Services& services)
    : options_(services.store, services.log) {}

void OptionsPanel::Start() {
    for (std::size_t i = 0; i < SpeedBtns.size(); ++i) {
        if (SpeedBtns[i]) {
            SpeedBtns[i]->onPress([this, i] { ChooseBattleSpeed(GameOptions::kBattleSpeeds[i]); });
        }
    }
    for (std::size_t i = 0; i < TextSizeBtns.size(); ++i) {
        if (TextSizeBtns[i]) {
            TextSizeBtns[i]->onPress([this, i] { ChooseTextSize(GameOptions::kTextSizes[i]); });
        }
    }
    for (std::size_t i = 0; i < MotionBtns.size(); ++i) {
        if (MotionBtns[i]) {
            MotionBtns[i]->onPress([this, i] { ChooseReducedMotion(i == 1); });
        }
    }
    for (std::size_t i = 0; i < HapticsBtns.size(); ++i) {
        if (HapticsBtns[i]) {
            HapticsBtns[i]->onPress([this, i] { ChooseHaptics(i == 1); });
        }
    }
    if (LanguageManager::instance) {
        const HelpTexts& texts = LanguageManager::instance->help;
        platform::setText(SpeedLabel, texts.optionBattleSpeed);
        platform::setText(TextSizeLabel, texts.optionTextSize);
        platform::setText(MotionLabel, texts.optionReducedMotion);
        for (std::size_t i = 0; i < MotionBtns.size(); ++i) {
            if (MotionBtns[i]) {
                platform::setText(MotionBtns[i]->label(), i == 1 ? texts.optionOn : texts.optionOff);
            }
        }
        for (std::size_t i = 0; i < HapticsBtns.size(); ++i) {
            if (HapticsBtns[i]) {
                platform::setText(HapticsBtns[i]->label(), i == 1 ? texts.optionOn : texts.optionOff);
            }
        }
    }
    setHapticsAvailable(hapticsAvailable_);
    if (applyTextScale) {
        applyTextScale(options_.textScale());
    }
    Refresh();
}

void OptionsPanel::Refresh() {
    for (std::size_t i = 0; i < SpeedBtns.size(); ++i) {
        light(SpeedBtns[i], options_.battleSpeed() == GameOptions::kBattleSpeeds[i]);
    }
    for (std::size_t i = 0; i < TextSizeBtns.size(); ++i) {
        light(TextSizeBtns[i], options_.textSize() == GameOptions::kTextSizes[i]);
    }
    for (std::size_t i = 0; i < MotionBtns.size(); ++i) {
        light(MotionBtns[i], options_.reducedMotion() == (i == 1));
    }
    for (std::size_t i = 0; i < HapticsBtns.size(); ++i) {
        light(HapticsBtns[i], options_.haptics() == (i == 1));
    }
}

void OptionsPanel::setHapticsAvailable(bool available) {
    hapticsAvailable_ = available;
    if (LanguageManager::instance) {
        const HelpTexts& texts = LanguageManager::instance->help;
        platform::setText(HapticsLabel, available ? texts.optionHaptics : texts.optionNoHaptics);
    }
}

void OptionsPanel::ChooseBattleSpeed(int speed) {
    // Stored before Refresh, which reads the choice back from options_.
    options_.setBattleSpeed(speed);
    platform::instanceOf<AudioController>().play(platform::instanceOf<AudioController>().inventory2);
    Refresh();
}

void OptionsPanel::ChooseTextSize(int percent) {
    options_.setTextSize(percent);
    if (applyTextScale) {
        applyTextScale(options_.textScale());
    }
    platform::instanceOf<AudioController>().play(platform::instanceOf<AudioController>().inventory2);
    Refresh();
}

void OptionsPanel::ChooseReducedMotion(bool reduced) {
    options_.setReducedMotion(reduced);
    platform::instanceOf<AudioController>().play(platform::instanceOf<AudioController>().inventory2);
    Refresh();
}

void OptionsPanel::ChooseHaptics(bool on) {
    options_.setHaptics(on);
    platform::instanceOf<AudioController>().play(platform::instanceOf<AudioController>().inventory2);
    Refresh();
}

}  // namespace deepdeck
