#include "ui/hud/Legend.h"

#include "audio/AudioController.h"
#include "game/catalog/LanguageManager.h"
#include "platform/Instance.h"

namespace deepdeck {

void Legend::Start() {
    if (const LanguageManager* lm = LanguageManager::instance) {
        platform::setText(LegendTitle, lm->help.legendTitle);
        // One block, so the two parts sit together at the box's centre at every text size.
        platform::setText(LegendBody, lm->help.legendBadges + "\n\n" + lm->help.legendLog);
        platform::setText(LegendCloseText, lm->help.closeButton);
    }
}

void Legend::Toggle() {
    if (!LegendBox) {
        return;
    }
    platform::instanceOf<AudioController>().play(platform::instanceOf<AudioController>().inventory1);
    LegendBox->setShown(!LegendBox->shown());
}

void Legend::Close() {
    platform::setShown(LegendBox, false);
}

}  // namespace deepdeck
