#include "game/catalog/LanguageManager.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace deepdeck {

// The constructor does not set this pointer, so creating the object alone does not make its texts
// reachable through it.
LanguageManager* LanguageManager::instance = nullptr;

namespace {

// Each field and the key of its texts in texts.json, which holds the words: the field's name.
struct Text {
    std::string LanguageManager::*field;
    std::string_view key;
};

// One row per field, in field order. In the file, a text starting with "\n" is appended to another
// text and opens a new line below it.
constexpr std::array<Text, 74> kTexts{{
    {&LanguageManager::firstPageStr1, "firstPageStr1"},
    {&LanguageManager::dataCenterStr1, "dataCenterStr1"},
    {&LanguageManager::dataCenterStr2, "dataCenterStr2"},
    {&LanguageManager::dataCenterStr3, "dataCenterStr3"},
    {&LanguageManager::dataCenterStr4, "dataCenterStr4"},
    {&LanguageManager::dataCenterStr5, "dataCenterStr5"},
    {&LanguageManager::dataCenterStr6, "dataCenterStr6"},
    {&LanguageManager::dataCenterStr7, "dataCenterStr7"},
    {&LanguageManager::dataCenterStr8, "dataCenterStr8"},
    {&LanguageManager::dataCenterStr9, "dataCenterStr9"},
    {&LanguageManager::dataCenterStr10, "dataCenterStr10"},
    {&LanguageManager::dataCenterStr11, "dataCenterStr11"},
    {&LanguageManager::dataCenterStr12, "dataCenterStr12"},
    {&LanguageManager::dataCenterStr13, "dataCenterStr13"},
    {&LanguageManager::dataCenterStr14, "dataCenterStr14"},
    {&LanguageManager::dataCenterStr15, "dataCenterStr15"},
    {&LanguageManager::dataCenterStr16, "dataCenterStr16"},
    {&LanguageManager::dataCenterStr17, "dataCenterStr17"},
    {&LanguageManager::skillStr1, "skillStr1"},
    {&LanguageManager::skillStr2, "skillStr2"},
    {&LanguageManager::skillStr3, "skillStr3"},
    {&LanguageManager::skillStr4, "skillStr4"},
    {&LanguageManager::skillStr5, "skillStr5"},
    {&LanguageManager::skillStr6, "skillStr6"},
    {&LanguageManager::skillStr7, "skillStr7"},
    {&LanguageManager::skillStr8, "skillStr8"},
    {&LanguageManager::skillStr9, "skillStr9"},
    {&LanguageManager::skillStr10, "skillStr10"},
    {&LanguageManager::skillStr11, "skillStr11"},
    {&LanguageManager::skillStr12, "skillStr12"},
    {&LanguageManager::skillStr13, "skillStr13"},
    {&LanguageManager::skillStr14, "skillStr14"},
    {&LanguageManager::skillStr15, "skillStr15"},
    {&LanguageManager::skillStr16, "skillStr16"},
    {&LanguageManager::skillStr17, "skillStr17"},
    {&LanguageManager::skillStr18, "skillStr18"},
    {&LanguageManager::skillStr19, "skillStr19"},
    {&LanguageManager::skillStr20, "skillStr20"},
    {&LanguageManager::itemStr1, "itemStr1"},
    {&LanguageManager::itemStr2, "itemStr2"},
    {&LanguageManager::itemStr3, "itemStr3"},
    {&LanguageManager::itemStr4, "itemStr4"},
    {&LanguageManager::itemStr5, "itemStr5"},
    {&LanguageManager::itemStr6, "itemStr6"},
    {&LanguageManager::itemStr7, "itemStr7"},
    {&LanguageManager::itemStr8, "itemStr8"},
    {&LanguageManager::itemStr9, "itemStr9"},
    {&LanguageManager::itemStr10, "itemStr10"},
    {&LanguageManager::itemStr11, "itemStr11"},
    {&LanguageManager::monsterStr1, "monsterStr1"},
    {&LanguageManager::monsterStr2, "monsterStr2"},
    {&LanguageManager::goldChargeStr1, "goldChargeStr1"},
    {&LanguageManager::goldChargeStr2, "goldChargeStr2"},
    {&LanguageManager::goldChargeStr3, "goldChargeStr3"},
    {&LanguageManager::goldChargeStr4, "goldChargeStr4"},
    {&LanguageManager::goldChargeStr5, "goldChargeStr5"},
    {&LanguageManager::mobileAdsStr1, "mobileAdsStr1"},
    {&LanguageManager::mobileAdsStr2, "mobileAdsStr2"},
    {&LanguageManager::levelUpCardStr1, "levelUpCardStr1"},
    {&LanguageManager::logStr1, "logStr1"},
    {&LanguageManager::logStr2, "logStr2"},
    {&LanguageManager::logStr3, "logStr3"},
    {&LanguageManager::logStr4, "logStr4"},
    {&LanguageManager::logStr5, "logStr5"},
    {&LanguageManager::logStr6, "logStr6"},
    {&LanguageManager::logStr7, "logStr7"},
    {&LanguageManager::recapStr1, "recapStr1"},
    {&LanguageManager::recapStr2, "recapStr2"},
    {&LanguageManager::recapStr3, "recapStr3"},
    {&LanguageManager::recapStr4, "recapStr4"},
    {&LanguageManager::recapStr5, "recapStr5"},
    {&LanguageManager::recapStr6, "recapStr6"},
    {&LanguageManager::recapStr7, "recapStr7"},
    {&LanguageManager::recapStr8, "recapStr8"},
}};

// A field listed twice, or a row left out, would leave a field empty on every device.
consteval bool everyFieldOnce() {
    // Compares each row with the rows after it, so every pair is checked once: 74 rows make 74 *
    // 73 / 2 = 2701 comparisons, all done by the compiler and none at run time.
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // The array has a fixed size of 74. With only 73 rows written, the last element is filled
        // with a null field pointer and two empty texts, and this test rejects it. A 75th row does
        // not compile at all, so the size has to be raised along with the table.
        if (kTexts[i].field == nullptr) {
            return false;
        }
        // Starting at i + 1 keeps a row from being compared with itself, which would always look
        // like a duplicate.
        for (std::size_t j = i + 1; j < kTexts.size(); ++j) {
            if (kTexts[i].field == kTexts[j].field) {
                return false;
            }
        }
    }
    return true;
}
static_assert(everyFieldOnce(), "every text field must appear exactly once in the text table");
// Works because the class holds nothing but strings and the help struct; the static instance takes
// no room in an object. Where a string takes 32 bytes, both sides are 74 * 32 + 18 * 32 = 2944. A
// new string field without a row makes the left side larger. A non-static member of another type,
// or a virtual function, would break the equation too, and the check would then need another form.
static_assert(sizeof(LanguageManager) == kTexts.size() * sizeof(std::string) + sizeof(HelpTexts),
              "a text field was added to LanguageManager without a row in the text table");

