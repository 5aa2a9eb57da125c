#include "app/CommandLine.h"

#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/CommandLineEnd.h"

namespace deepdeck {

ParsedCommandLine readCommandLine(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    CommandLine& o = parsed.commandLine;

    CLI::App cli{"Deepdeck: a dungeon told as a stream of cards.", "deepdeck"};
    cli.add_flag("--headless", o.headless, "Run without a window or audio device, on the virtual frame clock");
    cli.add_flag("--render", o.render, "With --headless: draw offscreen so that screenshots work");
    cli.add_option("--store", o.storePath, "The save file (default: the user's data folder for the game)")
        ->type_name("PATH");
    cli.add_option("--lang", o.language, "Language of the texts, instead of the system locale")
        ->check(CLI::IsMember({"en", "ko"}))
        ->type_name("en|ko");
    cli.add_option("--seed", o.seed, "Seed of the random source (default: from the clock)")->type_name("N");
    cli.add_option("--assets", o.assetsDir,
                   "The folder of the game's data files (default: DEEPDECK_ASSETS, else the folder `assets` "
                   "beside the program, else the installed data folder)")
        ->type_name("DIR");
    cli.add_option("--script", o.scriptPath, "With --headless: read commands from FILE instead of standard input")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    cli.add_option("--check", o.checkPath,
                   "With --headless: play the scenario FILE (a script with the expected answers on its '=>' "
                   "lines) and report every answer that differs; status 1 if one does")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    cli.add_option("--replay", o.replayPath,
                   "Play the replay FILE (a .ddr the game exported) in the window; with --headless, play it "
                   "to its end and print the end state (the driver's dump)")
        ->type_name("FILE");
    cli.add_option("--table", o.tablePath,
                   "Play on a designer's balance table (JSON, as deepdeck-sim --dump-table writes) instead of "
                   "the game's; its records and replays go to a store of its own unless --store")
        ->check(CLI::ExistingFile)
        ->type_name("FILE");
    cli.add_flag("--record", o.record,
                 "With --headless: record the run as a replay in the store, as the window always does "
                 "(the driver's 'replay save FILE' writes it out)");
    cli.add_flag("--log-commands", o.logCommands,
                 "Also write the driver's lines about single commands to deepdeck.log (they always go to "
                 "standard error and the dump)");

    std::optional<CommandLineEnd> end = parseCommandLine(cli, argc, argv);
    if (!end && (o.replayPath ? 1 : 0) + (o.scriptPath ? 1 : 0) + (o.checkPath ? 1 : 0) > 1) {
        end = usageError(cli.get_name(), "--replay, --script and --check cannot go together");
    }
    if (!end && o.replayPath && o.tablePath) {
        end = usageError(cli.get_name(), "--replay plays on the table its replay names; leave out --table");
    }
    if (!end && (o.render || o.scriptPath || o.checkPath) && !o.headless) {
        end = usageError(cli.get_name(),
                         std::string(o.render ? "--render" : o.scriptPath ? "--script" : "--check") + " needs --headless");
    }
    if (end) {
        parsed.exitCode = end->exitCode;
        parsed.message = std::move(end->message);
    }
    return parsed;
}

}  // namespace deepdeck
