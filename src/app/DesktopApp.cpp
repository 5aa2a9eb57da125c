#include "app/DesktopApp.h"

#include <memory>
#include <string>

#include "app/GameLoop.h"
#include "app/GameScene.h"
#include "platform/PointerRouter.h"
#include "platform/SceneRenderer.h"
#include "platform/SdlWindow.h"

namespace deepdeck {

int runDesktop(Runtime& runtime) {
    platform::Log& log = runtime.log();
    std::unique_ptr<GameScene> scene;
    try {
        scene = std::make_unique<GameScene>(runtime.services());
    } catch (const SceneSetupError& e) {
        log.error(e.what());
        return 1;
    }
    std::string error;
    auto window = platform::SdlWindow::open("Deepdeck", scene->scene().layoutSize(), error);
    if (!window) {
        log.error(error + " (the headless mode needs no display: deepdeck --headless)");
        return 1;
    }
    scene->start();

    GameLoop loop(runtime);
    loop.setScene(scene.get());
    platform::PointerRouter pointer(scene->scene().root());
    platform::SceneRenderer renderer(window->renderer(), platform::SceneRenderer::defaultFontFile(),
                                     std::string(DEEPDECK_ICONS_DIR) + "/icons.json", log);

    bool running = true;
    while (running) {
        loop.beginFrame();
        // With no routine waiting the game changes only on input: sleep on events instead of spinning.
        const int waitMs = runtime.routines().count() == 0 && !pointer.dragging() ? 100 : 0;
        for (auto event = window->poll(waitMs); event && running; event = window->poll(0)) {
            using Type = platform::WindowEvent::Type;
            switch (event->type) {
                case Type::quit:
                    running = false;
                    break;
                case Type::pointerDown:
                    pointer.pointerDown(event->position);
                    break;
                case Type::pointerMove:
                    pointer.pointerMove(event->position);
                    break;
                case Type::pointerUp:
                    pointer.pointerUp(event->position);
                    break;
                case Type::key:
                    break;
            }
        }
        loop.endFrame();
        renderer.draw(scene->scene(), runtime.clock());
        window->present();
    }
    loop.setScene(nullptr);
    scene.reset();
    runtime.store().flush();
    return 0;
}

}  // namespace deepdeck
