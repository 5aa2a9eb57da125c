#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace deepdeck {

/// The command line of the deepdeck program.
struct CommandLine {
    bool headless = false;                 ///< no window, no audio device, virtual clock
    bool render = false;                   ///< headless with the offscreen renderer (screenshots)
    std::optional<std::string> storePath;  ///< the store file; headless without it keeps the store in memory
    std::optional<std::string> language;   ///< "ko" or "en"; otherwise the locale decides
    std::optional<std::uint64_t> seed;     ///< seed of the random source; otherwise from the clock
    std::optional<std::string> scriptPath; ///< headless commands from this file instead of standard input
    std::optional<std::string> checkPath;  ///< headless: play this scenario and compare its `=>` lines
    bool logCommands = false;
    bool record = false;                   ///< headless: record the run as a replay, as the window always does              ///< also write the per-command driver lines to the log file
    std::optional<std::string> assetsDir;  ///< the folder of the game's data files, instead of the usual places
    std::optional<std::string> replayPath; ///< plays this replay (.ddr) instead of the game; headless prints its end
    std::optional<std::string> tablePath;  ///< plays a designer's balance table (deepdeck-sim's JSON) instead of the game's
};

struct ParsedCommandLine {
    CommandLine commandLine;
    /// Set when the program must end at once: 0 after --help, 2 after a bad flag.
    std::optional<int> exitCode;
    /// What to print before ending: the help text (standard output) or the error (standard error).
    std::string message;
};

/// Parses the flags; never throws and never exits the process itself.
ParsedCommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace deepdeck
