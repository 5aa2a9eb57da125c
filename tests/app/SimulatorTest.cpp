#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/sim/Experiments.h"
#include "app/sim/Figures.h"
#include "app/sim/RunRows.h"
#include "app/sim/SimOptions.h"
#include "app/sim/Simulation.h"
#include "app/sim/TableJson.h"
#include "game/battle/Monster.h"
#include "game/rules/Simulator.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace deepdeck {
namespace {

using nlohmann::json;

std::string rowsOf(const sim::SimulationPlan& plan, const rules::BalanceTable& table) {
    std::ostringstream csv;
    std::ostringstream jsonl;
    sim::simulate(plan, table, {&csv, &jsonl, {}}, {});
    return csv.str() + jsonl.str();
}

TEST(Simulation, OneThreadAndEightWriteTheSameRows) {
    // More runs than one batch (32768), so the threads share out more than one.
    sim::SimulationPlan plan{.runs = 33000, .seed = 7, .jobs = 1, .policy = rules::Policy::watchAds};
    // 33000 runs are one full batch of 32768 and a second one of 232.
    const std::string one = rowsOf(plan, rules::builtInTable());
    plan.jobs = 8;
    EXPECT_EQ(rowsOf(plan, rules::builtInTable()), one);
    // Still eight threads, but 50 runs are enough to tell two seeds apart. Without this check,
    // output that ignored the plan would pass the comparison above.
    plan.runs = 50;
    const std::string few = rowsOf(plan, rules::builtInTable());
    plan.seed = 8;
    EXPECT_NE(rowsOf(plan, rules::builtInTable()), few) << "another seed must play other runs";
}

TEST(Simulation, RowsCarryTheRunAndAddUp) {
    std::ostringstream jsonl;
    const sim::SimulationSummary summary = sim::simulate(
        {.runs = 300, .seed = 3, .jobs = 2, .policy = rules::Policy::watchAds}, rules::builtInTable(), {nullptr, &jsonl, {}}, {});
    std::istringstream lines(jsonl.str());
    std::string line;
    long long rows = 0;
    long long kills = 0;
    int watched = 0;
    while (std::getline(lines, line)) {
        const json row = json::parse(line);
        ++rows;
        kills += row["kills"].get<int>();
        watched += row["ads_watched"].get<int>();
        // Every monster card is a battle, and every battle but the last was won and rewarded.
        EXPECT_EQ(row["cards_monster"], row["battles"]);
        EXPECT_EQ(row["kills"].get<int>() + 1, row["battles"].get<int>());
        int rewards = 0;
        for (const char* kind : {"armor", "gold", "heal", "item", "skill", "mana"}) {
            rewards += row[std::string("rewards_") + kind].get<int>();
        }
        EXPECT_EQ(rewards, row["kills"].get<int>());
        // A run watches the offers it reached: one at 10 kills, another at 20.
        EXPECT_EQ(row["ads_watched"].get<int>(), (row["kills"].get<int>() >= 10) + (row["kills"].get<int>() >= 20));
        EXPECT_NE(row["death_blow"], "none");
    }
    EXPECT_EQ(rows, 300);
    EXPECT_EQ(summary.runs, 300);
    EXPECT_DOUBLE_EQ(summary.meanKills, static_cast<double>(kills) / 300);
    EXPECT_GT(watched, 0);
}

TEST(Simulation, EveryRunPlaysOnTheSeedOfItsIndexAndNoSeedRepeats) {
    // More than one batch of 64 chunks of 512 runs, so a seed made from the place in a chunk or a
    // batch would repeat.
    const sim::SimulationPlan plan{.runs = 33000, .seed = 7, .jobs = 4};
    std::vector<std::uint64_t> seeds;
    sim::SimulationOutputs outputs;
    outputs.each = [&seeds](const rules::RunResult& r) { seeds.push_back(r.seed); };
    sim::simulate(plan, rules::builtInTable(), outputs, {});
    ASSERT_EQ(seeds.size(), 33000u);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        ASSERT_EQ(seeds[i], rules::runSeed(7, i)) << "run " << i;
    }
    EXPECT_EQ(std::set<std::uint64_t>(seeds.begin(), seeds.end()).size(), seeds.size());
    // Neighbouring simulations share no run: seed 8's run i is not seed 7's run i + 1.
    std::set<std::uint64_t> seven;
    std::set<std::uint64_t> eight;
    for (std::uint64_t i = 0; i < 50; ++i) {
        seven.insert(rules::runSeed(7, i));
        eight.insert(rules::runSeed(8, i));
    }
    for (std::uint64_t s : eight) {
        EXPECT_FALSE(seven.contains(s)) << s;
    }
}

