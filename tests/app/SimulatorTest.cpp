/*
 * Tests the simulator from its options and balance table down to the rows it writes. The
 * simulation tests play small batches from fixed seeds and compare whole outputs or add up the
 * rows; rowsOf turns one batch into a single string so that two of them can be compared at once.
 * The table tests send the built-in table through JSON and back, change it, or break it, and judge
 * the result by the play or by the error text. The option tests call the parser directly, with no
 * process started.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/sim/RunRows.h"
#include "app/sim/SimOptions.h"
#include "app/sim/Simulation.h"
#include "app/sim/TableJson.h"
#include "game/rules/Simulator.h"

namespace deepdeck {
namespace {

using nlohmann::json;

// Joins the CSV and the JSON lines of one batch, so a difference in either format, or in the order
// of the rows, makes two results unequal.
std::string rowsOf(const sim::SimulationPlan& plan, const rules::BalanceTable& table) {
    std::ostringstream csv;
    std::ostringstream jsonl;
    sim::simulate(plan, table, {&csv, &jsonl}, {});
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
    // The first sink is the CSV one; null leaves it out, so only JSON lines are collected.
    const sim::SimulationSummary summary = sim::simulate(
        {.runs = 300, .seed = 3, .jobs = 2, .policy = rules::Policy::watchAds}, rules::builtInTable(), {nullptr, &jsonl}, {});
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
        // A run lost in its very first battle has 0 kills and 1 battle.
        EXPECT_EQ(row["kills"].get<int>() + 1, row["battles"].get<int>());
        int rewards = 0;
        for (const char* kind : {"armor", "gold", "heal", "item", "skill", "mana"}) {
            rewards += row[std::string("rewards_") + kind].get<int>();
        }
        // One reward for each kill. The sum covers the six kinds listed above, so a kind added to
        // the rows must be added to that list too, or the sum falls short.
        EXPECT_EQ(rewards, row["kills"].get<int>());
        // A run watches the offers it reached: one at 10 kills, another at 20.
        EXPECT_EQ(row["ads_watched"].get<int>(), (row["kills"].get<int>() >= 10) + (row["kills"].get<int>() >= 20));
        // A run ends only in the hero's defeat, so each row must say what dealt it.
        EXPECT_NE(row["death_blow"], "none");
    }
    EXPECT_EQ(rows, 300);
    EXPECT_EQ(summary.runs, 300);
    // The mean is worked out again from the rows, which ties the summary to what was written.
    EXPECT_DOUBLE_EQ(summary.meanKills, static_cast<double>(kills) / 300);
    // If no run reached 10 kills, the offer check above would compare 0 with 0 on every row and
    // prove nothing.
    EXPECT_GT(watched, 0);
}

TEST(Simulation, CsvHeaderNamesEveryColumnOfARow) {
    std::string row;
    sim::appendCsv(rules::playRun(5, rules::builtInTable(), rules::Policy::goOn), row);
    const std::string header = sim::csvHeader();
    auto commas = [](const std::string& s) { return std::count(s.begin(), s.end(), ','); };
    // Commas stand for columns here, which holds as long as no field has a comma of its own.
    EXPECT_EQ(commas(header), commas(row));
    EXPECT_TRUE(header.starts_with("seed,kills,hero_level,monster_level,turns,"));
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
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"deepdeck-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The arguments in the table leave out the program name, which is put first here as main
        // would receive it.
        const sim::ParsedSimOptions parsed = sim::parseSimOptions(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(parsed.exitCode) << c.args[0];
        EXPECT_EQ(*parsed.exitCode, 2) << c.args[0];
        EXPECT_NE(parsed.message.find(c.says), std::string::npos) << parsed.message;
        EXPECT_NE(parsed.message.find("deepdeck-sim --help"), std::string::npos);
    }
    const char* good[] = {"deepdeck-sim", "--runs", "10", "--seed", "4", "--jobs", "3", "--policy", "skip-ads"};
    // The 9 is the program name and four pairs of flag and value; it must follow the length of the
    // array above.
    const sim::ParsedSimOptions parsed = sim::parseSimOptions(9, good);
    EXPECT_FALSE(parsed.exitCode) << parsed.message;
    EXPECT_EQ(parsed.options.policy, rules::Policy::skipAds);
    EXPECT_EQ(parsed.options.runs, 10);
}

}  // namespace
}  // namespace deepdeck
