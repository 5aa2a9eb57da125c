/*
 * Turns the result of a simulated run into a line of CSV or JSON. The template columns() names
 * each column with its value and hands both to a sink: Row writes the values, and Header the names
 * alone. A new column is therefore added in columns() and nowhere else. Both sinks append to a
 * string they do not own, and a Row serves one line, from its construction to end().
 */
#include "app/sim/RunRows.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace deepdeck::sim {

namespace {

// The columns in order, each with how it is written: rows are made by one walk over this list, so the
// CSV header, the CSV rows and the JSON keys cannot disagree.
class Row {
public:
    Row(std::string& out, bool json) : out_(out), json_(json) {}

    void integer(std::string_view name, long long value) {
        key(name);
        char buf[24];
        // The longest value, the lowest long long, takes 20 characters, so the conversion always
        // fits in the buffer.
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        out_.append(buf, end);
    }
    void real(std::string_view name, double value) {
        key(name);
        char buf[32];
        // Six significant digits: 0.123456789 is written as 0.123457. The exponent form keeps even
        // huge values well within 32 characters.
        const int n = std::snprintf(buf, sizeof buf, "%.6g", value);
        out_.append(buf, static_cast<std::size_t>(n));
    }
    void boolean(std::string_view name, bool value) {
        key(name);
        out_ += json_ ? (value ? "true" : "false") : (value ? "1" : "0");
    }
    // The value is copied without any escaping, so it must hold no comma, quote, backslash or line
    // break.
    void word(std::string_view name, std::string_view value) {
        key(name);
        if (json_) {
            out_ += '"';
        }
        out_ += value;
        if (json_) {
            out_ += '"';
        }
    }
    void end() { out_ += json_ ? "}\n" : "\n"; }

private:
    // Writes whatever goes before a value. In JSON that is the brace or comma and the quoted name,
    // as in {"seed":1,"kills":7; in CSV it is just the comma, and the name is dropped.
    void key(std::string_view name) {
        if (json_) {
            out_ += first_ ? "{\"" : ",\"";
            out_ += name;
            out_ += "\":";
        } else if (!first_) {
            out_ += ',';
        }
        first_ = false;
    }

    std::string& out_;
    bool json_;
    bool first_ = true;
};

// A sink needs integer(), real(), boolean() and word(), each taking a name and a value. The order
// of the calls is the order of the columns, so moving one changes the layout of the CSV.
template <typename Sink>
void columns(const rules::RunResult& r, Sink& s) {
    using rules::CardKind;
    using rules::RewardKind;
    // Entry i names the counter at index i of the arrays in RunResult, so both lists must keep the
    // order of those arrays. Too many entries do not compile, but too few do, leaving zero values
    // at the end.
    constexpr std::array<CardKind, rules::kCardKinds> kCards{CardKind::gold, CardKind::mana, CardKind::heal,
                                                             CardKind::scroll, CardKind::monster};
    constexpr std::array<RewardKind, rules::kRewardKinds> kRewards{RewardKind::armor, RewardKind::gold,
                                                                   RewardKind::heal,  RewardKind::item,
                                                                   RewardKind::skill, RewardKind::mana};
    // One buffer serves all the composed names. The view from named() holds only until its next
    // call, which is enough as the sinks use a name at once and keep none.
    std::string name;
    auto named = [&name](std::string_view prefix, std::string_view kind) -> std::string_view {
        name.assign(prefix).append(kind);
        return name;
    };
    s.integer("seed", static_cast<long long>(r.seed));
    s.integer("kills", r.kills);
    s.integer("hero_level", r.heroLevel);
    s.integer("monster_level", r.monsterLevel);
    s.integer("turns", r.turns);
    s.integer("battles", r.battles);
    s.integer("death_monster", r.deathMonster);
    s.integer("death_level", r.deathLevel);
    s.boolean("death_elite", r.deathElite);
    s.word("death_blow", rules::blowName(r.deathBlow));
    s.integer("death_skill", r.deathSkill);
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        s.integer(named("cards_", rules::cardKindName(kCards[i])), r.cards[i]);
    }
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        s.integer(named("draws_", rules::cardKindName(kCards[i])), r.draws[i]);
    }
    for (std::size_t i = 0; i < kCards.size(); ++i) {
        s.real(named("draw_chance_", rules::cardKindName(kCards[i])), r.drawChances[i]);
    }
    for (std::size_t i = 0; i < kRewards.size(); ++i) {
        s.integer(named("rewards_", rules::rewardKindName(kRewards[i])), r.rewards[i]);
    }
    for (std::size_t i = 0; i < kRewards.size(); ++i) {
        s.real(named("reward_chance_", rules::rewardKindName(kRewards[i])), r.rewardChances[i]);
    }
    s.integer("ads_watched", r.adsWatched);
    s.integer("full_charges", r.fullCharges);
    s.boolean("stalled", r.stalled);
}

// Writes the column names instead of the values.
class Header {
public:
    explicit Header(std::string& out) : out_(out) {}
    void integer(std::string_view name, long long) { key(name); }
    void real(std::string_view name, double) { key(name); }
    void boolean(std::string_view name, bool) { key(name); }
    void word(std::string_view name, std::string_view) { key(name); }

private:
    // The comma depends on the output being non-empty, so a Header has to start on an empty
    // string, unlike a Row, which may append to earlier rows.
    void key(std::string_view name) {
        if (!out_.empty()) {
            out_ += ',';
        }
        out_ += name;
    }
    std::string& out_;
};

}  // namespace

std::string csvHeader() {
    std::string out;
    Header header(out);
    // The values are ignored, so a default result is enough to walk the columns.
    columns(rules::RunResult{}, header);
    return out + "\n";
}

void appendCsv(const rules::RunResult& run, std::string& out) {
    Row row(out, false);
    columns(run, row);
    row.end();
}

void appendJsonLine(const rules::RunResult& run, std::string& out) {
    Row row(out, true);
    columns(run, row);
    row.end();
}

}  // namespace deepdeck::sim