TEST(Simulation, RowsNameThePolicyTheTableAndTheMonster) {
    const sim::RowContext context{"watch-ads", "0123456789abcdef", 0.4, 2.0};
    const std::string header = sim::csvHeader(context);
    ASSERT_TRUE(header.starts_with("# deepdeck-sim rows: policy watch-ads, table 0123456789abcdef;")) << header;
    const std::string names = header.substr(header.find('\n') + 1);
    EXPECT_TRUE(names.starts_with("seed,policy,table,kills,elite_kills,")) << names;
    // Half the seeds have the top bit set: written unsigned, as the seed the run played on.
    rules::RunResult run = rules::playRun(rules::runSeed(1, 4), rules::builtInTable(), rules::Policy::watchAds);
    ASSERT_GE(run.seed, 1ULL << 63);
    std::string csv;
    sim::appendCsv(run, context, csv);
    auto commas = [](const std::string& s) { return std::count(s.begin(), s.end(), ','); };
    EXPECT_EQ(commas(names), commas(csv));
    EXPECT_TRUE(csv.starts_with(std::to_string(run.seed) + ",watch-ads,0123456789abcdef,")) << csv;
    std::string line;
    sim::appendJsonLine(run, context, line);
    const json row = json::parse(line);
    EXPECT_EQ(row["seed"].get<std::uint64_t>(), run.seed);
    EXPECT_EQ(row["death_monster_name"], std::string(Monster::englishName(run.deathMonster)));
    EXPECT_FALSE(row["death_monster_name"].get<std::string>().empty());
    EXPECT_EQ(row["cards"].get<int>(), row["cards_gold"].get<int>() + row["cards_mana"].get<int>() +
                                           row["cards_heal"].get<int>() + row["cards_scroll"].get<int>() +
                                           row["cards_monster"].get<int>());
    EXPECT_NEAR(row["minutes"].get<double>(), (run.turns * 0.4 + row["cards"].get<int>() * 2.0) / 60, 1e-4);
    EXPECT_GE(row["hero_max_hp"].get<int>(), 1);
    EXPECT_GE(row["hero_skills"].get<int>(), 2);
}

TEST(Simulation, EliteKillsAndGoldSpentAddUp) {
    long long elites = 0;
    for (std::uint64_t i = 0; i < 300; ++i) {
        const rules::RunResult r = rules::playRun(rules::runSeed(9, i), rules::builtInTable(), rules::Policy::skipAds);
        // Every elite win rewards an item or a skill; gold is spent whole, at least full gold a charge.
        EXPECT_LE(r.eliteKills, r.rewards[3] + r.rewards[4]);
        EXPECT_GE(r.goldSpent, r.fullCharges * rules::builtInTable().hero.maxGold);
        elites += r.eliteKills;
    }
    EXPECT_GT(elites, 0);
}

TEST(Figures, TheSummaryGivesTheIntervalDecilesAndShares) {
    sim::SimulationSummary s;
    // 10 runs: kills 0..9, and 10 more at 20.
    s.runs = 20;
    s.killCounts.assign(21, 0);
    for (int k = 0; k < 10; ++k) {
        s.killCounts[static_cast<std::size_t>(k)] = 1;
    }
    s.killCounts[20] = 10;
    s.maxKills = 20;
    const sim::KillFigures f = sim::killFigures(s);
    EXPECT_DOUBLE_EQ(f.mean, (45.0 + 200.0) / 20);
    EXPECT_LT(f.meanInterval.low, f.mean);
    EXPECT_GT(f.meanInterval.high, f.mean);
    // Standard deviation of the 20 values, over sqrt(20), times 1.96.
    double squares = 0;
    for (int k = 0; k < 10; ++k) {
        squares += (k - f.mean) * (k - f.mean);
    }
    squares += 10 * (20 - f.mean) * (20 - f.mean);
    EXPECT_NEAR(f.meanInterval.high - f.mean, 1.959964 * std::sqrt(squares / 19 / 20), 1e-9);
    EXPECT_EQ(f.median, 9);
    EXPECT_EQ(f.deciles, (std::array<int, 9>{1, 3, 5, 7, 9, 20, 20, 20, 20}));
    EXPECT_DOUBLE_EQ(f.reached10, 0.5);
    EXPECT_DOUBLE_EQ(f.reached20, 0.5);
}

