#pragma once

#include <string>
#include <string_view>

#include "game/rules/Simulator.h"

namespace deepdeck::sim {

/// What every row of a simulation repeats, and how its minutes of play are counted.
struct RowContext {
    std::string_view policy = "skip-ads";
    /// The table's hash (sim::tableHash).
    std::string_view table;
    /// Seconds a battle turn takes (the game's pause between turns at battle speed 1).
    double turnSeconds = 0.4;
    /// Seconds a player spends on a card: the deal, a look, a swipe.
    double cardSeconds = 2.0;
};

/// A run's length in minutes of play: its turns at the battle's pace plus its cards.
double minutesOf(const rules::RunResult& run, const RowContext& context);
/// Cards shown in the run, of every kind.
int cardsOf(const rules::RunResult& run);

/// The CSV header: a comment line naming the policy, the table and the pace, then the column
/// names; each line ends with a newline.
std::string csvHeader(const RowContext& context);
/// One run as a CSV row, and as a JSON object on one line; both end with a newline. Appended to `out`.
void appendCsv(const rules::RunResult& run, const RowContext& context, std::string& out);
void appendJsonLine(const rules::RunResult& run, const RowContext& context, std::string& out);

}  // namespace deepdeck::sim
