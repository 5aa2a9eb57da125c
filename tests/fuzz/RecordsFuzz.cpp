// The stored kill records: any text either parses into records or is refused with a reason, and
// records the game writes always parse back to themselves, indented or not.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "game/records/DbController.h"

using deepdeck::DbController;
using deepdeck::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto records = DbController::JsonHelper::FromJson(text, &why);
    if (!records) {
        check(!why.empty(), "a refused text comes with a reason");
        return 0;
    }
    for (const bool pretty : {false, true}) {
        const std::string written = DbController::JsonHelper::ToJson(*records, pretty);
        const auto again = DbController::JsonHelper::FromJson(written);
        check(again.has_value(), "the records the game writes parse again");
        check(*again == *records, "the records the game writes parse back to themselves");
        check(DbController::JsonHelper::ToJson(*again, pretty) == written, "writing is stable");
    }
    return 0;
}
