#include "app/sim/RunRows.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "game/battle/Monster.h"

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
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        out_.append(buf, end);
    }
    void natural(std::string_view name, unsigned long long value) {
        key(name);
        char buf[24];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
        out_.append(buf, end);
    }
    void real(std::string_view name, double value) {
        key(name);
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%.6g", value);
        out_.append(buf, static_cast<std::size_t>(n));
    }
    void boolean(std::string_view name, bool value) {
        key(name);
        out_ += json_ ? (value ? "true" : "false") : (value ? "1" : "0");
    }
    // Words are the program's own (names, hashes): no comma, quote or backslash to escape.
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

template <typename Sink>
void columns(const rules::RunResult& r, const RowContext& context, Sink& s) {
    using rules::CardKind;
    using rules::RewardKind;
    constexpr std::array<CardKind, rules::kCardKinds> kCards{CardKind::gold, CardKind::mana, CardKind::heal,
                                                             CardKind::scroll, CardKind::monster};
    constexpr std::array<RewardKind, rules::kRewardKinds> kRewards{RewardKind::armor, RewardKind::gold,
                                                                   RewardKind::heal,  RewardKind::item,
                                                                   RewardKind::skill, RewardKind::mana};
    std::string name;
    auto named = [&name](std::string_view prefix, std::string_view kind) -> std::string_view {
        name.assign(prefix).append(kind);
        return name;
    };
    s.natural("seed", r.seed);
    s.word("policy", context.policy);
    s.word("table", context.table);
    s.integer("kills", r.kills);
    s.integer("elite_kills", r.eliteKills);
    s.integer("hero_level", r.heroLevel);
    s.integer("monster_level", r.monsterLevel);
    s.integer("turns", r.turns);
    s.integer("battles", r.battles);
    s.integer("cards", cardsOf(r));
    s.real("minutes", minutesOf(r, context));
    s.integer("death_monster", r.deathMonster);
    const std::string_view monsterName = Monster::englishName(r.deathMonster);
    s.word("death_monster_name", monsterName.empty() ? "?" : monsterName);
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
    s.integer("gold_spent", r.goldSpent);
    s.integer("hero_max_hp", r.heroMaxHp);
    s.integer("hero_max_mp", r.heroMaxMp);
    s.integer("hero_max_armor", r.heroMaxArmor);
    s.integer("hero_dmg", r.heroDmg);
    s.integer("hero_hit_ratio", r.heroHitRatio);
    s.integer("hero_skills", r.heroSkills);
    s.integer("hero_items", r.heroItems);
    s.boolean("stalled", r.stalled);
}

// Writes the column names instead of the values.
class Header {
public:
    explicit Header(std::string& out) : out_(out) {}
    void integer(std::string_view name, long long) { key(name); }
    void natural(std::string_view name, unsigned long long) { key(name); }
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

int cardsOf(const rules::RunResult& run) {
    long long cards = 0;
    for (const int c : run.cards) {
        cards += c;
    }
    return static_cast<int>(cards);
}

double minutesOf(const rules::RunResult& run, const RowContext& context) {
    return (run.turns * context.turnSeconds + cardsOf(run) * context.cardSeconds) / 60.0;
}

std::string csvHeader(const RowContext& context) {
    char pace[96];
    std::snprintf(pace, sizeof pace, "minutes = (turns x %g s + cards x %g s) / 60", context.turnSeconds,
                  context.cardSeconds);
    std::string names;
    Header header(names);
    columns(rules::RunResult{}, context, header);
    return "# deepdeck-sim rows: policy " + std::string(context.policy) + ", table " +
           std::string(context.table) + "; " + pace + "\n" + names + "\n";
}

void appendCsv(const rules::RunResult& run, const RowContext& context, std::string& out) {
    Row row(out, false);
    columns(run, context, row);
    row.end();
}

void appendJsonLine(const rules::RunResult& run, const RowContext& context, std::string& out) {
    Row row(out, true);
    columns(run, context, row);
    row.end();
}

}  // namespace deepdeck::sim
