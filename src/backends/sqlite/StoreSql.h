#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/MemoryPreferenceStore.h"
#include "backends/sqlite/StoreFiles.h"

namespace deepdeck::sqlite {

/// The store's SQL, for SqlitePreferenceStore only: the schema and its stamp, what a file at the
/// path holds, the connection's settings, and SQLite's messages made readable. What is done to the
/// files around the database lives in StoreFiles.h.
namespace storesql {

/// SQLite's last message on db, with the OS error when a file operation failed.
std::string describe(sqlite3* db);
/// One line of at most 160 characters, for the log.
std::string oneLine(std::string text);
/// Runs a statement of constant text, ignoring its rows; the message in message on failure.
int exec(sqlite3* db, const char* sql, std::string& message);

/// Decides whether db holds one of our stores (the header's application id and schema version,
/// a quick check) and, when it does, loads its values into into. Only reads. skipped: the keys of
/// values no build of ours writes.
storefiles::Verdict examine(sqlite3* db, std::string& reason, headless::MemoryPreferenceStore& into,
                            std::vector<std::string>& skipped);
/// Opens a connection that will not checkpoint when closed: closing after examining another
/// program's WAL database must not rewrite that file or delete its log before we move them aside.
sqlite3* openConnection(const std::string& path, int flags, std::string& error);
/// Creates the table and stamps the header, in one transaction.
bool createSchema(sqlite3* db, std::string& error);
/// Makes a store made before stores gave free pages back (auto_vacuum NONE) give them back: a VACUUM
/// that rebuilds the file without them, once. converted: it ran. False with the reason on failure
/// (a full disk: the rebuild needs room for a copy), which leaves the store as it was.
bool convertToIncrementalVacuum(sqlite3* db, bool& converted, std::string& error);
/// Switches db to write-ahead logging, or says why it cannot.
bool useWal(sqlite3* db, std::string& error);

/// Steps a prepared statement once and makes it ready for the next use.
int run(sqlite3_stmt* stmt);
/// Binds text that outlives the step reading it.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text);

}  // namespace storesql

}  // namespace deepdeck::sqlite