TEST(BalanceTableJson, TheDumpedTablePlaysExactlyAsTheBuiltInOne) {
    std::string error;
    // The table goes through text and a second parse, not just through a json object, so that what
    // is lost in printing a number would count as well.
    const std::optional<rules::BalanceTable> read =
        sim::tableFromJson(json::parse(sim::tableToJson(rules::builtInTable()).dump()), error);
    ASSERT_TRUE(read) << error;
    const sim::SimulationPlan plan{.runs = 1000, .seed = 11, .jobs = 4, .policy = rules::Policy::watchAds};
    // Equality is judged by 1000 runs of play rather than field by field.
    EXPECT_EQ(rowsOf(plan, *read), rowsOf(plan, rules::builtInTable()));
}

TEST(BalanceTableJson, AChangedNumberChangesThePlay) {
    json j = sim::tableToJson(rules::builtInTable());
    j["monster"]["monsterHitRatio"] = 20;
    std::string error;
    const std::optional<rules::BalanceTable> harder = sim::tableFromJson(j, error);
    ASSERT_TRUE(harder) << error;
    const sim::SimulationPlan plan{.runs = 500, .seed = 11, .jobs = 4};
    const double easy = sim::simulate(plan, rules::builtInTable(), {}, {}).meanKills;
    // Both batches use the same plan and seed. Asking for less than half the mean keeps the check
    // clear of chance: if the built-in table gave 12 kills, the changed one would have to stay
    // below 6.
    EXPECT_LT(sim::simulate(plan, *harder, {}, {}).meanKills, easy / 2);
}

TEST(BalanceTableJson, EveryFieldOutsideItsRangeIsRefusedNamingIt) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"hero": {"playerMaxHp": 0}})", "hero.playerMaxHp: 0 is outside 1..999"},
        {R"({"hero": {"playerMaxHp": -5}})", "hero.playerMaxHp: -5 is outside 1..999"},
        {R"({"hero": {"playerMaxHp": 4294967302}})", "hero.playerMaxHp: 4294967302 is outside"},
        // Above 63 bits the number parses as unsigned; read as signed it would be -1.
        {R"({"hero": {"gold": 18446744073709551615}})", "hero.gold: 18446744073709551615 is outside"},
        {R"({"hero": {"playerMaxMp": 1000}})", "hero.playerMaxMp: 1000 is outside 0..999"},
        {R"({"hero": {"playerDmg": 0}})", "hero.playerDmg: 0 is outside"},
        {R"({"hero": {"hitRatio": 37}})", "hero.hitRatio: 37 is outside 0..36"},
        {R"({"hero": {"playerLevel": 0}})", "hero.playerLevel: 0 is outside"},
        {R"({"hero": {"gold": 7}})", "hero.gold: 7 is above hero.maxGold (6)"},
        {R"({"hero": {"playerDmg": 2}})", "hero.playerDmg: 2 is above hero.playerMaxDmg (1)"},
        {R"({"hero": {"hitRatio": 31}})", "hero.hitRatio: 31 is above hero.maxHitRatio (30)"},
        {R"({"hero": {"skills": [0]}})", "hero.skills[0]: 0 is outside"},
        {R"({"monster": {"monsterHitRatio": 0}})", "monster.monsterHitRatio: 0 is outside 1..36"},
        {R"({"monster": {"monsterMaxHp": 0}})", "monster.monsterMaxHp: 0 is outside"},
        {R"({"monster": {"monsterArmor": 4}})", "monster.monsterArmor: 4 is above monster.monsterMaxArmor (3)"},
        {R"({"monster": {"monsterDmg": -1}})", "monster.monsterDmg: -1 is outside"},
        {R"({"progression": {"heroLevelEvery": 0}})", "progression.heroLevelEvery: 0 is outside"},
        {R"({"progression": {"monsterLevelEvery": 0}})", "progression.monsterLevelEvery: 0 is outside"},
        {R"({"progression": {"monsterMpEvery": 0}})", "progression.monsterMpEvery: 0 is outside"},
        {R"({"progression": {"heroHitStep": -2}})", "progression.heroHitStep: -2 is outside"},
        {R"({"progression": {"monsterSkills": [{"level": 0, "skills": [11]}]}})",
         "progression.monsterSkills[0].level: 0 is outside"},
        {R"({"progression": {"skillLevelUpLevel": 0}})", "progression.skillLevelUpLevel: 0 is outside"},
        {R"({"skills": [{"skillId": 1, "skillValue": -3}]})", "skills[0].skillValue: -3 is outside"},
        {R"({"skills": [{"skillId": 1, "skillPercent": 40}]})", "skills[0].skillPercent: 40 is outside 0..36"},
        {R"({"skills": [{"skillId": 1, "skillClass": 0}]})", "skills[0].skillClass: 0 is outside"},
        {R"({"items": [{"itemId": -1}]})", "items[0].itemId: -1 is outside"},
        {R"({"items": [{"itemId": 1, "itemValue": 10000}]})", "items[0].itemValue: 10000 is outside"},
        {R"({"monsters": [{"monsterId": 1, "Hp": 0}]})", "monsters[0].Hp: 0 is outside"},
        {R"({"monsters": [{"monsterId": 1, "Dmg": -1}]})", "monsters[0].Dmg: -1 is outside"},
        {R"({"events": [{"threshold": 99}, {}, {}, {}, {}, {}]})", "events[0].threshold: 99 is outside"},
        {R"({"events": [{}, {"perLevel": 7}, {}, {}, {}, {}]})", "events[1].perLevel: 7 is outside"},
        {R"({"eventHeal": {"min": -1, "max": 3}})", "eventHeal.min: -1 is outside"},
        {R"({"rewardArmor": {"min": 1, "max": 1001}})", "rewardArmor.max: 1001 is outside"},
        {R"({"eventGold": 1000})", "eventGold: 1000 is outside"},
        {R"({"rewardGold": -1})", "rewardGold: -1 is outside"},
        {R"({"itemRewardFrom": -1})", "itemRewardFrom: -1 is outside"},
        {R"({"adOffers": [{"kills": 0, "item": 8}]})", "adOffers[0].kills: 0 is outside"},
        {R"({"hero": {"maxGold": 1.5}})", "hero.maxGold: expected an integer, found number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::tableFromJson(json::parse(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  said: " << error;
    }
    // The bounds themselves are playable.
    std::string error;
    EXPECT_TRUE(sim::tableFromJson(json::parse(R"({"hero": {"playerMaxHp": 999, "hitRatio": 0},
        "monster": {"monsterHitRatio": 30}, "progression": {"heroLevelEvery": 1}})"), error))
        << error;
}

