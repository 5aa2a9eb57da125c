#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "DeepdeckVersion.h"
#include "RulesFingerprint.h"

namespace deepdeck {

/// How a command line ends the program before it runs: the exit status and what to print (the help
/// on standard output, an error on standard error).
struct CommandLineEnd {
    int exitCode = 0;
    std::string message;
};

/// A flag that cannot be used as given: status 2, the fault and where to find the flags, both named
/// after `program` as it is typed.
inline CommandLineEnd usageError(std::string_view program, std::string_view fault) {
    return {2, std::string(program) + ": " + std::string(fault) + "\nRun '" + std::string(program) +
                   " --help' for the flags."};
}

/// What --version prints: the program, its version and the fingerprint of the rules it plays (the
/// one a replay carries), so two builds that play alike can be told from two that do not.
inline std::string versionText(std::string_view program) {
    return std::string(program) + " " + kDeepdeckVersion + " (rules " + kRulesFingerprint + ")";
}

/// The help shows each value as its type name alone ("--script FILE"): CLI11 would append the
/// description of every check ("FILE:FILE", "en|ko:{en,ko}"), which the flag's text already gives.
inline void plainValueNames(CLI::App& cli) {
    for (CLI::Option* option : cli.get_options()) {
        const std::string name = option->get_type_name();
        if (option->get_option_text().empty() && option->get_type_size() != 0 && !name.empty()) {
            option->option_text(name.substr(0, name.find(':')));
        }
    }
    for (CLI::App* command : cli.get_subcommands({})) {
        plainValueNames(*command);
    }
}

/// Parses the arguments into the options `cli` was given, with --version added. Nothing when they
/// parse; status 0 and the help after --help or the version after --version; a usage error for a
/// flag CLI11 refuses. Never throws.
inline std::optional<CommandLineEnd> parseCommandLine(CLI::App& cli, int argc, const char* const* argv) {
    cli.set_version_flag("--version", versionText(cli.get_name()),
                         "Print the version and the fingerprint of the game's rules, and exit");
    plainValueNames(cli);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLineEnd{0, cli.help()};
    } catch (const CLI::CallForVersion& e) {
        return CommandLineEnd{0, e.what()};
    } catch (const CLI::ParseError& e) {
        return usageError(cli.get_name(), e.what());
    }
    return std::nullopt;
}

}  // namespace deepdeck
