#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/rules/Tables.h"

namespace deepdeck::sim {

/// The balance table as JSON: every number the rules read, enumerations by name ("fire", "heal").
/// Its dump(2) is what --dump-table writes, byte for byte; keep it stable (replays fingerprint it).
nlohmann::ordered_json tableToJson(const rules::BalanceTable& table);

/// A table read from JSON over the built-in one: a field left out keeps the game's value, a list
/// given replaces the game's list. nullopt with `error` naming the field ("skills[2].skillType: ...")
/// for a field of the wrong type or outside its range, an unknown name or field, or a table the
/// rules cannot play on.
std::optional<rules::BalanceTable> tableFromJson(const nlohmann::json& json, std::string& error);

/// The same from JSON text; a syntax error names its line and column. `parsed`, when given, gets the
/// JSON of a table that reads.
std::optional<rules::BalanceTable> parseTable(std::string_view text, std::string& error,
                                              nlohmann::json* parsed = nullptr);

/// A table file's text: a regular file of at most 1 MiB, opened without blocking. The error names
/// the file.
std::optional<std::string> readTableText(const std::string& path, std::string& error);

/// The table of a file; the error names the file too.
std::optional<rules::BalanceTable> readTableFile(const std::string& path, std::string& error);

/// `base` with each "path=value" written over it ("hero.playerMaxHp=8", "skills[0].skillValue=3",
/// "events[3].high=mana": a value that is not JSON is a name), then checked as a table file is.
std::optional<rules::BalanceTable> setFields(const rules::BalanceTable& base,
                                             const std::vector<std::string>& assignments, std::string& error);

/// Every field of the table, one a line: its path, kind, range, unit, and what reads it.
std::string explainTable();

/// One warning for each field the table changes that the rules never read (a monster entry's Hp,
/// a skill's skillPercent, an item's itemShape).
std::vector<std::string> unreadChanges(const rules::BalanceTable& table);

/// A short name of the table: 16 hex digits of FNV-1a over its --dump-table text.
std::string tableHash(const rules::BalanceTable& table);

}  // namespace deepdeck::sim