TEST(BalanceTableJson, ASyntaxErrorNamesItsLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"{\n  \"hero\": {\"playerMaxHp\": 8,}\n}\n", "line 2, column 29"},
        {"{\"hero\": {\"gold\": 1}", "line 1, column 21"},
        {"", "line 1, column 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(sim::parseTable(c.text, error)) << c.text;
        EXPECT_NE(error.find(std::string("not valid JSON at ") + c.where), std::string::npos) << error;
    }
}

TEST(BalanceTableJson, TableFilesAreRegularAndSmall) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("deepdeck-table-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_FALSE(sim::readTableFile(dir.string(), error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    std::ofstream(dir / "big.json") << std::string(2 << 20, ' ');
    EXPECT_FALSE(sim::readTableFile((dir / "big.json").string(), error));
    EXPECT_NE(error.find("a table is at most"), std::string::npos) << error;
    std::ofstream(dir / "ok.json") << R"({"hero": {"playerMaxHp": 8}})";
    const std::optional<rules::BalanceTable> ok = sim::readTableFile((dir / "ok.json").string(), error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->hero.playerMaxHp, 8);
    std::filesystem::remove_all(dir);
}

TEST(BalanceTableJson, ExplainTableDescribesEveryDumpedField) {
    const std::string explained = sim::explainTable();
    std::vector<std::string> missing;
    // Every leaf path of the dump, with list indices written [], must have its line.
    std::function<void(const nlohmann::ordered_json&, const std::string&)> walk = [&](const nlohmann::ordered_json& j,
                                                                                     const std::string& path) {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                walk(value, path.empty() ? key : path + "." + key);
            }
        } else if (j.is_array() && !j.empty() && (j[0].is_object() || j[0].is_array())) {
            walk(j[0], path + "[]");
        } else {
            // rewards[6][6] and eliteRewards[6] are described as a whole
            const std::string name = path.ends_with("[]") ? path.substr(0, path.find('[')) : path;
            // eventHeal, rewardArmor, ... are described with eventMana's min and max
            const bool amount = name.ends_with(".min") || name.ends_with(".max");
            if (!amount && explained.find(name) == std::string::npos) {
                missing.push_back(name);
            }
        }
    };
    walk(sim::tableToJson(rules::builtInTable()), "");
    EXPECT_TRUE(missing.empty()) << "not explained: " << testing::PrintToString(missing);
    EXPECT_NE(explained.find("skills[].skillPercent  integer 0..36 (36ths): never read by the rules"), std::string::npos);
    EXPECT_NE(explained.find("monsters[].Hp  integer 1..999 (hit points): never read by the rules"), std::string::npos);
    EXPECT_NE(explained.find("max is excluded"), std::string::npos);
}

