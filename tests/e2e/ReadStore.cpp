// Reads one key of a game's store file straight from SQLite, while the game may still hold it open:
// what a frame has committed, as another process sees it. For tests that must know a frame has
// passed without asking the game.
//
// usage: read_store STORE KEY
// Prints the value and exits 0; exits 1 without output when the key is missing; exits 2 with a reason
// on standard error when the file cannot be read (not there yet, not a store, locked).

#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: read_store STORE KEY\n");
        return 2;
    }
    sqlite3* db = nullptr;
    // Read-write without create: a missing file is an error, and the game's WAL index can be used.
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "read_store: cannot open %s: %s\n", argv[1],
                     db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 2;
    }
    // The game's commit holds the write lock for a moment; a reader is only kept out while it recovers.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "read_store: %s is not a store: %s\n", argv[1], sqlite3_errmsg(db));
        sqlite3_close(db);
        return 2;
    }
    sqlite3_bind_text(stmt, 1, argv[2], -1, SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    int status = 1;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        std::printf("%s\n", text ? reinterpret_cast<const char*>(text) : "");
        status = 0;
    } else if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "read_store: cannot read %s: %s\n", argv[1], sqlite3_errmsg(db));
        status = 2;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return status;
}
