// The desktop loop asleep on its window's events wakes when another thread hands work to the main
// thread. SDL's dummy video driver gives a window without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "backends/sdl/SdlWindow.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"

namespace deepdeck::platform {
using namespace deepdeck::sdl;
namespace {

// Sets SDL_VIDEODRIVER for the test's lifetime and puts back what was there.
struct DummyVideo {
    DummyVideo() {
        if (const char* was = std::getenv("SDL_VIDEODRIVER")) {
            previous = was;
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    ~DummyVideo() {
        if (previous) {
            setenv("SDL_VIDEODRIVER", previous->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    std::optional<std::string> previous;
};

}  // namespace

TEST(SdlWindowWake, APostFromAnotherThreadEndsTheMainThreadsWait) {
    DummyVideo video;
    std::string error;
    auto window = SdlWindow::open("Deepdeck", {720, 1280}, error);
    ASSERT_TRUE(window) << error;
    Log log(false);
    MainThreadQueue queue(log);
    queue.setWaker([] { SdlWindow::wake(); });
    while (window->poll(0)) {  // whatever the window said on opening
    }

    bool ran = false;
    std::thread poster([&queue, &ran] { queue.post([&ran] { ran = true; }); });
    // Without a wake the wait would run to its bound, a minute; the post ends it.
    const bool woke = window->wait(60'000);
    poster.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(queue.pending(), 1u);
    // The wake-up is no game event, and the task runs where the loop drains the queue.
    EXPECT_EQ(window->poll(0), std::nullopt);
    queue.drain();
    EXPECT_TRUE(ran);
}

}  // namespace deepdeck::platform