TEST(BalanceTableJson, ChangingAFieldTheRulesNeverReadWarns) {
    EXPECT_TRUE(sim::unreadChanges(rules::builtInTable()).empty());
    rules::BalanceTable t = rules::builtInTable();
    t.monsters[2].Hp = 9;
    t.skills[0].skillPercent = 30;
    const std::vector<std::string> warnings = sim::unreadChanges(t);
    ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
    EXPECT_TRUE(warnings[0].starts_with("monsters[2].Hp is 9 (the game's 6), but the rules never read it")) << warnings[0];
    EXPECT_TRUE(warnings[1].starts_with("skills[0].skillPercent is 30")) << warnings[1];
    // And indeed the runs do not change.
    for (std::uint64_t i = 0; i < 200; ++i) {
        const rules::RunResult mine = rules::playRun(rules::runSeed(2, i), t, rules::Policy::skipAds);
        const rules::RunResult game = rules::playRun(rules::runSeed(2, i), rules::builtInTable(), rules::Policy::skipAds);
        ASSERT_EQ(mine.kills, game.kills) << i;
        ASSERT_EQ(mine.turns, game.turns) << i;
    }
}

TEST(BalanceTableJson, SetWritesAFieldByItsPath) {
    std::string error;
    const std::optional<rules::BalanceTable> t = sim::setFields(
        rules::builtInTable(),
        {"hero.playerMaxHp=8", "skills[0].skillValue=3", "events[3].high=mana", "monster.skills=[1,2]"}, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->hero.playerMaxHp, 8);
    EXPECT_EQ(t->skills[0].skillValue, 3);
    EXPECT_EQ(t->events[3].high, rules::CardKind::mana);
    EXPECT_EQ(t->monster.skills, (std::vector<int>{1, 2}));
    struct Case {
        const char* set;
        const char* error;
    };
    const Case cases[] = {
        {"hero.playerMaxHP=8", "--set hero.playerMaxHP: no field playerMaxHP in hero"},
        {"skills[99].skillValue=3", "--set skills[99].skillValue: skills has no entry 99 (it has 15)"},
        {"hero.playerMaxHp", "expected PATH=VALUE"},
        {"hero.playerMaxHp=0", "--set: hero.playerMaxHp: 0 is outside 1..999"},
        {"events[0].low=poke", "\"poke\" is not one of gold, mana"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(sim::setFields(rules::builtInTable(), {c.set}, error)) << c.set;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.set << "\n  said: " << error;
    }
}

// A temporary folder with the game's table and one with 8 starting hit points.
struct TwoTables {
    TwoTables() {
        std::filesystem::create_directories(dir);
        std::ofstream(a) << sim::tableToJson(rules::builtInTable()).dump(2);
        json b8 = sim::tableToJson(rules::builtInTable());
        b8["hero"]["playerMaxHp"] = 8;
        std::ofstream(b) << b8.dump(2);
    }
    ~TwoTables() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("deepdeck-compare-" + std::to_string(::getpid()));
    std::string a = (dir / "a.json").string();
    std::string b = (dir / "b.json").string();
};

sim::SimOptions optionsOf(std::vector<const char*> args) {
    args.insert(args.begin(), "deepdeck-sim");
    sim::ParsedSimOptions parsed = sim::parseSimOptions(static_cast<int>(args.size()), args.data());
    EXPECT_FALSE(parsed.exitCode) << parsed.message;
    return parsed.options;
}

// The output without its timing lines.
std::string withoutTimes(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.find(" runs/s") == std::string::npos) {
            out += line + "\n";
        }
    }
    return out;
}

