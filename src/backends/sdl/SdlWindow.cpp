#include "backends/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace deepdeck::sdl {

namespace {


// The window's codes for the keys and buttons the game answers (kNamedKeys), by their names.
struct KeyBinding {
    std::string_view name;
    bool gamepad;
    int code;  // an SDL_Keycode, or an SDL_GameControllerButton when gamepad
    bool shift = false;  // a key held with Shift; a key without a Shift binding ignores Shift
};
constexpr std::array<KeyBinding, 21> kKeyBindings{{
    {"space", false, SDLK_SPACE},
    {"enter", false, SDLK_RETURN},
    {"keypad-enter", false, SDLK_KP_ENTER},
    {"left", false, SDLK_LEFT},
    {"right", false, SDLK_RIGHT},
    {"escape", false, SDLK_ESCAPE},
    {"tab", false, SDLK_TAB},
    {"shift-tab", false, SDLK_TAB, true},
    {"up", false, SDLK_UP},
    {"down", false, SDLK_DOWN},
    {"pageup", false, SDLK_PAGEUP},
    {"pagedown", false, SDLK_PAGEDOWN},
    {"home", false, SDLK_HOME},
    {"end", false, SDLK_END},
    {"a", true, SDL_CONTROLLER_BUTTON_A},
    {"dpad-left", true, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpad-right", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"start", true, SDL_CONTROLLER_BUTTON_START},
    {"b", true, SDL_CONTROLLER_BUTTON_B},
    {"dpad-down", true, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpad-up", true, SDL_CONTROLLER_BUTTON_DPAD_UP},
}};

// Every name the window binds is a key the game knows, and every key the game names is bound.
constexpr bool everyKeyBound() {
    for (const platform::NamedKey& k : platform::kNamedKeys) {
        if (std::none_of(kKeyBindings.begin(), kKeyBindings.end(),
                         [&k](const KeyBinding& b) { return b.name == k.name; })) {
            return false;
        }
    }
    return std::all_of(kKeyBindings.begin(), kKeyBindings.end(),
                       [](const KeyBinding& b) { return platform::keyNamed(b.name).has_value(); });
}
static_assert(everyKeyBound(), "the window binds exactly the keys of kNamedKeys (platform/WindowEvent.h)");

#if defined(SDL_VIDEO_DRIVER_X11)
using CopyParts = void (*)(Display*, ::Window, int, int, int, int);
#endif

// Copies a part of the drawing buffer to the screen through GLX.
void copyPart(void (*copy)(), void* display, unsigned long drawable, int x, int y, int w, int h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    reinterpret_cast<CopyParts>(copy)(static_cast<Display*>(display), static_cast<::Window>(drawable), x, y, w, h);
#else
    (void)copy, (void)display, (void)drawable, (void)x, (void)y, (void)w, (void)h;
#endif
}

// The event type wake() pushes, registered once the first window opens (0 before: nothing to wake).
std::atomic<Uint32> wakeEventType{0};

std::optional<platform::WindowEvent::Key> boundKey(bool gamepad, int code, bool shift = false) {
    for (const bool held : {shift, false}) {
        for (const KeyBinding& b : kKeyBindings) {
            if (b.gamepad == gamepad && b.code == code && b.shift == held) {
                return platform::keyNamed(b.name);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

EarlyVideo::EarlyVideo() {
    // Mesa's software OpenGL (llvmpipe, where there is no GPU) starts a rasteriser thread per core and
    // wakes every one of them for each draw; the game redraws a few per cent of its picture a frame,
    // which two threads rasterise for less CPU all told than fifteen woken (the wake-ups cost more than
    // the work they share). Only llvmpipe reads it, and a player's own setting stays. Here, while the
    // process has one thread, as setenv needs.
    setenv("LP_NUM_THREADS", "2", /*overwrite=*/0);
    started_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

EarlyVideo::~EarlyVideo() {
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, platform::Vec2 layout, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing: the game would play in a window
    // nobody sees. They are for whoever asks for them by name (SDL_VIDEODRIVER), as a test does.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "cannot start the video system: no display is available (SDL found only its \"" +
                std::string(driver) + "\" driver, which shows nothing; set DISPLAY, or SDL_VIDEODRIVER=" +
                std::string(driver) + " to run unseen)";
        return nullptr;
    }
    // A gamepad is welcome but not needed: without the subsystem the keyboard and mouse still play.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (wakeEventType.load() == 0) {
        const Uint32 type = SDL_RegisterEvents(1);
        if (type != static_cast<Uint32>(-1)) {
            wakeEventType.store(type);
        }
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->layout_ = layout;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // The page's canvas is drawn with WebGL alone: asked for now, the renderer need not make the
    // window again for it (the canvas sized twice, a tenth of the page's start on a slow machine).
    flags |= SDL_WINDOW_OPENGL;
#endif
    // Half the reference size fits a laptop screen; the player may resize it.
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(layout.x / 2), static_cast<int>(layout.y / 2), flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) {
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    w->findPartialPresent();
    return w;
}

void SdlWindow::setLayout(platform::Vec2 layout) {
    if (layout.x == layout_.x && layout.y == layout_.y) {
        return;
    }
    layout_ = layout;
    SDL_SetWindowSize(window_, static_cast<int>(layout.x / 2), static_cast<int>(layout.y / 2));
}

// Sets copyParts_ and the three fields that go with it, or none of them: each early return leaves
// present() swapping buffers. It needs the renderer, so open() calls it last.
void SdlWindow::findPartialPresent() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_RendererInfo renderer{};
    if (SDL_GetRendererInfo(renderer_, &renderer) != 0 || std::string_view(renderer.name) != "opengl") {
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // The window data is a union whose x11 member holds only under X11; a build with X11 support
    // may still run on Wayland.
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The renderer's context is current once it is made.
    void* context = SDL_GL_GetCurrentContext();
    using GetString = const unsigned char* (*)(unsigned int);
    using QueryExtensions = const char* (*)(Display*, int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    auto queryExtensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!context || !getString || !queryExtensions) {
        return;
    }
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    const std::string_view gl = name ? name : "";
    // A GPU draws and swaps for next to nothing: only a rasteriser on the CPU gains.
    const bool software = gl.find("llvmpipe") != std::string_view::npos ||
                          gl.find("softpipe") != std::string_view::npos ||
                          gl.find("Software Rasterizer") != std::string_view::npos;
    // The extension list decides, not the lookup below alone: GLX may hand out a non-null address
    // for a function the driver does not support.
    const char* extensions = queryExtensions(info.info.x11.display, DefaultScreen(info.info.x11.display));
    if (!software || !extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) {
        return;
    }
    auto copy = reinterpret_cast<CopyParts>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!copy) {
        return;
    }
    // This pointer alone switches present() to copying, so the display, drawable and context below
    // must be set along with it.
    copyParts_ = reinterpret_cast<void (*)()>(copy);
    display_ = info.info.x11.display;
    drawable_ = static_cast<unsigned long>(info.info.x11.window);
    context_ = context;
#endif
}

void SdlWindow::showError(const std::string& title, const std::string& message) {
    // Allowed before SDL_Init; fails and returns at once without a display.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
}

SdlWindow::~SdlWindow() {
    // The renderer goes before the window it draws into. Either is null when open() failed part
    // way.
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

float SdlWindow::scale() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return std::min(static_cast<float>(w) / layout_.x, static_cast<float>(h) / (layout_.y + 2 * stretch_));
}

platform::Vec2 SdlWindow::offset() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const float s = scale();
    return {(static_cast<float>(w) - layout_.x * s) / 2, (static_cast<float>(h) - (layout_.y + 2 * stretch_) * s) / 2};
}

platform::Vec2 SdlWindow::outputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

platform::Vec2 SdlWindow::toReference(int x, int y) const {
    // Window points to output pixels (they differ on high-DPI screens), then to reference units.
    int ww = 0;
    int wh = 0;
    int ow = 0;
    int oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float px = ww > 0 ? static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(ww) : 0;
    const float py = wh > 0 ? static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(wh) : 0;
    const float s = scale();
    const platform::Vec2 o = offset();
    return {(px - o.x) / s, layout_.y + stretch_ - (py - o.y) / s};
}

bool SdlWindow::wait(std::optional<int> timeoutMs) {
    // Waiting again would overwrite the held event and lose it, so it must go to poll() first.
    if (held_) {
        return true;
    }
    if (timeoutMs && *timeoutMs <= 0) {
        return false;
    }
    SDL_Event e;
    const bool got = timeoutMs ? SDL_WaitEventTimeout(&e, *timeoutMs) != 0 : SDL_WaitEvent(&e) != 0;
    if (got) {
        held_ = translate(e);  // a wake-up or an event the game does not use leaves nothing
    }
    // True even when held_ stayed empty, so a poll() after a successful wait() may still return
    // nullopt.
    return got;
}

void SdlWindow::wake() {
    const Uint32 type = wakeEventType.load();
    if (type == 0) {
        return;
    }
    SDL_Event e{};
    // The type is all it carries: translate() has no case for it, so it ends a wait() and gives
    // poll() nothing.
    e.type = type;
    SDL_PushEvent(&e);  // thread-safe; fails harmlessly once the event system is down
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A negative index is an error and a rate of 0 means unknown; both fall through to 60, so the
    // result is above zero.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

std::optional<platform::WindowEvent> SdlWindow::poll(int timeoutMs) {
    if (held_) {
        return std::exchange(held_, std::nullopt);
    }
    SDL_Event e;
    bool got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) != 0 : SDL_PollEvent(&e) != 0;
    // Skip the events the game does not use (window moves and the like) without waiting again.
    for (; got; got = SDL_PollEvent(&e) != 0) {
        if (auto event = translate(e)) {
            return event;
        }
    }
    return std::nullopt;
}

namespace {

bool fingerDown(SDL_TouchID device, long long finger) {
    const int n = SDL_GetNumTouchFingers(device);
    for (int i = 0; i < n; ++i) {
        const SDL_Finger* f = SDL_GetTouchFinger(device, i);
        if (f && f->id == finger) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<platform::WindowEvent> SdlWindow::translate(const SDL_Event& e) {
    platform::WindowEvent out;
    switch (e.type) {
        case SDL_QUIT:
            out.type = platform::WindowEvent::Type::quit;
            return out;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            out.type = platform::WindowEvent::Type::pointerDown;
            out.position = toReference(e.button.x, e.button.y);
            return out;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            out.type = platform::WindowEvent::Type::pointerMove;
            out.position = toReference(e.motion.x, e.motion.y);
            return out;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            out.type = platform::WindowEvent::Type::pointerUp;
            out.position = toReference(e.button.x, e.button.y);
            return out;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) {
                break;
            }
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            out.type = platform::WindowEvent::Type::wheel;
            out.position = toReference(x, y);
            // SDL's y is positive away from the player (towards the start of a list); flipped
            // direction reverses it.
            const int away = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            out.wheel = static_cast<float>(-away);
            return out;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const long long id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN && finger_ && !fingerDown(e.tfinger.touchId, *finger_)) {
                finger_.reset();  // its lift was lost (a cancelled touch): the new finger leads
            }
            if (e.type == SDL_FINGERDOWN && !finger_) {
                finger_ = id;
            } else if (finger_ != id) {
                return std::nullopt;
            }
            if (e.type == SDL_FINGERUP) {
                finger_.reset();
            }
            int ww = 0;
            int wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            out.type = e.type == SDL_FINGERDOWN   ? platform::WindowEvent::Type::pointerDown
                       : e.type == SDL_FINGERUP ? platform::WindowEvent::Type::pointerUp
                                                : platform::WindowEvent::Type::pointerMove;
            out.position = toReference(static_cast<int>(e.tfinger.x * static_cast<float>(ww)),
                                       static_cast<int>(e.tfinger.y * static_cast<float>(wh)));
            return out;
        }
        case SDL_KEYDOWN:
        case SDL_CONTROLLERBUTTONDOWN: {
            const auto key = e.type == SDL_KEYDOWN ? boundKey(false, e.key.keysym.sym, (e.key.keysym.mod & KMOD_SHIFT) != 0)
                                                   : boundKey(true, e.cbutton.button);
            if (!key) {
                return std::nullopt;
            }
            out.type = platform::WindowEvent::Type::key;
            out.key = *key;
            return out;
        }
        case SDL_WINDOWEVENT:
            // The picture must be drawn again when the window shows, uncovers or resizes.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
                out.type = platform::WindowEvent::Type::redraw;
                return out;
            }
            return std::nullopt;
        case SDL_RENDER_TARGETS_RESET:
            // The textures drawn into (the kept picture) lost their pixels: drawn again, whole.
            out.type = platform::WindowEvent::Type::redraw;
            return out;
        case SDL_CONTROLLERDEVICEADDED:
            // Opened controllers report their buttons; the handle lives until the program ends.
            SDL_GameControllerOpen(e.cdevice.which);
            return std::nullopt;
        default:
            break;
    }
    return std::nullopt;
}

void SdlWindow::clear() {
    // The clear covers the whole output, bars included. The colour stays set for later drawing
    // that does not choose its own.
    SDL_SetRenderDrawColor(renderer_, 18, 16, 24, 255);
    SDL_RenderClear(renderer_);
}

void SdlWindow::present() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    present(std::vector<PixelBox>{{0, 0, w, h}});
}

void SdlWindow::present(const std::vector<PixelBox>& parts) {
    if (!copyParts_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    // SDL batches its drawing commands; unflushed ones would be missing from the buffer that is
    // copied below.
    SDL_RenderFlush(renderer_);
    if (SDL_GL_GetCurrentContext() != context_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PixelBox output{0, 0, w, h};
    for (const PixelBox& part : parts) {
        // Cut to the output before the rows are flipped: with h = 1000, a box from y0 = 100 to y1
        // = 300 is copied from row 700, 200 rows high.
        const PixelBox p = part.meet(output);
        if (!p.empty()) {
            // GLX counts rows from the bottom.
            copyPart(copyParts_, display_, drawable_, p.x0, h - p.y1, p.x1 - p.x0, p.y1 - p.y0);
        }
    }
}

unsigned long SdlWindow::nativeId() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<unsigned long>(info.info.x11.window);
    }
#endif
    // Also reached when a build with X11 support runs under another window system.
    return 0;
}

}  // namespace deepdeck::sdl
