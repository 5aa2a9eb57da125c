#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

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

/// Parses the arguments into the options `cli` was given. Nothing when they parse; status 0 and
/// the help after --help; a usage error for a flag CLI11 refuses. Never throws.
inline std::optional<CommandLineEnd> parseCommandLine(CLI::App& cli, int argc, const char* const* argv) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLineEnd{0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return usageError(cli.get_name(), e.what());
    }
    return std::nullopt;
}

}  // namespace deepdeck