TEST(Compare, TwoTablesOnTheSameSeedsGiveEachFigureTheDifferenceAndItsInterval) {
    TwoTables files;
    const sim::SimOptions o = optionsOf({"compare", files.a.c_str(), files.b.c_str(), "--runs", "400", "--seed", "3", "--jobs", "2"});
    ASSERT_TRUE(o.compare);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sim::compareTables(o, out, err, false), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::string text = withoutTimes(out.str());
    // Deterministic: the same seeds, the same bootstrap.
    std::ostringstream again;
    ASSERT_EQ(sim::compareTables(o, again, err, false), 0);
    EXPECT_EQ(withoutTimes(again.str()), text);
    for (const char* figure : {"kills: mean", "kills: median", "kills: 10 % point", "kills: 90 % point",
                               "reached 10 kills (share)", "reached 20 kills (share)", "reached 30 kills (share)",
                               "died to a level-2 monster (share)", "ads watched", "full charges", "turns", "cards"}) {
        EXPECT_NE(text.find(std::string("\n") + figure + " "), std::string::npos) << figure << "\n" << text;
    }
    // --table twice is the same comparison.
    std::ostringstream twice;
    ASSERT_EQ(sim::compareTables(optionsOf({"--table", files.a.c_str(), "--table", files.b.c_str(), "--runs", "400",
                                            "--seed", "3", "--jobs", "2"}),
                                 twice, err, false),
              0);
    EXPECT_EQ(withoutTimes(twice.str()), text);

    // The figures themselves: more hit points, more kills, the interval above 0; a table against
    // itself differs by exactly 0.
    std::vector<sim::RunFigures> base;
    std::vector<sim::RunFigures> more;
    std::string error;
    const rules::BalanceTable eight = *sim::setFields(rules::builtInTable(), {"hero.playerMaxHp=8"}, error);
    for (std::uint64_t i = 0; i < 400; ++i) {
        base.push_back(sim::figuresOf(rules::playRun(rules::runSeed(3, i), rules::builtInTable(), rules::Policy::skipAds)));
        more.push_back(sim::figuresOf(rules::playRun(rules::runSeed(3, i), eight, rules::Policy::skipAds)));
    }
    const std::vector<sim::ComparedFigure> figures = sim::compareRuns(base, more);
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(figures[0].name, "kills: mean");
    EXPECT_GT(figures[0].interval.low, 0);
    EXPECT_LT(figures[0].interval.low, figures[0].difference);
    EXPECT_GT(figures[0].interval.high, figures[0].difference);
    EXPECT_DOUBLE_EQ(figures[0].difference, figures[0].b - figures[0].a);
    for (const sim::ComparedFigure& f : sim::compareRuns(base, base)) {
        EXPECT_EQ(f.difference, 0) << f.name;
        EXPECT_EQ(f.interval.low, 0) << f.name;
        EXPECT_EQ(f.interval.high, 0) << f.name;
    }
}

TEST(Sweep, OneRowPerValueAndMoreHitPointsKillMore) {
    const sim::SimOptions o =
        optionsOf({"--sweep", "hero.playerMaxHp=4..8", "--runs", "300", "--seed", "5", "--jobs", "2"});
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(sim::sweepField(o, out, err, false), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "deepdeck-sim: sweep of hero.playerMaxHp, 300 runs a value (policy skip-ads, seed 5)");
    std::getline(lines, line);  // the column names
    std::vector<double> means;
    for (int value = 4; std::getline(lines, line); ++value) {
        std::istringstream cells(line);
        int v = 0;
        double mean = 0;
        cells >> v >> mean;
        EXPECT_EQ(v, value);
        means.push_back(mean);
    }
    ASSERT_EQ(means.size(), 5u);
    EXPECT_TRUE(std::is_sorted(means.begin(), means.end())) << out.str();
    // The row of 6 is the game's own table: its mean is the plain simulation's.
    const sim::SimulationSummary six =
        sim::simulate({.runs = 300, .seed = 5, .jobs = 2}, rules::builtInTable(), {}, {});
    EXPECT_NEAR(means[2], six.meanKills, 0.005);
    std::ostringstream again;
    ASSERT_EQ(sim::sweepField(o, again, err, false), 0);
    EXPECT_EQ(again.str(), out.str());

    // A bad value is refused before anything plays.
    std::ostringstream none;
    std::ostringstream why;
    EXPECT_EQ(sim::sweepField(optionsOf({"--sweep", "hero.playerMaxHp=0..3", "--runs", "10"}), none, why, false), 2);
    EXPECT_EQ(none.str(), "");
    EXPECT_NE(why.str().find("hero.playerMaxHp: 0 is outside 1..999"), std::string::npos) << why.str();
}

TEST(Sweep, ValuesAreARangeOrAList) {
    std::string error;
    const std::optional<sim::Sweep> range = sim::parseSweep("hero.gold=2..4", error);
    ASSERT_TRUE(range) << error;
    EXPECT_EQ(range->path, "hero.gold");
    EXPECT_EQ(range->values, (std::vector<std::string>{"2", "3", "4"}));
    const std::optional<sim::Sweep> list = sim::parseSweep("events[3].high=mana,monster", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->values, (std::vector<std::string>{"mana", "monster"}));
    for (const char* bad : {"hero.gold", "=1..3", "hero.gold=", "hero.gold=4..2", "hero.gold=1..x", "hero.gold=1,,2",
                            "hero.gold=0..5000"}) {
        EXPECT_FALSE(sim::parseSweep(bad, error)) << bad;
        EXPECT_NE(error.find("--sweep"), std::string::npos) << error;
    }
}

