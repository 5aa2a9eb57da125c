#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/AdOverlay.h"
#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "platform/PointerRouter.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/SdlWindow.h"

namespace deepdeck {

/// The game in a browser tab. The browser calls step() once per animation frame while the loop runs;
/// a frame in which nothing can change (no input, no routine, no ad, no sound left to render, no
/// animation settling, no save to write) pauses the loop, and the page's input listeners wake it
/// (wake()). So an idle tab draws nothing and runs nothing.
///
/// The scene, its frame loop and the driver protocol are the headless driver's: the page's
/// `deepdeckCommand` answers from the very scene the player sees.
class WebFrame {
public:
    /// Null with the reason when the scene or the canvas cannot be set up.
    static std::unique_ptr<WebFrame> create(Runtime& runtime, std::string& error);

    /// One browser frame.
    void step();
    /// Runs frames again after a pause; cheap when running.
    void wake();
    /// One driver command line, answered as the headless driver does.
    std::string command(std::string_view line);

    /// Frames drawn and frames run so far (the idle benchmark reads them).
    long long framesDrawn() const { return drawn_; }
    long long framesRun() const { return run_; }
    /// True while the loop is paused (nothing changes until input or a command wakes it).
    bool paused() const { return paused_; }

private:
    WebFrame(Runtime& runtime, std::unique_ptr<platform::SdlWindow> window);
    bool idle() const;

    Runtime& runtime_;
    std::unique_ptr<platform::SdlWindow> window_;
    std::ostringstream ignored_;
    HeadlessDriver driver_;
    std::unique_ptr<platform::PointerRouter> pointer_;
    std::unique_ptr<AdOverlay> ad_;
    std::unique_ptr<platform::PointerRouter> adPointer_;
    std::unique_ptr<platform::SceneRenderer> renderer_;
    bool paused_ = false;
    bool adsPlanned_ = false;
    bool soundsLeft_ = true;
    bool drawnOnce_ = false;
    bool saveDue_ = false;
    platform::Micros lastActive_ = 0;
    long long drawn_ = 0;
    long long run_ = 0;
};

}  // namespace deepdeck
