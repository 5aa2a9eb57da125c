#pragma once

#include <memory>

#include "platform/Services.h"

namespace deepdeck {

class DataCenter;
class Item;
class LanguageManager;
class Player;
class Skill;

/// The scene: creates every controller, runs the scene-start steps, and destroys them again.
///
/// Start-up has two phases. The constructor creates the controllers, each registering its
/// `instance`: the text table first, the catalogs next (they are built from the text table's
/// language), then the hero and the battle singleton. `start()` then runs each controller's
/// scene-start step, after all of them exist. The destructor destroys the controllers in reverse
/// order of creation, which clears every `instance`, so the next scene starts clean.
///
/// The scene keeps its own copy of the services (a set of references), which must outlive it.
class GameScene {
public:
    explicit GameScene(const platform::Services& services);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// The second start-up phase. Call once.
    void start();

    const platform::Services& services() const { return services_; }

private:
    platform::Services services_;
    // Declared in creation order: members are destroyed in reverse.
    std::unique_ptr<LanguageManager> languageManager_;
    std::unique_ptr<Skill> skill_;
    std::unique_ptr<Item> item_;
    std::unique_ptr<Player> player_;
    std::unique_ptr<DataCenter> dataCenter_;
};

}  // namespace deepdeck