TEST(BalanceTableJson, ABadTableIsRefusedNamingTheField) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"skills": [{"skillId": 1, "skillType": "poke"}]})",
         "skills[0].skillType: \"poke\" is not one of attack, heal"},
        {R"({"skills": [{"skillId": 1, "skillValue": "two"}]})", "skills[0].skillValue: expected an integer, found string"},
        {R"({"hero": {"playerMaxHp": 6, "playrLevel": 2}})", "hero.playrLevel: no such field"},
        {R"({"monsters": []})", "monsters: the table needs at least one monster"},
        {R"({"events": [{}, {}, {}]})", "events: expected a list of 6 rows"},
        {R"({"rewards": [["armor","armor","armor","armor","armor","armor"],[],[],[],[],[]]})", "rewards[1]: expected 6 rewards"},
        {R"({"eventMana": {"min": 5, "max": 5}})", "eventMana: min must be below max"},
        {R"({"hero": {"skills": [99]}})", "hero.skills[0]: skill 99 is not in skills"},
        {R"({"adOffers": [{"kills": 10, "item": 42}]})", "adOffers[0].item: item 42 is not in items"},
        {R"({"skills": [{"skillId": 1}, {"skillId": 1}]})", "skills[1].skillId: id 1 is listed twice"},
        {R"([1, 2])", "expected an object"},
        {R"({"events": [{"low": "gold", "high": "gold"}, {"low": "gold", "high": "gold"}, {"low": "gold", "high": "gold"},
                        {"low": "scroll", "high": "scroll"}, {"low": "gold", "high": "gold"}, {"low": "mana", "high": "mana"}]})",
         "events: no draw turns into a monster at hero level 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each text is well-formed JSON, so the parse succeeds and the refusal comes from
        // tableFromJson.
        EXPECT_FALSE(sim::tableFromJson(json::parse(c.json), error)) << c.json;
        // The expected text has to appear somewhere in the message; words around it are free to
        // change.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  said: " << error;
    }
}

