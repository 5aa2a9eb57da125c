#pragma once

#include <string>

#include "game/catalog/TextTable.h"
#include "platform/Services.h"

namespace deepdeck {

/// The texts of the first-run hints, the legend, the hero's stats and the options, in the same
/// language as the rest of the table.
struct HelpTexts {
    std::string hintTapToOpen;
    std::string hintSwipeToGoOn;
    std::string hintSwipeToFight;
    std::string legendTitle;
    std::string legendBadges;
    std::string legendLog;
    std::string closeButton;
    std::string heroTitle;
    std::string heroLevel;
    std::string heroDamage;
    std::string heroHitRatio;
    std::string heroArmor;
    std::string heroBonuses;
    std::string optionBattleSpeed;
    std::string optionTextSize;
    std::string optionReducedMotion;
    std::string optionOn;
    std::string optionOff;
    // The question the settings box's exit asks, and its two answers.
    std::string exitQuestion;
    std::string exitLeave;
    std::string exitStay;
    // The scene's own labels: the title page, its sound panel, the menu bar and its boxes, the
    // battle log's button, the records' headings and the ad offer; the local ad's cover.
    std::string newGame;
    std::string continueGame;
    std::string sound;
    std::string music;
    std::string effects;
    std::string battleLog;
    std::string items;
    std::string skills;
    std::string records;
    std::string settings;
    std::string killsHeading;
    std::string dateHeading;
    std::string watchReplay;
    std::string exitButton;
    std::string watchAd;
    std::string adTitle;
    std::string adHint;
    std::string noRecords;
    std::string replayOutdated;
    std::string replayOpen;
};

/// The game's translated texts. Every field is filled once, at creation, with its Korean text on a
/// Korean device and its English text on every other device; no field mixes languages and none
/// changes afterwards. Readers take a field by name and never write it. The words come from
/// texts.json (TextTable), under the field's name; a damaged file shows a text's English words or
/// its name in the place of what it lacks, and says so in the log.
class LanguageManager {
public:
    static LanguageManager* instance;

    /// Fills every field from texts; its faults, and keys no field reads, go to the services' log.
    LanguageManager(const platform::Services& services, const TextTable& texts);
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    std::string firstPageStr1;
    std::string dataCenterStr1;
    std::string dataCenterStr2;
    std::string dataCenterStr3;
    std::string dataCenterStr4;
    std::string dataCenterStr5;
    std::string dataCenterStr6;
    std::string dataCenterStr7;
    std::string dataCenterStr8;
    std::string dataCenterStr9;
    std::string dataCenterStr10;
    std::string dataCenterStr11;
    std::string dataCenterStr12;
    std::string dataCenterStr13;
    std::string dataCenterStr14;
    std::string dataCenterStr15;
    std::string dataCenterStr16;
    std::string dataCenterStr17;
    std::string skillStr1;
    std::string skillStr2;
    std::string skillStr3;
    std::string skillStr4;
    std::string skillStr5;
    std::string skillStr6;
    std::string skillStr7;
    std::string skillStr8;
    std::string skillStr9;
    std::string skillStr10;
    std::string skillStr11;
    std::string skillStr12;
    std::string skillStr13;
    std::string skillStr14;
    std::string skillStr15;
    std::string skillStr16;
    std::string skillStr17;
    std::string skillStr18;
    std::string skillStr19;
    std::string skillStr20;
    std::string itemStr1;
    std::string itemStr2;
    std::string itemStr3;
    std::string itemStr4;
    std::string itemStr5;
    std::string itemStr6;
    std::string itemStr7;
    std::string itemStr8;
    std::string itemStr9;
    std::string itemStr10;
    std::string itemStr11;
    std::string monsterStr1;
    std::string monsterStr2;
    std::string goldChargeStr1;
    std::string goldChargeStr2;
    std::string goldChargeStr3;
    std::string goldChargeStr4;
    std::string goldChargeStr5;
    std::string mobileAdsStr1;
    std::string mobileAdsStr2;
    std::string levelUpCardStr1;

    // The battle log's export: the button, what it did, and the two sides' labels in the text.
    std::string logStr1;
    std::string logStr2;
    std::string logStr3;
    std::string logStr4;
    std::string logStr5;
    std::string logStr6;
    std::string logStr7;
    // The run recap on the result card and in the records box.
    std::string recapStr1;
    std::string recapStr2;
    std::string recapStr3;
    std::string recapStr4;
    std::string recapStr5;
    std::string recapStr6;
    std::string recapStr7;
    std::string recapStr8;

    /// The texts of the help and options screens.
    HelpTexts help;

    /// The help text of this name (its name in texts.json), for the scene's labels, which a data
    /// file names; null for a name no help text has.
    const std::string* helpText(std::string_view name) const;
};

}  // namespace deepdeck
