#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "platform/Log.h"

namespace deepdeck::test {

/// The real game behind the headless driver, on an in-memory store (or a file), played by driver
/// command lines from a test. Every line must succeed unless run through `answer`.
class DriverSession {
public:
    /// record: the runtime records replays, as `--record` makes it.
    explicit DriverSession(std::optional<std::string> storePath = std::nullopt, std::uint64_t seed = 1,
                           platform::Language language = platform::Language::english, bool record = false);

    /// Runs the lines of a script (one command per line, '#' comments and blank lines skipped);
    /// a failing command fails the test, naming the line.
    void play(std::string_view script);
    /// Runs the lines of a scenario script that drive the game, whatever each answers (a script's own
    /// errors are part of its run): its expectations, its exit status and its dumps (which only empty
    /// the sound and ad histories) left out.
    void playDrivingLines(const std::filesystem::path& script);
    /// One command's answer, whatever it is.
    std::string answer(std::string_view line);
    /// A JSON answer (`get`, `store get`, `dump`).
    nlohmann::json json(std::string_view line);

    /// What a player can tell of the game now: every node on screen and not fully transparent, and
    /// the store.
    nlohmann::json visibleState();

    /// Draws made so far without a scripted value (so the seeded stream has moved on).
    std::size_t unscriptedDraws() { return runtime_->scriptedRandom().unscripted(); }
    std::size_t pendingDraws() { return runtime_->scriptedRandom().pending(); }

    Runtime& runtime() { return *runtime_; }
    platform::Log& log() { return log_; }
    HeadlessDriver& driver() { return *driver_; }

private:
    platform::Log log_{false};
    std::unique_ptr<Runtime> runtime_;
    std::ostringstream out_;
    std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace deepdeck::test
