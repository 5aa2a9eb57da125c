// The yardstick for the game's start: a bare SDL program that opens the window the game opens (the
// same subsystems, size, flags and renderer as sdl::SdlWindow) and presents one cleared frame.
// It says so on standard error ("bare: the first frame is on screen") and waits to be closed. FirstFrameBench
// runs it beside the game, and DesktopBench beside the idle game.
//
// BareWindow --present SECONDS: the yardstick for a battle in the window instead. It clears and
// presents the whole window at 60 frames a second for SECONDS, each frame at an absolute deadline
// (slept to with clock_nanosleep), and prints one line on standard output: the presents a second,
// the gaps between presents, and the CPU per present, the whole process's (every thread, the GL
// driver's included) and the main thread's, measured as DesktopBench measures the game's.

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double micros(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void present(SDL_Renderer* renderer, double seconds) {
    constexpr long kIntervalNs = 1'000'000'000L / 60;
    std::vector<double> at;
    std::vector<double> process;
    std::vector<double> main;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    double lastProcess = micros(CLOCK_PROCESS_CPUTIME_ID);
    double lastMain = micros(CLOCK_THREAD_CPUTIME_ID);
    const double start = micros(CLOCK_MONOTONIC);
    while (micros(CLOCK_MONOTONIC) - start < seconds * 1e6) {
        deadline.tv_nsec += kIntervalNs;
        if (deadline.tv_nsec >= 1'000'000'000L) {
            deadline.tv_nsec -= 1'000'000'000L;
            ++deadline.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        for (SDL_Event event; SDL_PollEvent(&event);) {
        }
        SDL_SetRenderDrawColor(renderer, 10, 9, 14, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        at.push_back(micros(CLOCK_MONOTONIC));
        const double p = micros(CLOCK_PROCESS_CPUTIME_ID);
        const double m = micros(CLOCK_THREAD_CPUTIME_ID);
        process.push_back(p - lastProcess);
        main.push_back(m - lastMain);
        lastProcess = p;
        lastMain = m;
    }
    // The first present makes the window's buffers and compiles the clear: left out, as the game's
    // first frame is.
    if (at.size() > 1) {
        at.erase(at.begin());
        process.erase(process.begin());
        main.erase(main.begin());
    }
    std::vector<double> gaps;
    for (std::size_t i = 1; i < at.size(); ++i) {
        gaps.push_back((at[i] - at[i - 1]) / 1e3);
    }
    const double span = at.size() > 1 ? (at.back() - at.front()) / 1e6 : 0;
    std::printf("bare presents: %zu in %.3f s, %.3f a second; gaps p50 %.2f ms, p99 %.2f ms, max %.2f ms; CPU per "
                "present, process p50 %.0f us, p99 %.0f us; main thread p50 %.0f us, p99 %.0f us\n",
                at.size(), span, span > 0 ? static_cast<double>(at.size() - 1) / span : 0, percentile(gaps, 0.5),
                percentile(gaps, 0.99), gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()),
                percentile(process, 0.5), percentile(process, 0.99), percentile(main, 0.5), percentile(main, 0.99));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double presentSeconds = 0;
    if (argc == 3 && std::string(argv[1]) == "--present") {
        presentSeconds = std::atof(argv[2]);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: BareWindow [--present SECONDS]\n");
        return 2;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare: cannot start the video system: %s\n", SDL_GetError());
        return 1;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("Deepdeck", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 640,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        std::fprintf(stderr, "bare: cannot draw in the window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 10, 9, 14, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "bare: the first frame is on screen\n");
    std::fflush(stderr);
    if (presentSeconds > 0) {
        present(renderer, presentSeconds);
    } else {
        for (SDL_Event event; SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
