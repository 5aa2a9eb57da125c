#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Scene.h"
#include "platform/SceneBinder.h"
#include "platform/Services.h"

namespace deepdeck {

class AdsRewardBox;
class AudioController;
class BgAudioController;
class DataCenter;
class GoldFullCharge;
class Item;
class LanguageManager;
class PanelController;
class Player;
class Skill;

/// Why a scene could not be set up: the scene file is missing or malformed, or a controller field
/// names a node the file lacks or one of another kind. what() lists every fault, one per line.
class SceneSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The composition root of one scene: loads the layout, creates every controller, binds their node
/// fields, runs the scene-start steps, and destroys them again.
///
/// Start-up has two phases. The constructor loads the scene file, creates the controllers (each
/// registering its `instance`: the text table first, then the catalogs, which are built from the
/// text table's language, then the rest) and binds their node fields. `start()` then runs each
/// controller's scene-start step, after all of them exist. The destructor drops pending routines and
/// destroys the controllers in reverse order of creation, which clears every `instance`, so the next
/// scene starts clean.
///
/// The scene keeps its own copy of the services (a set of references), which must outlive it.
class GameScene {
public:
    /// Throws SceneSetupError when the scene file cannot be loaded or bound.
    explicit GameScene(const platform::Services& services, std::string sceneFile = defaultSceneFile());
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// The second start-up phase. Call once.
    void start();
    /// The per-frame step, called once per frame by the main loop.
    void update();

    const platform::Services& services() const { return services_; }
    platform::Scene& scene() { return scene_; }

    /// assets/scene.json of the source tree.
    static std::string defaultSceneFile();

private:
    void bindNodes(platform::SceneBinder& binder);

    platform::Services services_;
    platform::Scene scene_;
    // Declared in creation order: members are destroyed in reverse.
    std::unique_ptr<LanguageManager> languageManager_;
    std::unique_ptr<Skill> skill_;
    std::unique_ptr<Item> item_;
    std::unique_ptr<AudioController> audioController_;
    std::unique_ptr<BgAudioController> bgAudioController_;
    std::unique_ptr<Player> player_;
    std::unique_ptr<DataCenter> dataCenter_;
    std::unique_ptr<PanelController> panelController_;
    std::unique_ptr<GoldFullCharge> goldFullCharge_;
    std::unique_ptr<AdsRewardBox> adsRewardBox_;
};

}  // namespace deepdeck
