// A process for SqlitePreferenceStoreTest to kill.
//
//   StoreCrashChild frames <path>       writes frames as fast as it can until killed
//   StoreCrashChild uncommitted <path>  commits one frame, writes another without committing, dies
//
// In frames mode, frame n sets a, b, c, d = n, f = n (a float) and s = "n", and reports on standard
// output 8-byte records, {n, 0} before commitFrame() and {n, 1} once it has returned with the frame in
// the file, so the parent can tell whether its kill fell inside a commit. A frame whose commit waited
// out a checkpoint reports no {n, 1}: its values go to the file with the next frame's. The first frame
// follows the stored a.

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "backends/sqlite/SqlitePreferenceStore.h"
#include "platform/Log.h"

using deepdeck::platform::Log;
using deepdeck::sqlite::SqlitePreferenceStore;

namespace {

void report(std::uint32_t frame, std::uint32_t phase) {
    const std::uint32_t record[2] = {frame, phase};
    // One write of less than PIPE_BUF bytes: a kill never splits a record.
    if (::write(STDOUT_FILENO, record, sizeof record) != static_cast<ssize_t>(sizeof record)) {
        std::_Exit(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: StoreCrashChild frames|uncommitted <path>\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    Log log;
    std::string error;
    auto store = SqlitePreferenceStore::open(argv[2], log, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (mode == "uncommitted") {
        store->setInt("kept", 1);
        store->setString("doomed", "still here");
        // save(), not commitFrame(): the frame must be in the file before the kill, checkpoint or not.
        if (store->save()) {
            return 3;
        }
        store->setInt("kept", 2);
        store->deleteKey("doomed");
        store->setInt("never", 1);
        std::raise(SIGKILL);
    }
    if (mode != "frames") {
        return 2;
    }
    for (int n = store->getInt("a") + 1;; ++n) {
        for (const char* key : {"a", "b", "c", "d"}) {
            store->setInt(key, n);
        }
        store->setFloat("f", static_cast<float>(n));
        store->setString("s", std::to_string(n));
        report(static_cast<std::uint32_t>(n), 0);
        store->commitFrame();
        if (store->pendingChanges() == 0) {
            report(static_cast<std::uint32_t>(n), 1);
        }
    }
}
