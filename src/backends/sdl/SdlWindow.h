#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/PixelBox.h"
#include "platform/Math.h"
#include "platform/WindowEvent.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace deepdeck::sdl {

/// SDL's video and events started ahead of the window, kept started while this lives. Made first
/// thing in a windowed program, while it still has one thread: X11's input method reads its compose
/// table a character at a time through stdio, which takes a lock for every character once the
/// process has ever had a second thread (about 20 ms of the start on a desktop). A failure is
/// silent: SdlWindow::open() tries again and says why.
class EarlyVideo {
public:
    EarlyVideo();
    ~EarlyVideo();
    EarlyVideo(const EarlyVideo&) = delete;
    EarlyVideo& operator=(const EarlyVideo&) = delete;

private:
    bool started_ = false;
};

/// The desktop window: a portrait window that shows the layout's reference size (and the stretch
/// a taller window adds above and below it) scaled to fit and letterboxed, resizable and high-DPI
/// aware, presented with vsync.
class SdlWindow {
public:
    /// Opens the window; null with a one-line error when no display is available.
    static std::unique_ptr<SdlWindow> open(const std::string& title, platform::Vec2 layout, std::string& error);
    /// Shows an error in a box of its own and waits for the player to close it, window or no window
    /// (at start-up, at exit); returns at once, showing nothing, where no display is available.
    static void showError(const std::string& title, const std::string& message);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// The next pending event, waiting at most timeoutMs for one (0: do not wait).
    std::optional<platform::WindowEvent> poll(int timeoutMs);
    /// Sleeps until any event arrives (input, the window, a wake()) or timeoutMs passes; nullopt
    /// sleeps for as long as it takes. The event stays for the next poll(). 0 returns at once.
    /// True when an event ended the wait (or one was already held), false when the time ran out.
    bool wait(std::optional<int> timeoutMs);
    /// Wakes a wait() from any thread (the work another thread hands to the main thread).
    static void wake();
    /// The display's refresh rate in frames a second, 60 when it does not say.
    int refreshRate() const;
    /// Clears to the letterbox colour and presents the frame drawn since the last present.
    void clear();
    void present();
    /// Presents these parts of the picture (output pixels, y down) where the window keeps its
    /// picture; the whole picture otherwise.
    void present(const std::vector<PixelBox>& parts);
    /// Whether the picture drawn stays in the window's drawing buffer from one present to the next,
    /// so that a frame need draw and present only what changed. So on X11 with a software OpenGL
    /// (Mesa's llvmpipe), where every pixel presented costs the CPU: the window then presents by
    /// copying the drawn parts to the screen, and never swaps its buffers. Elsewhere presents swap,
    /// and the drawing buffer holds nothing afterwards.
    bool keepsPicture() const { return copyParts_ != nullptr; }

    /// The renderer, for drawing backends of the platform (an SDL_Renderer*).
    SDL_Renderer* renderer() const { return renderer_; }
    /// Window pixels per reference unit, and the offset of what is shown (the layout and its
    /// stretch) in window pixels.
    float scale() const;
    platform::Vec2 offset() const;
    platform::Vec2 layout() const { return layout_; }
    /// The drawing buffer's size in pixels: what the scene's stretch is worked out from.
    platform::Vec2 outputSize() const;
    /// Maps the pointer to a scene shown with this stretch above and below the layout
    /// (platform::Scene::stretch()); 0 by default.
    void setStretch(float stretch) { stretch_ = stretch; }
    float stretch() const { return stretch_; }
    /// Shows another layout size from now on, resizing the window to half of it as open() does.
    void setLayout(platform::Vec2 layout);
    /// The window system's id of the window (an X11 window), or 0 where there is none: what a
    /// driving process (the window tests) acts on, instead of searching windows by title.
    unsigned long nativeId() const;
    /// The SDL window, for tools that look at it from outside the game (the benchmarks).
    SDL_Window* sdlWindow() const { return window_; }

private:
    SdlWindow() = default;
    platform::Vec2 toReference(int x, int y) const;
    std::optional<platform::WindowEvent> translate(const SDL_Event& event);

    std::optional<platform::WindowEvent> held_;  // what wait() woke on, for the next poll()
    // The finger the pointer follows: the first down, until it lifts. The others are not reported,
    // so a second finger neither moves nor drops a card the first is dragging.
    std::optional<long long> finger_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    platform::Vec2 layout_;
    float stretch_ = 0;
    // Where the window keeps its picture: GLX's copy of a part of the drawing buffer to the screen
    // (glXCopySubBufferMESA), its display and drawable, and the renderer's GL context.
    void (*copyParts_)() = nullptr;  // cast back to its own type to be called
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    void* context_ = nullptr;
    void findPartialPresent();
};

}  // namespace deepdeck::sdl
