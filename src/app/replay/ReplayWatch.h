#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/replay/ReplayPlayer.h"
#include "backends/sdl/SceneRenderer.h"
#include "platform/WindowEvent.h"
#include "platform/ButtonNode.h"
#include "platform/Device.h"
#include "platform/PointerRouter.h"
#include "platform/Scene.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// A replay watched in the window: the recorded run plays on its own scene at 1x, 2x or 4x (the
/// speed button while it plays), under a bar with the speed, Export (when the replay came from a
/// record) and Back. What the recording holds before the run's start (the end of an earlier run in
/// the same session) goes by at once; at the run's end the last frame stays a moment, then the
/// watch is over; or, asked to (askAtEnd), the end stays with "The replay has ended", Close and
/// Watch again. The game's own scene steps aside meanwhile and is left exactly as it was.
///
/// Before a frame of it is shown, the replay is played through once out of sight, a slice of each
/// window frame, to check that it still plays the recorded run: one made by a build whose rules
/// differ in a way its fingerprint does not cover is refused with a message then, instead of
/// showing a different run that would only be found out at its end.
///
///     ReplayWatch watch(text, assetsDir, exportPath);   // after the game's scene->suspend()
///     while (!watch.finished()) { deliver events; watch.update(seconds); watch.draw(renderer); }
class ReplayWatch {
public:
    struct Options {
        /// Export through the front end (the web page's download or share sheet) instead of to a
        /// file: given the replay's text, returns what the bar says then.
        std::function<std::string(const std::string&)> exporter;
        /// At the end: "The replay has ended" with Close and Watch again, until one is pressed.
        bool askAtEnd = false;
        /// The language of the bar's texts.
        platform::Language language = platform::Language::english;
    };

    /// text: the replay. exportPath: where Export writes it; with neither it nor an exporter there
    /// is no Export button.
    ReplayWatch(const std::string& text, const std::string& assetsDir, std::string exportPath, Options options);
    ReplayWatch(const std::string& text, const std::string& assetsDir, std::string exportPath)
        : ReplayWatch(text, assetsDir, std::move(exportPath), Options()) {}
    ~ReplayWatch();
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;

    /// Refuses the replay with this reason, as one that cannot be read (the front end found it out:
    /// a file too large to be one).
    void refuse(const std::string& why);
    /// What the bar says once the front end has handed the replay on under this name.
    static std::string exportedText(platform::Language language, std::string_view name);

    /// A window event while watching: the bar's buttons, and Escape (back) for Back.
    void deliver(const platform::WindowEvent& event);
    /// Plays on by the wall time since the last call, at the chosen speed.
    void update(double elapsedSeconds);
    void draw(sdl::SceneRenderer& renderer);
    /// The stretch the watch is shown with (platform::Scene::stretch()): the replay's own, as it
    /// was recorded, once it shows; the screen's until then. The bar takes it too; the front end
    /// maps the pointer with it.
    float shownStretch(float screen);
    /// True while the replay is being checked (nothing of it shows yet).
    bool checking() const { return checker_ != nullptr; }
    /// True once Back was pressed, or a while after the run's end.
    bool finished() const { return finished_; }
    /// The message shown when the replay could not be played ("" otherwise).
    const std::string& failure() const { return failure_; }
    int speed() const { return speed_; }
    /// True while the end is shown with Close and Watch again (askAtEnd).
    bool atEnd() const { return atEnd_; }
    /// How the watch ended, one line for standard output: the run's end with its kills, the end of
    /// a recording that stops before its run's, a watch closed before the end, or the refusal.
    std::string outcome() const;
    /// The bar drawn over the replay (Band/SpeedBtn, Band/AgainBtn, Band/ExportBtn, Band/BackBtn,
    /// Status).
    const platform::Scene& bar() const { return bar_; }
    /// The replay being shown, or null while it is checked or when it cannot be played.
    const ReplayPlayer* player() const { return player_.get(); }
    ReplayPlayer* player() { return player_.get(); }

    /// How long the run's last frame stays before the watch ends by itself.
    static constexpr double kHoldSeconds = 2.5;
    /// The wall time the check takes of each window frame.
    static constexpr std::chrono::milliseconds kCheckSlice{8};

private:
    void showStatus(const std::string& text);
    void fail(const std::string& why);
    // Plays the check on for a slice of wall time; opens the shown replay when it passed.
    void check();
    void nextSpeed();
    void exportReplay();
    // Watch again: the checked replay from its first frame.
    void again();
    void showEnd();

    std::string text_;
    std::string assetsDir_;
    std::string exportPath_;
    Options options_;
    std::optional<Replay> replay_;  // for the shown player, once the check passed
    std::unique_ptr<ReplayPlayer> checker_;
    std::unique_ptr<ReplayPlayer> player_;
    platform::Scene bar_;
    platform::PointerRouter barPointer_;
    platform::ButtonNode* speedBtn_ = nullptr;
    platform::TextNode* speedText_ = nullptr;
    platform::ButtonNode* againBtn_ = nullptr;
    platform::ButtonNode* exportBtn_ = nullptr;
    platform::ButtonNode* backBtn_ = nullptr;
    platform::TextNode* status_ = nullptr;
    std::string failure_;
    int speed_ = 1;
    double framesOwed_ = 0;
    double heldFor_ = 0;
    bool finished_ = false;
    bool atEnd_ = false;
    std::uint64_t frames_ = 0;  // of the replay in all, once checked
};

/// `deepdeck --replay FILE` in a window: plays the file to its end and shows it there, with Close and
/// Watch again, until Close (or Escape, or the window closed); says on standard output how it
/// ended (outcome()) and returns the exit status: 0, or 1 after saying why the file cannot be
/// played. Opens no store.
int watchReplayFile(const std::string& path, const std::string& assetsDir, platform::Language language,
                    platform::Log& log);

}  // namespace deepdeck