struct HelpText {
    std::string HelpTexts::*field;
    std::string_view key;
};

constexpr std::array<HelpText, 41> kHelpTexts{{
    {&HelpTexts::hintTapToOpen, "hintTapToOpen"},
    {&HelpTexts::hintSwipeToGoOn, "hintSwipeToGoOn"},
    {&HelpTexts::hintSwipeToFight, "hintSwipeToFight"},
    {&HelpTexts::legendTitle, "legendTitle"},
    {&HelpTexts::legendBadges, "legendBadges"},
    {&HelpTexts::legendLog, "legendLog"},
    {&HelpTexts::closeButton, "closeButton"},
    {&HelpTexts::heroTitle, "heroTitle"},
    {&HelpTexts::heroLevel, "heroLevel"},
    {&HelpTexts::heroDamage, "heroDamage"},
    {&HelpTexts::heroHitRatio, "heroHitRatio"},
    {&HelpTexts::heroArmor, "heroArmor"},
    {&HelpTexts::heroBonuses, "heroBonuses"},
    {&HelpTexts::optionBattleSpeed, "optionBattleSpeed"},
    {&HelpTexts::optionTextSize, "optionTextSize"},
    {&HelpTexts::optionReducedMotion, "optionReducedMotion"},
    {&HelpTexts::optionOn, "optionOn"},
    {&HelpTexts::optionOff, "optionOff"},
    {&HelpTexts::exitQuestion, "exitQuestion"},
    {&HelpTexts::exitLeave, "exitLeave"},
    {&HelpTexts::exitStay, "exitStay"},
    {&HelpTexts::newGame, "newGame"},
    {&HelpTexts::continueGame, "continueGame"},
    {&HelpTexts::sound, "sound"},
    {&HelpTexts::music, "music"},
    {&HelpTexts::effects, "effects"},
    {&HelpTexts::battleLog, "battleLog"},
    {&HelpTexts::items, "items"},
    {&HelpTexts::skills, "skills"},
    {&HelpTexts::records, "records"},
    {&HelpTexts::settings, "settings"},
    {&HelpTexts::killsHeading, "killsHeading"},
    {&HelpTexts::dateHeading, "dateHeading"},
    {&HelpTexts::watchReplay, "watchReplay"},
    {&HelpTexts::exitButton, "exitButton"},
    {&HelpTexts::watchAd, "watchAd"},
    {&HelpTexts::adTitle, "adTitle"},
    {&HelpTexts::adHint, "adHint"},
    {&HelpTexts::noRecords, "noRecords"},
    {&HelpTexts::replayOutdated, "replayOutdated"},
    {&HelpTexts::replayOpen, "replayOpen"},
}};
// Compares the number of strings in the struct with the number of rows, 18 on both sides.
// HelpTexts must therefore hold only strings, and a new help text needs its field, its row and the
// larger array size in one change.
static_assert(sizeof(HelpTexts) == kHelpTexts.size() * sizeof(std::string),
              "a help text was added without a row in the help table");

