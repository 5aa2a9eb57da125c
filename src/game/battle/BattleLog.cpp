/*
 * Turns the rows of the battle-log grid into text, passes it to a callback set by the front end
 * and shows the outcome on the panel. The grid's nodes are the log's only store here: logText
 * reads the labels back from them, so emptying the grid also empties what can be exported. A
 * separate button handler swaps the log panel with the result card.
 */
#include "game/battle/BattleLog.h"

#include <string_view>

#include "audio/AudioController.h"
#include "game/catalog/LanguageManager.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

BattleLog* BattleLog::instance = nullptr;

namespace {

// The scene's template of the monster's rows (the hero's is playerSkillLogUnitTemplate).
constexpr std::string_view kMonsterRowTemplate = "monsterSkillLogUnitTemplate";

}  // namespace

// Both arguments are kept by reference, so they must outlive this object.
BattleLog::BattleLog(const platform::Services& services, const Screens& shared)
    : screens(shared), services_(services) {}

void BattleLog::BattleLogDestory() {
    if (battleLogGrid) {
        battleLogGrid->destroyChildren();
        // A new battle's log follows its rows again, wherever the player left the last one.
        battleLogGrid->scrollToEnd();
    }
    if (exportStatus) {
        exportStatus->setText("");
    }
}

namespace {

// A missing label reads as empty text; the static string keeps the returned reference valid in
// that case.
const std::string& textOf(const platform::Node& row, std::string_view field) {
    static const std::string none;
    const auto* label = row.findAs<platform::TextNode>(field);
    return label ? label->text() : none;
}

}  // namespace

std::string BattleLog::logText() const {
    if (battleLogGrid == nullptr) {
        return {};
    }
    const LanguageManager& texts = instanceOf<LanguageManager>();
    const std::string monster =
        monsterTitle && !monsterTitle->text().empty() ? monsterTitle->text() : texts.logStr7;
    std::string out;
    int number = 0;
    for (const platform::Node* row : battleLogGrid->children()) {
        // Skipped before the counter rises, so a template among the children leaves no gap in the
        // numbering.
        if (row->isTemplate()) {
            continue;
        }
        // The template a row was made from is what tells who acted; a name that did not match
        // would label the monster's rows as the hero's.
        const bool monsterRow = row->madeFrom() == kMonsterRowTemplate;
        std::string line = std::to_string(++number) + ". " + (monsterRow ? monster : texts.logStr6) + ": " +
                           textOf(*row, "SkillName");
        for (std::string_view field : {"SkillDes", "SkillCombo"}) {
            if (const std::string& t = textOf(*row, field); !t.empty()) {
                line += " " + t;
            }
        }
        line += " | " + texts.logStr6 + " " + textOf(*row, "PlayerHp") + " | " + monster + " " +
                textOf(*row, "MonsterHp");
        out += line + "\n";
    }
    return out;
}

void BattleLog::ExportLog() {
    AudioController& audio = instanceOf<AudioController>();
    audio.play(audio.menuSelect);
    const std::string text = logText();
    Exported done;
    if (exportLog) {
        done = exportLog(text);
    } else {
        services_.log.once(
            "battle log: export", platform::Log::Level::warning,
            "battle log: this front end has no clipboard or file to export to; nothing was exported");
    }
    if (exportStatus) {
        const LanguageManager& texts = instanceOf<LanguageManager>();
        // Without a callback both flags stay false, so the panel shows logStr5, just as when
        // copying and saving both fail.
        exportStatus->setText(done.copied ? (done.saved ? texts.logStr3 : texts.logStr2)
                                          : (done.saved ? texts.logStr4 : texts.logStr5));
    }
}

void BattleLog::OnClick() {
    AudioController& audio = instanceOf<AudioController>();
    audio.play(audio.menuSelect);
    if (BattleLogPanel == nullptr || SecondCard == nullptr) {
        return;
    }
    // Read once before either changes, so the two always end up opposite: a hidden log hides the
    // card and then appears.
    const bool logShown = BattleLogPanel->shown();
    SecondCard->setShown(logShown);
    BattleLogPanel->setShown(!logShown);
}

}  // namespace deepdeck
