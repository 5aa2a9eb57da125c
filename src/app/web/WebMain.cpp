// The web front end: the page has mounted the save folder and loaded the assets before main() runs.
// main() builds the services without threads and hands the frames to the browser; everything the
// loop touches is static, since main() returns while the game goes on.

#include <emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/Runtime.h"
#include "app/web/WebFrame.h"
#include "backends/web/CommandExport.h"
#include "backends/web/JournaledStore.h"
#include "backends/web/WebClipboard.h"
#include "backends/web/WebHost.h"
#include "platform/AssetFolder.h"
#include "platform/Log.h"

using namespace deepdeck;

namespace {

platform::Log gameLog;
std::unique_ptr<Runtime> runtime;
std::unique_ptr<WebFrame> frame;

// clang-format off
EM_JS(void, reportFailure, (const char* message), {
    var text = UTF8ToString(message);
    console.error("deepdeck: " + text);
    if (Module.onDeepdeckError) { Module.onDeepdeckError(text); }
});
// clang-format on

void step() { frame->step(); }

}  // namespace

int main() {
    web::WebHost::mark("main");
    Runtime::Config config;
    config.headless = false;
    config.threads = false;
    config.exportFiles = false;  // a page's files are its own; the player gets the log on the clipboard
    // Every run is recorded, as in the window: a record's row offers Watch and Export.
    config.recording = Runtime::Config::Recording::on;
    config.storePath = web::WebHost::saveFolder() + "store.sqlite";
    config.language = web::WebHost::language();
    config.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());

    std::string error;
    // The build's asset folder, preloaded into the page's file system: checked as the desktop's is,
    // so a page built without one of the files says which.
    const auto assets = platform::AssetFolder::find({{DEEPDECK_WEB_ASSETS, "the page's preloaded files", true}}, error);
    if (!assets) {
        reportFailure(error.c_str());
        return 1;
    }
    config.assetsDir = assets->folder();
    web::JournaledStore* journal = nullptr;
    config.wrapStore = [&journal](std::unique_ptr<platform::PreferenceStore> store) {
        auto journaled = std::make_unique<web::JournaledStore>(std::move(store), gameLog);
        journal = journaled.get();
        return std::unique_ptr<platform::PreferenceStore>(std::move(journaled));
    };
    runtime = Runtime::create(config, gameLog, error);
    if (runtime && journal) {
        // Before the scene reads a stat: the last page's final frames, which IndexedDB may lack.
        journal->replay();
    }
    if (runtime) {
        runtime->setClipboard(std::make_unique<web::WebClipboard>(gameLog));
        web::WebHost::mark("services");
        frame = WebFrame::create(*runtime, error);
    }
    if (!frame) {
        reportFailure(error.c_str());
        return 1;
    }
    web::CommandExport::setHandler([](std::string_view line) { return frame->command(line); });
    web::CommandExport::setWake([] { frame->wake(); });
    web::CommandExport::setHidden([] {
        // The page may never come back: everything now, as at the desktop's exit. The store has
        // logged the cause already; the line here says what it cost.
        if (const auto message = runtime->saveAtExit()) {
            gameLog.error("web: " + *message);
        }
        web::WebHost::persist(true);
    });
    emscripten_set_main_loop(step, 0, false);
    return 0;
}

// A replay file the page read (the records box's picker, or a file dropped on the page): its name,
// its first bytes (no more than a replay can hold) and its whole size.
extern "C" EMSCRIPTEN_KEEPALIVE void deepdeck_open_replay(const char* name, const char* bytes, int length, double size) {
    if (frame && length >= 0) {
        frame->openReplay(name ? name : "", std::string(bytes ? bytes : "", bytes ? static_cast<std::size_t>(length) : 0),
                          size);
    }
}

// The browser's idle time (WebHost::askForIdleTime): the milliseconds it expects to stay idle, or
// timedOut once it has been busy too long to wait for more.
extern "C" EMSCRIPTEN_KEEPALIVE void deepdeck_idle(double milliseconds, int timedOut) {
    if (frame) {
        frame->idleWork(milliseconds, timedOut != 0);
    }
}

// For the tests and the idle benchmark: frames drawn (0) or run (1) so far, or 1 while the loop is
// paused (2).
extern "C" EMSCRIPTEN_KEEPALIVE double deepdeck_frames(int which) {
    if (!frame) {
        return 0;
    }
    switch (which) {
        case 0:
            return static_cast<double>(frame->framesDrawn());
        case 1:
            return static_cast<double>(frame->framesRun());
        default:
            return frame->paused() ? 1 : 0;
    }
}