// Each key names one field: two fields on one key would show the same words.
consteval bool everyKeyOnce() {
    std::array<std::string_view, kTexts.size() + kHelpTexts.size()> keys{};
    std::size_t n = 0;
    for (const Text& text : kTexts) {
        keys[n++] = text.key;
    }
    for (const HelpText& text : kHelpTexts) {
        keys[n++] = text.key;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[i].empty() || keys[i] == keys[j]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(everyKeyOnce(), "every text needs a key of its own in the text table");

bool known(std::string_view key) {
    for (const Text& text : kTexts) {
        if (text.key == key) {
            return true;
        }
    }
    for (const HelpText& text : kHelpTexts) {
        if (text.key == key) {
            return true;
        }
    }
    return false;
}

}  // namespace

LanguageManager::LanguageManager(const platform::Services& services, const TextTable& texts) {
    // The language is read once: a change while the game runs shows only in the next scene.
    const bool korean = services.language == platform::Language::korean;
    for (const Text& text : kTexts) {
        this->*text.field = texts.text(text.key, korean, services.log);
    }
    for (const HelpText& text : kHelpTexts) {
        help.*text.field = texts.text(text.key, korean, services.log);
    }
    // A key no text reads is most likely a misspelt one, whose text shows its name meanwhile.
    for (const std::string& key : texts.keys()) {
        if (!known(key)) {
            services.log.once("texts:" + texts.source() + ":unknown:" + key, platform::Log::Level::warning,
                              "texts: " + texts.source() + " has \"" + key +
                                  "\", which no text of the game reads; correct its name or remove it");
        }
    }
}

const std::string* LanguageManager::helpText(std::string_view name) const {
    for (const HelpText& text : kHelpTexts) {
        if (text.key == name) {
            return &(help.*text.field);
        }
    }
    return nullptr;
}

}  // namespace deepdeck
