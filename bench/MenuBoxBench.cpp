// What a long stored id list costs when the game loads it and the player opens the skill and item
// boxes, against the number of pieces N in the list. Both figures should grow linearly with N: a
// tampered or bit-flipped store must not turn opening a box into a hang.
//
// - OpenBoxes/N: a store whose "playerSkillId", "playerItemId" and "playerUpgradeSkillId" each hold N
//   pieces repeating the ids the game starts with ("1.5.1.5...") is loaded on a new scene (the
//   scene-start step parses the lists), the run is continued from the title page, and the skill box
//   and then the item box are opened.
// - BoxRows/N: N rows attached to the skill box's grid from its row template, as opening a box does
//   for each listed skill: the box's layout alone, whatever the lists hold.
//
// Run: make bench, or ./build/release/bench/MenuBoxBench after a release build with benchmarks.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameScene.h"
#include "app/Runtime.h"
#include "platform/AssetFolder.h"
#include "platform/ButtonNode.h"
#include "platform/Log.h"
#include "ui/hud/MenuFrame.h"
#include "ui/hud/SkillSlot.h"

using namespace deepdeck;

namespace {

std::unique_ptr<Runtime> headlessRuntime(platform::Log& log) {
    Runtime::Config config;
    config.assetsDir = DEEPDECK_BENCH_ASSETS_DIR;
    std::string error;
    auto runtime = Runtime::create(config, log, error);
    if (!runtime) {
        std::fprintf(stderr, "menu box bench: %s\n", error.c_str());
        std::abort();
    }
    return runtime;
}

// N pieces that cycle through the given ones, joined by ".".
std::string repeated(std::initializer_list<const char*> pieces, long n) {
    std::string out;
    long i = 0;
    while (i < n) {
        for (const char* piece : pieces) {
            if (i == n) {
                break;
            }
            if (i > 0) {
                out += '.';
            }
            out += piece;
            ++i;
        }
    }
    return out;
}

void press(GameScene& scene, const char* path) {
    auto* button = scene.scene().findAs<platform::ButtonNode>(path);
    if (button == nullptr || !button->press()) {
        std::fprintf(stderr, "menu box bench: %s did not take the press\n", path);
        std::abort();
    }
}

void OpenBoxes(benchmark::State& state) {
    platform::Log log(false);
    auto runtime = headlessRuntime(log);
    platform::PreferenceStore& store = runtime->store();
    const long n = state.range(0);
    store.setString("playerSkillId", repeated({"1", "5"}, n));
    store.setString("playerItemId", repeated({"1", "2"}, n));
    store.setString("playerUpgradeSkillId", repeated({"1u1", "5u1"}, n));
    // A run to continue, so the title page's load button takes the press.
    store.setInt("killCount", 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<GameScene>(runtime->services(), runtime->assetFile(platform::assetfile::scene));
        state.ResumeTiming();
        scene->start();
        press(*scene, "IntroPagePanel/LoadBtn");
        press(*scene, "MenuBar/SkillBtn");
        press(*scene, "MenuBar/ItemBtn");
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(OpenBoxes)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

void BoxRows(benchmark::State& state) {
    platform::Log log(false);
    auto runtime = headlessRuntime(log);
    GameScene scene(runtime->services(), runtime->assetFile(platform::assetfile::scene));
    scene.start();
    platform::Node* rowTemplate = scene.scene().find("SkillBox/SkillSlotTemplate");
    platform::Node* grid = scene.scene().find("SkillGridBox/SkillGrid");
    if (rowTemplate == nullptr || grid == nullptr) {
        std::fprintf(stderr, "menu box bench: the skill box has no row template or grid\n");
        std::abort();
    }
    const long n = state.range(0);
    for (auto _ : state) {
        for (long i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(MenuFrame::addRow<SkillSlot>(*rowTemplate, *grid, log));
        }
        state.PauseTiming();
        grid->destroyChildren();
        scene.scene().collectGarbage();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BoxRows)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
