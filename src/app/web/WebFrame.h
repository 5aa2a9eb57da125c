#pragma once

#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "app/AdOverlay.h"
#include "app/FramePacer.h"
#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "app/replay/ReplayWatch.h"
#include "platform/PointerRouter.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlWindow.h"

namespace deepdeck {

/// The game in a browser tab. The browser calls step() once per animation frame while the loop runs;
/// a frame in which nothing can change (no input, no routine, no ad, no animation settling, no save
/// to write) pauses the loop, and the page's input listeners wake it (wake()). A frame draws only
/// when its picture differs from the one on screen (the scene's revision, the ad's, the keyboard's
/// mark), as on the desktop. So an idle tab draws nothing and runs nothing.
///
/// The sound is set up in the browser's idle time once the first frame is on screen (idleWork()):
/// the audio device (the page's audio context) and then the music, a piece at a time, so that
/// neither holds up a frame the player is waiting for.
///
/// The scene, its frame loop and the driver protocol are the headless driver's: the page's
/// `deepdeckCommand` answers from the very scene the player sees.
///
/// Watch on a record's row plays its replay over the game, as on the desktop; Export hands the file
/// to the page (a download, or the share sheet). The records box's Open button asks the page for a
/// .ddr file, and a file dropped on the page comes the same way (openReplay()): it is watched, and
/// at its end stays with Close and Watch again. The driver's `watch` answers how a watch is going
/// (`watch end`: the state the last one ended in, as `dump` prints it).
class WebFrame {
public:
    /// Null with the reason when the scene or the canvas cannot be set up.
    static std::unique_ptr<WebFrame> create(Runtime& runtime, std::string& error);

    /// One browser frame.
    void step();
    /// Runs frames again after a pause; cheap when running.
    void wake();
    /// The browser's Back took the history entry the page keeps while something is open: the next
    /// frame closes the top-most open surface (the key `close`, recorded as a key is) and tells the
    /// page again what is still open.
    void back();
    /// Another tab took the game ("Play here"): from now on no frame runs, no command or file is
    /// taken and nothing writes the store, until resume(). The caller saves first.
    void stop();
    /// Takes the game up again after stop() (the save could not be handed over).
    void resume();
    /// True between stop() and resume().
    bool stopped() const { return stopped_; }
    /// One driver command line, answered as the headless driver does.
    std::string command(std::string_view line);
    /// A replay file the page was given: name as the player's file had it, bytes its first ones
    /// (the page reads no more than a replay can hold), size the file's whole size. Watched from
    /// the next frame on, in place of a watch under way.
    void openReplay(std::string name, std::string bytes, double size);
    /// The browser's idle time: `milliseconds` it expects to stay idle, or `timedOut` when it has
    /// been busy for a second. Opens the audio device or prepares the next piece of music when
    /// there is room for it (or the wait is over), and asks for more idle time while some is left.
    void idleWork(double milliseconds, bool timedOut);

    /// Frames drawn and frames run so far (the idle benchmark reads them).
    long long framesDrawn() const { return drawn_; }
    long long framesRun() const { return run_; }
    /// True while the loop is paused (nothing changes until input or a command wakes it).
    bool paused() const { return paused_; }

    /// The most a replay file read by the page may hold: four times what the recorder writes.
    static constexpr std::size_t kMaxReplayFileBytes = 4 * ReplayRecorder::kMaxBytes;

private:
    WebFrame(Runtime& runtime, std::unique_ptr<sdl::SdlWindow> window);
    bool idle() const;
    // The scene's Watch and Open buttons; again after the driver's restart made a new scene.
    void bindScene();
    void startWatch(std::size_t record);
    void startFileWatch();
    void stepWatch();
    std::string watchState();

    Runtime& runtime_;
    std::unique_ptr<sdl::SdlWindow> window_;
    std::ostringstream ignored_;
    HeadlessDriver driver_;
    std::unique_ptr<platform::PointerRouter> pointer_;
    std::unique_ptr<AdOverlay> ad_;
    std::unique_ptr<platform::PointerRouter> adPointer_;
    std::unique_ptr<sdl::SceneRenderer> renderer_;
    bool paused_ = false;
    bool stopped_ = false;
    bool adsPlanned_ = false;
    bool soundsLeft_ = true;
    bool drawnOnce_ = false;
    std::optional<PictureKey> drawnKey_;  // the picture on screen; none when it must be drawn again
    bool saveDue_ = false;
    int backs_ = 0;                  // Back presses for the next frame
    std::optional<std::string> toldOpen_;  // what the page was last told is open (see WebHost::openChanged)
    platform::Micros lastActive_ = 0;
    long long drawn_ = 0;
    long long run_ = 0;

    const GameScene* boundScene_ = nullptr;
    std::unique_ptr<ReplayWatch> watch_;
    std::optional<std::size_t> watchRequest_;
    struct OpenedFile {
        std::string name;
        std::string bytes;
        double size = 0;
    };
    std::optional<OpenedFile> openRequest_;
    std::string watchKey_;           // the store key of the record's replay being watched
    std::set<std::string> refused_;  // kept replays whose check failed while the page lives
    double watchTime_ = 0;           // the page's clock at the watch's last frame, in seconds
    std::string lastEnd_;            // the end state of the last watch that played to its end
    std::string lastOutcome_;
    bool repaint_ = false;           // a watch covered the game's picture
    bool watchStillDrawn_ = false;   // the watch's end or refusal is on screen and waits for input
};

}  // namespace deepdeck
