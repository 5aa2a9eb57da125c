#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameLoop.h"
#include "app/GameScene.h"
#include "app/Runtime.h"
#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"

namespace deepdeck {

class KeyboardControl;

/// Plays a scripted session on the real scene with no window: one command per line in, exactly one
/// answer line out per command (`ok`, a JSON value, or `error: <message>`), flushed at once so a
/// controlling process can follow along. Blank lines and lines starting with '#' are skipped. An
/// error does not end the session. Diagnostics go to the log (standard error), never to the answers.
class HeadlessDriver {
public:
    HeadlessDriver(Runtime& runtime, std::ostream& out);
    ~HeadlessDriver();

    /// Sets up the scene; false (with the reason) when the scene file cannot be set up.
    bool open(std::string& error);
    /// Runs commands until the input ends or `quit`; returns the exit status: 1 if any command
    /// failed, else 0.
    int run(std::istream& in);
    /// Runs one command line and returns its answer line (without the newline); empty for a skipped
    /// line. Sets `quit` when the command ends the session.
    std::string execute(std::string_view line);

    /// Draws offscreen from now on, so `screenshot FILE` writes a PNG of the current frame.
    /// False with the reason when no renderer can be made.
    bool enableRendering(std::string& error);

    bool failed() const { return failed_; }
    bool quitRequested() const { return quit_; }
    GameLoop& loop() { return loop_; }
    GameScene* scene() { return scene_.get(); }
    KeyboardControl* keys() { return keys_.get(); }

    /// The state object of `dump`: nodes, store (without the replays' own "replay." keys), sounds,
    /// music, ads, log and routines.
    nlohmann::json dump();

private:
    struct Answer;
    Answer dispatch(const std::vector<std::string>& words, std::string_view line);

    Answer rolls(const std::vector<std::string>& words);
    Answer tap(const std::vector<std::string>& words);
    Answer drag(const std::vector<std::string>& words);
    Answer swipe(const std::vector<std::string>& words);
    Answer slide(const std::vector<std::string>& words);
    Answer key(const std::vector<std::string>& words);
    Answer scroll(const std::vector<std::string>& words);
    Answer clipboard(const std::vector<std::string>& words);
    Answer haptics(const std::vector<std::string>& words);
    Answer advance(const std::vector<std::string>& words);
    Answer frames(const std::vector<std::string>& words);
    Answer get(const std::vector<std::string>& words);
    Answer store(const std::vector<std::string>& words, std::string_view line);
    Answer ad(const std::vector<std::string>& words, std::string_view line);
    Answer restart();
    Answer replay(const std::vector<std::string>& words, std::string_view line);
    Answer screenshot(const std::vector<std::string>& words, std::string_view line);
    // `screen W H`: the scene stretched to a screen of that shape, now and after a restart.
    Answer screen(const std::vector<std::string>& words);

    platform::Node* node(const std::string& path, std::string& error);
    // The node at path if it takes drags, else null and an error naming the command.
    platform::Node* draggableNode(const std::string& path, const char* command, std::string& error);
    // Whether a player could reach the node now (it is on screen); logs the refusal otherwise.
    bool reachable(const platform::Node& n, const char* command);
    void runFrames(long long count);

    Runtime& runtime_;
    std::ostream& out_;
    GameLoop loop_;
    std::unique_ptr<GameScene> scene_;
    std::unique_ptr<KeyboardControl> keys_;  // after the scene: it goes first
    std::unique_ptr<sdl::OffscreenCanvas> canvas_;
    std::unique_ptr<sdl::SceneRenderer> renderer_;
    std::optional<platform::Vec2> screen_;  // the screen's shape, once `screen` named one
    bool failed_ = false;
    bool quit_ = false;
};

}  // namespace deepdeck
