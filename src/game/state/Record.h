#pragma once

#include <string>

namespace deepdeck {

/// A kill record: the run's kill count and the local date and time of the defeat.
struct Record {
    int killCount = 0;
    /// "yyyy/MM/dd HH:mm:ss"; only shown, never parsed.
    std::string recordDate;

    friend bool operator==(const Record&, const Record&) = default;
};

}  // namespace deepdeck
