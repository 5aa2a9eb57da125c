#include "backends/sqlite/StoreSql.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace deepdeck::sqlite::storesql {

using storefiles::Verdict;

namespace {

// 'DDck' in the header's application_id field marks a file as ours; user_version is the schema.
constexpr int kApplicationId = 0x4444636B;

constexpr int kSchemaVersion = 1;

// The value column has no declared type, so SQLite keeps the storage class each value was bound
// with: INTEGER for an int, REAL for a float (1.0 included), TEXT for a string ("12" included).
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Codes that say the file could not be reached, as opposed to read and found wrong. These must
// never lead to moving a file aside.
bool isAccessProblem(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
        case SQLITE_PROTOCOL:
        case SQLITE_NOLFS:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

// Runs one statement of constant text, handing each row to onRow. Returns the SQLite code, with the
// message in message when it is not SQLITE_OK.
template <typename OnRow>
int query(sqlite3* db, const char* sql, std::string& message, OnRow&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            onRow(stmt);
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        message = describe(db);
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Turns one stored row into a value; nullopt for a value no build of ours writes.
std::optional<platform::StoredValue> readValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return platform::StoredValue(static_cast<int>(v));
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(stmt, column);
            // Narrowing a finite double beyond float's range is undefined; we never write one.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
                return std::nullopt;
            }
            return platform::StoredValue(static_cast<float>(v));
        }
        case SQLITE_TEXT:
            return platform::StoredValue(columnText(stmt, column));
        default:
            return std::nullopt;
    }
}

// A read that failed: either the file could not be reached, or SQLite found it wrong.
Verdict judge(int rc, std::string& reason) {
    if (isAccessProblem(rc)) {
        return Verdict::failed;
    }
    reason = "it is damaged: " + reason;
    return Verdict::notOurs;
}

}  // namespace

std::string oneLine(std::string text) {
    constexpr std::string_view banner = "*** in database main ***";
    if (text.starts_with(banner)) {
        text.erase(0, banner.size());
    }
    std::string out;
    for (char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!space) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    constexpr std::size_t kMaxLength = 160;
    if (out.size() > kMaxLength) {
        out.resize(kMaxLength);
        out += "...";
    }
    return out;
}

std::string describe(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    // The OS error is only current for a failed file operation; elsewhere it may be stale.
    switch (sqlite3_errcode(db) & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_PERM:
        case SQLITE_READONLY:
            if (const int err = sqlite3_system_errno(db); err != 0) {
                text += std::string(" (") + std::strerror(err) + ")";
            }
            break;
        default:
            break;
    }
    return text;
}

int exec(sqlite3* db, const char* sql, std::string& message) {
    return query(db, sql, message, [](sqlite3_stmt*) {});
}

Verdict examine(sqlite3* db, std::string& reason, headless::MemoryPreferenceStore& into,
                std::vector<std::string>& skipped) {
    int appId = 0;
    int version = 0;
    int objects = 0;
    auto firstInt = [](int& out) { return [&out](sqlite3_stmt* s) { out = sqlite3_column_int(s, 0); }; };
    // On a file that is not a database, the first read of the header is where SQLite says so.
    int rc = query(db, "PRAGMA application_id", reason, firstInt(appId));
    if (rc == SQLITE_OK) {
        rc = query(db, "PRAGMA user_version", reason, firstInt(version));
    }
    if (rc == SQLITE_OK) {
        rc = query(db, "SELECT count(*) FROM sqlite_master", reason, firstInt(objects));
    }
    if (rc != SQLITE_OK) {
        return judge(rc, reason);
    }
    if (appId == 0 && version == 0 && objects == 0) {
        return Verdict::fresh;
    }
    if (appId != kApplicationId) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08" PRIx32, static_cast<std::uint32_t>(appId));
        reason = appId == 0 ? std::string("it is another program's database")
                            : std::string("it belongs to another program, application id ") + id;
        return Verdict::notOurs;
    }
    if (version != kSchemaVersion) {
        reason = "it has schema version " + std::to_string(version) + " and this build reads version " +
                 std::to_string(kSchemaVersion);
        return Verdict::notOurs;
    }
    std::string problem;
    rc = query(db, "PRAGMA quick_check(1)", reason,
               [&problem](sqlite3_stmt* s) { problem = columnText(s, 0); });
    if (rc == SQLITE_OK && problem != "ok") {
        reason = "it is damaged: " + oneLine(problem);
        return Verdict::notOurs;
    }
    if (rc == SQLITE_OK) {
        rc = query(db, "SELECT key, value FROM prefs", reason, [&](sqlite3_stmt* s) {
            std::string key = columnText(s, 0);
            if (auto value = readValue(s, 1)) {
                into.set(key, std::move(*value));
            } else {
                skipped.push_back(std::move(key));
            }
        });
    }
    if (rc != SQLITE_OK) {
        return judge(rc, reason);
    }
    return Verdict::ours;
}

sqlite3* openConnection(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? describe(db) : std::string(sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    return db;
}

bool createSchema(sqlite3* db, std::string& error) {
    const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    // One transaction, so a store killed while being created reopens as fresh, never half made.
    if (exec(db, "BEGIN IMMEDIATE", error) != SQLITE_OK) {
        return false;
    }
    if (exec(db, kCreateSchema, error) == SQLITE_OK &&
        sqlite3_exec(db, stamp.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        exec(db, "COMMIT", error) == SQLITE_OK) {
        return true;
    }
    if (error.empty()) {
        error = describe(db);
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool convertToIncrementalVacuum(sqlite3* db, bool& converted, std::string& error) {
    int mode = -1;
    converted = false;
    if (query(db, "PRAGMA auto_vacuum", error, [&mode](sqlite3_stmt* s) { mode = sqlite3_column_int(s, 0); }) !=
        SQLITE_OK) {
        return false;
    }
    if (mode != 0) {
        return true;
    }
    // Only a VACUUM changes the mode of a file that has tables: it rebuilds the file, once.
    if (exec(db, "PRAGMA auto_vacuum = INCREMENTAL", error) != SQLITE_OK || exec(db, "VACUUM", error) != SQLITE_OK) {
        return false;
    }
    converted = true;
    return true;
}

bool useWal(sqlite3* db, std::string& error) {
    // Before anything is written to a new file (switching to the log writes its header): a store
    // gives the pages of deleted values back (a long recording's chunks), a few at a time while the
    // game idles, instead of keeping them for ever. On a file with tables this changes nothing.
    if (exec(db, "PRAGMA auto_vacuum = INCREMENTAL", error) != SQLITE_OK) {
        return false;
    }
    std::string mode;
    if (query(db, "PRAGMA journal_mode = WAL", error,
              [&mode](sqlite3_stmt* s) { mode = columnText(s, 0); }) != SQLITE_OK) {
        return false;
    }
    if (mode != "wal") {
        error = "cannot use write-ahead logging (journal mode stays " + mode + ")";
        return false;
    }
    return true;
}

int run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC: the text outlives the step that reads it.
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace deepdeck::sqlite::storesql
