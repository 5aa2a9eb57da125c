#include "ui/hints/FirstRunHints.h"

#include "game/catalog/LanguageManager.h"
#include "game/flow/PanelController.h"

namespace deepdeck {

FirstRunHints* FirstRunHints::instance = nullptr;

using Hint = GameOptions::Hint;

FirstRunHints::FirstRunHints(const platform::Services& services, const Screens& screens)
    : screens_(screens), options_(services.store, services.log) {}

void FirstRunHints::CardTapped() {
    options_.markHintDone(Hint::tapToOpen);
}

void FirstRunHints::CardSwiped() {
    const bool monsterCard = PanelController::instance && PanelController::instance->monsterCheck;
    options_.markHintDone(monsterCard ? Hint::swipeToFight : Hint::swipeToGoOn);
}

bool FirstRunHints::covered() const {
    for (const platform::Node* panel : {screens_.SkillBox, screens_.ItemBox, screens_.RecordGridBox,
                                        screens_.SetBox, screens_.AdsRewardPanel}) {
        if (panel && panel->visible()) {
            return true;
        }
    }
    for (const platform::Node* panel : coveringPanels) {
        if (panel && panel->visible()) {
            return true;
        }
    }
    return false;
}

void FirstRunHints::Update() {
    // show() uses both nodes unchecked, so this test has to come first.
    if (!HintPanel || !HintText || !LanguageManager::instance) {
        return;
    }
    const HelpTexts& texts = LanguageManager::instance->help;
    const auto visible = [](const platform::Node* node) { return node && node->visible(); };
    const std::string* hint = nullptr;
    if (!covered()) {
        // The first visible card decides, even when its hint is done: the cards below it are then
        // not looked at.
        if (visible(screens_.MainOpenCard)) {
            // Without a panel controller the opened card counts as no monster.
            const bool monster = PanelController::instance && PanelController::instance->monsterCheck;
            if (monster && !options_.hintDone(Hint::swipeToFight)) {
                hint = &texts.hintSwipeToFight;
            } else if (!monster && !options_.hintDone(Hint::swipeToGoOn)) {
                hint = &texts.hintSwipeToGoOn;
            }
        } else if (visible(screens_.BackCard)) {
            if (!options_.hintDone(Hint::tapToOpen)) {
                hint = &texts.hintTapToOpen;
            }
        } else if (visible(screens_.SecondCardPanel) || visible(screens_.LevelUpCardPanel) ||
                   visible(screens_.ThirdCardPanel) || visible(screens_.ThirdGreyCardPanel)) {
            if (!options_.hintDone(Hint::swipeToGoOn)) {
                hint = &texts.hintSwipeToGoOn;
            }
        }
    }
    show(hint);
}

void FirstRunHints::show(const std::string* text) {
    // Called at every update, so the nodes are touched only on a difference. Null hides the panel
    // and leaves the old text in place.
    if (text && HintText->text() != *text) {
        HintText->setText(*text);
    }
    if (HintPanel->shown() != (text != nullptr)) {
        HintPanel->setShown(text != nullptr);
    }
}

}  // namespace deepdeck
