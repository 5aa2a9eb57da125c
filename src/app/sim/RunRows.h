#pragma once

#include <string>

#include "game/rules/Simulator.h"

namespace deepdeck::sim {

/// The CSV header line (with its newline) of the rows below.
std::string csvHeader();
/// One run as a CSV row, and as a JSON object on one line; both end with a newline. Appended to `out`.
void appendCsv(const rules::RunResult& run, std::string& out);
void appendJsonLine(const rules::RunResult& run, std::string& out);

}  // namespace deepdeck::sim