TEST(SimOptions, BadFlagsEndWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--runs", "0"}, "--runs"},
        {{"--runs", "many"}, "--runs"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--policy", "greedy"}, "greedy"},
        {{"--table", "/no/such/table.json"}, "/no/such/table.json"},
        {{"--bogus"}, "--bogus"},
        {{"compare", "/no/such/a.json", "/no/such/b.json"}, "/no/such/a.json"},
        {{"--sweep", "hero.gold"}, "--sweep"},
        {{"--sweep-csv", "x.csv"}, "--sweep-csv needs --sweep"},
        {{"--sweep", "hero.gold=1..3", "--csv", "x.csv"}, "leave them out of a compare or a sweep"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"deepdeck-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const sim::ParsedSimOptions parsed = sim::parseSimOptions(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(parsed.exitCode) << c.args[0];
        EXPECT_EQ(*parsed.exitCode, 2) << c.args[0];
        EXPECT_NE(parsed.message.find(c.says), std::string::npos) << parsed.message;
        EXPECT_NE(parsed.message.find("deepdeck-sim --help"), std::string::npos);
    }
    const char* good[] = {"deepdeck-sim", "--runs", "10", "--seed", "4", "--jobs", "3", "--policy", "skip-ads"};
    const sim::ParsedSimOptions parsed = sim::parseSimOptions(9, good);
    EXPECT_FALSE(parsed.exitCode) << parsed.message;
    EXPECT_EQ(parsed.options.policy, rules::Policy::skipAds);
    EXPECT_EQ(parsed.options.runs, 10);
    EXPECT_EQ(parsed.options.policyNote, "");
}

TEST(SimOptions, TheOldPolicyNamesAreSkipAdsAndSaySo) {
    for (const char* old : {"go-on", "full-charge"}) {
        const char* argv[] = {"deepdeck-sim", "--policy", old};
        const sim::ParsedSimOptions parsed = sim::parseSimOptions(3, argv);
        ASSERT_FALSE(parsed.exitCode) << parsed.message;
        EXPECT_EQ(parsed.options.policy, rules::Policy::skipAds);
        EXPECT_NE(parsed.options.policyNote.find(std::string("--policy ") + old + " is an old name of skip-ads"),
                  std::string::npos)
            << parsed.options.policyNote;
    }
}


// The rows go where the flags say, whole or not at all, like every file the game writes.
namespace outputs {

namespace fs = std::filesystem;

// Runs deepdeck-sim on args as its main() does: the plain runs, or the sweep with --sweep.
int runSim(std::vector<const char*> args, std::string& err) {
    const sim::SimOptions o = optionsOf(std::move(args));
    std::ostringstream out;
    std::ostringstream said;
    const int status = o.sweep ? sim::sweepField(o, out, said, false)
                               : sim::simulateRuns(o, rules::builtInTable(), out, said, false);
    err = said.str();
    return status;
}

std::vector<std::string> temporariesIn(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Each output flag on each odd thing at its path: refused with status 1, naming the path and what
// stands there, which stays as it was (a link is not written through); no temporary is left.
TEST(SimOutputs, AnOddThingAtARowFileIsLeftAsItWas) {
    struct Flag {
        std::vector<const char*> args;  // the flag comes last, its path after it
    };
    const std::vector<Flag> flags = {
        {{"--runs", "20", "--csv"}}, {{"--runs", "20", "--jsonl"}},
        {{"--runs", "20", "--sweep", "hero.playerMaxHp=5..6", "--sweep-csv"}}};
    struct Odd {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& outside)> make;
        const char* kind;
    };
    const std::vector<Odd> odds = {
        {"a link to a file outside",
         [](const fs::path& at, const fs::path& outside) {
             test::writeBytes(outside / "target.txt", "someone else's\n");
             fs::create_symlink(outside / "target.txt", at);
         },
         "a symbolic link"},
        {"a dangling link", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "new", at); },
         "a symbolic link"},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "a FIFO"},
        {"a directory", [](const fs::path& at, const fs::path&) { fs::create_directories(at / "kept"); },
         "a directory"},
    };
    for (const Flag& flag : flags) {
        for (const Odd& odd : odds) {
            SCOPED_TRACE(std::string(flag.args.back()) + " on " + odd.name);
            test::TempDir dir("sim-out");
            const fs::path outside = dir.path / "outside";
            fs::create_directories(outside);
            const fs::path at = dir.path / "rows";
            odd.make(at, outside);
            const auto before = test::snapshot(dir.path);
            std::vector<const char*> args = flag.args;
            const std::string path = at.string();
            args.push_back(path.c_str());
            std::string err;
            EXPECT_EQ(runSim(args, err), 1);
            EXPECT_NE(err.find("cannot write " + path + " (it is " + odd.kind), std::string::npos) << err;
            EXPECT_EQ(test::snapshot(dir.path), before);
        }
    }
}

// In a child: 300 runs to csv, where writes past 16 KB fail as on a full disk (EFBIG; the signal
// that would end the child is ignored). Ends with the run's status, its errors on standard error.
[[noreturn]] void runOnAFullDisk(const std::string& csv) {
    const rlimit limit{16 << 10, 16 << 10};
    ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    const int status = runSim({"--runs", "300", "--jobs", "1", "--csv", csv.c_str()}, why);
    std::fprintf(stderr, "%s", why.c_str());
    std::_Exit(status);
}

// A run that fails leaves no half file: not when the second file cannot be started after the first
// was, not when the disk takes no more (a file-size limit, in a child), and a file from before stays
// whole until a run replaces it whole.
TEST(SimOutputs, AFailedRunLeavesNoHalfFile) {
    test::TempDir dir("sim-out");
    const std::string csv = (dir.path / "runs.csv").string();
    const std::string jsonl = (dir.path / "runs.jsonl").string();
    std::string err;
    fs::create_directories(jsonl);
    EXPECT_EQ(runSim({"--runs", "20", "--csv", csv.c_str(), "--jsonl", jsonl.c_str()}, err), 1);
    EXPECT_FALSE(fs::exists(csv)) << "the CSV was written by a run that did not happen";
    fs::remove(jsonl);

    test::writeBytes(csv, "the rows of an earlier run\n");
    EXPECT_EXIT(runOnAFullDisk(csv), testing::ExitedWithCode(1),
                "writing " + csv + " failed \\(File too large\\); it was not written");
    EXPECT_EQ(test::readBytes(csv), "the rows of an earlier run\n");
    EXPECT_EQ(temporariesIn(dir.path), std::vector<std::string>{});

    ASSERT_EQ(runSim({"--runs", "300", "--jobs", "1", "--csv", csv.c_str()}, err), 0) << err;
    const std::string rows = test::readBytes(csv);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 302) << "a comment line, the header, a row a run";
    EXPECT_EQ(temporariesIn(dir.path), std::vector<std::string>{});
}

}  // namespace outputs

}  // namespace
}  // namespace deepdeck
