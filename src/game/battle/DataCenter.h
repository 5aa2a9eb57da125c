#pragma once

#include "platform/Services.h"

namespace deepdeck {

/// The battle singleton. For now it holds only the new-game reset of the stored run.
class DataCenter {
public:
    static DataCenter* instance;

    explicit DataCenter(const platform::Services& services);
    ~DataCenter();
    DataCenter(const DataCenter&) = delete;
    DataCenter& operator=(const DataCenter&) = delete;

    /// Deletes the run's keys (the hero's 26 and nine of the monster's), so every stat reads its
    /// default. Keeps the kill records, the volumes and the monster's two armor keys: records and
    /// volumes outlive a run. Sets no key.
    void ResetPrefsData();

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
