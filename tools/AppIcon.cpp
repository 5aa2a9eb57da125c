// deepdeck-icon ASSETS OUT.png [SIZE]: the program's icon for menus and launchers, drawn at build time
// by the game's own renderer from the game's own art: the card back's gate on a card, with
// transparent corners. Run by the build; not installed.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "backends/sdl/OffscreenCanvas.h"
#include "backends/sdl/SceneRenderer.h"
#include "platform/AssetFolder.h"
#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SpriteLibrary.h"

using namespace deepdeck::platform;
using namespace deepdeck::sdl;

namespace {

// The card back's colours (see SceneRenderer::drawCardBack), on a layout of 256 units.
constexpr const char* kIconScene = R"({"layout": [256, 256], "root": {"name": "Icon", "size": [256, 256],
  "children": [
    {"name": "Card", "size": [232, 232],
     "style": {"fill": [72, 40, 96, 255], "border": [214, 170, 92, 255], "borderWidth": 10, "radius": 44},
     "children": [{"kind": "image", "name": "Gate", "size": [168, 168], "sprite": "Deco/CardBack"}]}]}})";

int fail(const std::string& message) {
    std::fprintf(stderr, "deepdeck-icon: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return fail("usage: deepdeck-icon ASSETS OUT.png [SIZE]");
    }
    const AssetFolder assets(argv[1]);
    const std::string out = argv[2];
    const int size = argc > 3 ? std::atoi(argv[3]) : 256;
    if (size < 16 || size > 1024) {
        return fail("SIZE must lie between 16 and 1024 pixels");
    }

    Log log;
    SpriteLibrary sprites(log);
    std::string error;
    if (!sprites.loadManifest(assets.file(assetfile::sprites), error)) {
        return fail(error);
    }
    Scene scene;
    if (!scene.loadText(kIconScene, "the icon scene", sprites, error)) {
        return fail(error);
    }
    auto canvas = OffscreenCanvas::create(size, size, error);
    if (!canvas) {
        return fail(error);
    }
    const std::size_t problems = log.lines().size();
    SceneRenderer renderer(canvas->renderer(), assets.file(assetfile::font), assets.file(assetfile::icons), log);
    VirtualFrameClock clock;
    renderer.drawOver(scene, clock);  // over the canvas's transparent pixels: the corners stay clear
    if (log.lines().size() != problems) {
        return fail("the icon was not drawn whole: " + log.lines().back());
    }
    if (!canvas->savePng(out, error)) {
        return fail(error);
    }
    return 0;
}
