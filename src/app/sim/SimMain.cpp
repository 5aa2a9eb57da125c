#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/sim/Experiments.h"
#include "app/sim/Figures.h"
#include "app/sim/SimOptions.h"
#include "app/sim/TableJson.h"

int main(int argc, char** argv) {
    deepdeck::sim::ParsedSimOptions parsed = deepdeck::sim::parseSimOptions(argc, argv);
    if (parsed.exitCode) {
        (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
        return *parsed.exitCode;
    }
    const deepdeck::sim::SimOptions& o = parsed.options;
    if (o.explainTable) {
        std::cout << deepdeck::sim::explainTable();
        return 0;
    }
    if (!o.policyNote.empty()) {
        std::cerr << o.policyNote << '\n';
    }
    if (o.compare) {
        return deepdeck::sim::compareTables(o, std::cout, std::cerr, true);
    }
    if (o.sweep) {
        return deepdeck::sim::sweepField(o, std::cout, std::cerr, true);
    }
    std::optional<deepdeck::rules::BalanceTable> table = deepdeck::sim::loadTable(
        o.tablePaths.empty() ? std::nullopt : std::optional(o.tablePaths[0]), o.sets, std::cerr);
    if (!table) {
        return 2;
    }
    if (o.dumpTable) {
        std::cout << deepdeck::sim::tableToJson(*table).dump(2) << '\n';
        return 0;
    }

    return deepdeck::sim::simulateRuns(o, *table, std::cout, std::cerr, true);
}
