#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/DesktopApp.h"
#include "app/HeadlessDriver.h"
#include "app/CommandLine.h"
#include "app/Runtime.h"
#include "app/ScenarioCheck.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayWatch.h"
#include "backends/sdl/DataFolder.h"
#include "backends/sdl/SdlWindow.h"
#include "platform/AssetFolder.h"
#include "platform/Device.h"
#include "platform/Log.h"

using namespace deepdeck;

namespace {

/// The front end's settings as the command line gives them; the seed drawn from the clock when it
/// gives none (the runtime logs it, so the run can be replayed).
Runtime::Config configFrom(const CommandLine& options) {
    Runtime::Config config;
    config.headless = options.headless;
    config.storePath = options.storePath;
    if (options.record) {
        config.recording = Runtime::Config::Recording::on;
    }
    config.language = platform::detectLanguage(options.language);
    config.seed = options.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return config;
}

/// A replay played headless on a runtime of its own (no store, no window, no sound device): the
/// final dump on standard output, or the divergence on standard error and status 1.
int playReplay(const std::string& path, const std::string& assetsDir) {
    std::string error;
    std::optional<Replay> replay = readReplayFile(path, error);
    if (!replay) {
        std::cerr << "deepdeck: " << error << '\n';
        return 1;
    }
    std::unique_ptr<ReplayPlayer> player = ReplayPlayer::open(std::move(*replay), assetsDir, error);
    if (!player) {
        std::cerr << "deepdeck: replay: " << path << " cannot be played: " << error << '\n';
        return 1;
    }
    player->playToEnd();
    if (!player->divergence().empty()) {
        std::cerr << "deepdeck: replay: " << path << ": " << player->divergence() << '\n';
        return 1;
    }
    std::cout << player->dump().dump() << '\n';
    return 0;
}

/// The game in its window until the player closes it.
int playInWindow(const Runtime::Config& config, platform::Log& log, const platform::AssetFolder& assets) {
    std::string error;
    // The services are made while the window opens.
    std::unique_ptr<DesktopApp> app = DesktopApp::open(config, log, error);
    if (!app) {
        if (!error.empty()) {
            std::cerr << "deepdeck: " << error << '\n';
            // Started from a desktop menu, the player never sees standard error.
            sdl::SdlWindow::showError("Deepdeck", error);
        }
        return 1;
    }
    log.info("assets: " + assets.folder());
    while (app->step()) {
    }
    return app->close();
}

/// The headless driver on the scenario to check (its text read already), the script file, or
/// standard input.
int driveHeadless(const CommandLine& options, const Runtime::Config& config, platform::Log& log,
                  const platform::AssetFolder& assets, const std::string& scenario) {
    std::string error;
    std::unique_ptr<Runtime> runtime = Runtime::create(config, log, error);
    if (!runtime) {
        std::cerr << "deepdeck: " << error << '\n';
        return 1;
    }
    log.info("assets: " + assets.folder());

    HeadlessDriver driver(*runtime, std::cout);
    if (!driver.open(error)) {
        std::cerr << "deepdeck: " << error << '\n';
        return 1;
    }
    if (options.render && !driver.enableRendering(error)) {
        std::cerr << "deepdeck: " << error << '\n';
        return 1;
    }
    if (options.checkPath) {
        std::istringstream script(scenario);
        const ScenarioOutcome outcome = playScenario(driver, script);
        std::cout << describeOutcome(*options.checkPath, outcome) << std::endl;
        if (runtime->saveAtExit()) {
            return Runtime::kExitNotSaved;
        }
        return outcome.faults.empty() ? 0 : 1;
    }
    if (options.scriptPath) {
        std::ifstream script(*options.scriptPath);
        if (!script) {
            std::cerr << "deepdeck: cannot read the script " << *options.scriptPath << '\n';
            return 1;
        }
        return driver.run(script);
    }
    return driver.run(std::cin);
}

}  // namespace

int main(int argc, char** argv) {
    ParsedCommandLine parsed = readCommandLine(argc, argv);
    if (parsed.exitCode) {
        (*parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
        return *parsed.exitCode;
    }
    const CommandLine& options = parsed.commandLine;
    // Before anything starts a thread (see EarlyVideo).
    std::optional<sdl::EarlyVideo> video;
    if (!options.headless) {
        video.emplace();
    }

    platform::Log log;
    log.setTraceToFile(options.logCommands);
    Runtime::Config config = configFrom(options);
    std::string scenario;
    if (options.checkPath) {
        // Scenarios are written for the seed and the language the tests play them on.
        config.seed = options.seed.value_or(1);
        config.language = options.language ? config.language : platform::Language::english;
        std::string error;
        if (!readScenarioFile(*options.checkPath, scenario, error)) {
            std::cerr << "deepdeck: " << error << '\n';
            return 1;
        }
    }

    std::string error;
    if (options.tablePath) {
        config.table = Runtime::readTable(*options.tablePath, error);
        if (!config.table) {
            std::cerr << "deepdeck: " << error << '\n';
            return 2;
        }
        config.tableName = *options.tablePath;
    }
    // DEEPDECK_INSTALLED_ASSETS: the data folder relative to the installed program, so that an
    // installed copy finds its files wherever the prefix is.
    const auto assets = platform::AssetFolder::find(
        platform::AssetFolder::candidates(options.assetsDir, std::getenv("DEEPDECK_ASSETS"), sdl::programFolder(),
                                          DEEPDECK_INSTALLED_ASSETS),
        error);
    if (!assets) {
        std::cerr << "deepdeck: " << error << '\n';
        return 1;
    }
    config.assetsDir = assets->folder();
    if (options.replayPath && options.headless) {
        return playReplay(*options.replayPath, config.assetsDir);
    }
    if (options.replayPath) {
        return watchReplayFile(*options.replayPath, config.assetsDir, config.language, log);
    }
    if (!options.headless) {
        return playInWindow(config, log, *assets);
    }
    return driveHeadless(options, config, log, *assets, scenario);
}
