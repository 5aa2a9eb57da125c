#include "game/battle/RunRecap.h"

#include <algorithm>
#include <string_view>

#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/catalog/LanguageManager.h"
#include "game/state/Player.h"
#include "platform/Instance.h"

namespace deepdeck {

using platform::instanceOf;

RunRecap* RunRecap::instance = nullptr;

namespace {

// Every key starts with "recap.": the game's own keys never do.
constexpr std::string_view kKills = "recap.kills";
constexpr std::string_view kBest = "recap.best";
constexpr std::string_view kMonsterLevel = "recap.monsterLevel";
constexpr std::string_view kHeroLevel = "recap.heroLevel";
constexpr std::string_view kTurns = "recap.turns";
constexpr std::string_view kSlainBy = "recap.slainBy";
constexpr std::string_view kLastBlow = "recap.lastBlow";
constexpr std::string_view kDate = "recap.date";
constexpr std::string_view kRunTurns = "recap.runTurns";

const std::string& textOf(const platform::Node& row, std::string_view field) {
    static const std::string none;
    const auto* label = row.findAs<platform::TextNode>(field);
    return label ? label->text() : none;
}

}  // namespace

RunRecap::RunRecap(const platform::Services& services) : services_(services) {}

RunRecap::~RunRecap() {
    if (DataCenter::instance && listener_ != 0) {
        DataCenter::instance->battleEnded.remove(listener_);
        DataCenter::instance->turnStarted.remove(turnListener_);
    }
}

void RunRecap::start() {
    if (CardPicture) {
        picturePosition_ = CardPicture->position();
        pictureSize_ = CardPicture->size();
    }
    if (DataCenter::instance) {
        listener_ = DataCenter::instance->battleEnded.add([this](bool lost) {
            if (lost) {
                fileDefeat();
            } else {
                showCardRecap(false);
            }
        });
        turnListener_ = DataCenter::instance->turnStarted.add([this] {
            services_.store.setInt(kRunTurns, services_.store.getInt(kRunTurns) + 1);
        });
    }
    if (LastRunTitle) {
        LastRunTitle->setText(instanceOf<LanguageManager>().recapStr7);
    }
    showLastRun();
}

void RunRecap::fileDefeat() {
    Summary s;
    const Player& player = instanceOf<Player>();
    s.kills = player.killCount();
    s.best = player.recordList.empty() ? s.kills : std::max(s.kills, player.recordList.front().killCount);
    s.monsterLevel = instanceOf<Monster>().monsterLevel();
    s.heroLevel = player.playerLevel();
    // A damaged count reads as none rather than a negative number of turns.
    s.turns = std::max(0, services_.store.getInt(kRunTurns));
    s.slainBy = monsterTitle && !monsterTitle->text().empty() ? monsterTitle->text()
                                                              : instanceOf<LanguageManager>().logStr7;
    // The battle ends on the row of the blow that ended it.
    if (logGrid && logGrid->childCount() > 0) {
        const platform::Node& last = *logGrid->child(logGrid->childCount() - 1);
        s.lastBlow = textOf(last, "SkillName");
        if (const std::string& value = textOf(last, "SkillDes"); !value.empty()) {
            s.lastBlow += " " + value;
        }
    }
    s.date = services_.dateTime.format("yyyy/MM/dd HH:mm:ss");

    platform::PreferenceStore& store = services_.store;
    store.setInt(kKills, s.kills);
    store.setInt(kBest, s.best);
    store.setInt(kMonsterLevel, s.monsterLevel);
    store.setInt(kHeroLevel, s.heroLevel);
    store.setInt(kTurns, s.turns);
    store.setString(kSlainBy, s.slainBy);
    store.setString(kLastBlow, s.lastBlow);
    store.setString(kDate, s.date);
    store.deleteKey(kRunTurns);

    if (CardRecapText) {
        CardRecapText->setText(describe(s, false));
    }
    showCardRecap(true);
    showLastRun();
}

void RunRecap::showCardRecap(bool shown) {
    platform::setShown(CardRecap, shown);
    if (CardPicture) {
        CardPicture->setPosition(shown ? kPictureBesideRecap : picturePosition_);
        CardPicture->setSize(shown ? kPictureSizeBesideRecap : pictureSize_);
    }
}

void RunRecap::resumeResultCard(bool lost) {
    const std::optional<Summary> last = lost ? lastRun() : std::nullopt;
    if (last && CardRecapText) {
        CardRecapText->setText(describe(*last, false));
    }
    showCardRecap(last.has_value());
}

void RunRecap::newRun() {
    services_.store.deleteKey(kRunTurns);
}

std::optional<RunRecap::Summary> RunRecap::lastRun() const {
    const platform::PreferenceStore& store = services_.store;
    if (!store.hasKey(kKills)) {
        return std::nullopt;
    }
    Summary s;
    s.kills = store.getInt(kKills);
    s.best = store.getInt(kBest);
    s.monsterLevel = store.getInt(kMonsterLevel, 1);
    s.heroLevel = store.getInt(kHeroLevel, 1);
    s.turns = store.getInt(kTurns);
    s.slainBy = store.getString(kSlainBy);
    s.lastBlow = store.getString(kLastBlow);
    s.date = store.getString(kDate);
    return s;
}

std::string RunRecap::describe(const Summary& s, bool withDate) {
    const LanguageManager& t = instanceOf<LanguageManager>();
    std::string out = withDate && !s.date.empty() ? s.date + "\n" : std::string();
    out += t.recapStr1 + ": " + std::to_string(s.kills) + "\n";
    out += t.recapStr6 + ": " + std::to_string(s.best) + "\n";
    out += t.recapStr2 + ": " + std::to_string(s.monsterLevel) + "\n";
    out += t.recapStr3 + ": " + std::to_string(s.heroLevel) + "\n";
    out += t.recapStr4 + ": " + std::to_string(s.turns) + "\n";
    out += t.recapStr5 + ": " + s.slainBy;
    if (!s.lastBlow.empty()) {
        out += "\n" + t.recapStr8 + ": " + s.lastBlow;
    }
    return out;
}

void RunRecap::showLastRun() {
    const std::optional<Summary> last = lastRun();
    platform::setShown(LastRunPanel, last.has_value());
    if (last && LastRunText) {
        LastRunText->setText(describe(*last, true));
    }
}

}  // namespace deepdeck
