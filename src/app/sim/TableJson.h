#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/rules/Tables.h"

namespace deepdeck::sim {

/// The balance table as JSON: every number the rules read, enumerations by name ("fire", "heal").
nlohmann::ordered_json tableToJson(const rules::BalanceTable& table);

/// A table read from JSON over the built-in one: a field left out keeps the game's value, a list
/// given replaces the game's list. nullopt with `error` naming the field ("skills[2].skillType: ...")
/// for a field of the wrong type, an unknown name or field, or a table the rules cannot play on.
std::optional<rules::BalanceTable> tableFromJson(const nlohmann::json& json, std::string& error);

/// The same from a file; the error names the file too.
std::optional<rules::BalanceTable> readTableFile(const std::string& path, std::string& error);

}  // namespace deepdeck::sim
