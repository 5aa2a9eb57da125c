#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/Controllers.h"
#include "app/SceneSetup.h"
#include "game/battle/Screens.h"
#include "platform/Scene.h"
#include "platform/SceneBinder.h"
#include "platform/Services.h"

namespace deepdeck {

class MenuGroup;
class RecordListBtn;
class SwipeManager;
class Swipeable;

/// Why a scene could not be set up: the scene file is missing or malformed, or a controller field
/// names a node the file lacks or one of another kind. what() lists every fault, one per line.
class SceneSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The composition root of one scene: loads the layout, creates every controller, binds their node
/// fields from one table per controller, runs the scene-start steps, and destroys them again.
///
/// Start-up has two phases. The constructor loads the scene file, binds the shared screens, then
/// creates the controllers, each bound and wired as it is made. They are made in this order, each
/// becoming its type's `instance` as it is made: the text table first, then the catalogs, which are
/// built from the text table's language, then the sound, the hero, the battle, the header, the card
/// flow, the ad offer, the records, the pages and cards, the volume panel, the menu buttons and
/// last the draggable cards and the deck. `start()` then runs each controller's scene-start step,
/// after all of them exist. The destructor drops pending routines and destroys the controllers in
/// reverse order of creation, which clears every `instance`, so the next scene starts clean.
///
/// The scene keeps its own copy of the services (a set of references), which must outlive it.
class GameScene {
public:
    /// sceneFile: the scene.json of the asset folder, whose texts.json beside it gives the texts (a
    /// missing or damaged one is logged and shows each text's name) and scene-setup.json the node
    /// paths and the rest of the set-up's data. Throws SceneSetupError when the scene or its set-up
    /// cannot be loaded or bound.
    GameScene(const platform::Services& services, const std::string& sceneFile);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// The second start-up phase. Call once.
    void start();
    /// The per-frame step, called once per frame by the main loop.
    void update();
    /// Takes every controller off its `instance` while another scene lives (a replay being
    /// watched), and puts them back. Call resume() after the other scene is gone, and before this
    /// one is destroyed.
    void suspend() { controllers_.setRegistered(false); }
    void resume() { controllers_.setRegistered(true); }

    const platform::Services& services() const { return services_; }
    platform::Scene& scene() { return scene_; }
    /// The swipe behaviour of a draggable card, by the card's name ("MainOpenCard", "SecondCardPanel",
    /// "LevelUpCardPanel", "ThirdCardPanel", "ThirdGreyCardPanel"); null for any other name.
    Swipeable* swipeable(std::string_view card) const;
    /// Whether any draggable card is flying out, sliding back or handing its swipe over.
    bool swipeInFlight() const;
    /// The records button, whose rows offer the replays of their runs.
    RecordListBtn* recordList() const { return recordList_; }

private:
    void addCatalogsAndSound(const std::string& textsFile);
    void addBattle(platform::SceneBinder& binder);
    void addFlow(platform::SceneBinder& binder);
    void addPages(platform::SceneBinder& binder);
    void addMenus(platform::SceneBinder& binder);
    // addMenus' parts: the volume sliders; the item, skill, record, settings and exit boxes; the
    // options; the hero's stats and the legend; the menu bar's icons, row templates and showing.
    void addVolumes(platform::SceneBinder& binder);
    void addMenuBoxes(platform::SceneBinder& binder);
    void addOptions(platform::SceneBinder& binder);
    void addHeroAndLegend(platform::SceneBinder& binder);
    void addMenuBar(platform::SceneBinder& binder);
    void addSwipe(platform::SceneBinder& binder);

    platform::Services services_;
    platform::Scene scene_;
    // The node paths, the draggable cards and the rest of the set-up's data (scene-setup.json).
    SceneSetup setup_;
    // Bound before any controller is made; every controller that shows or hides one holds a
    // reference to it.
    Screens screens_;
    Controllers controllers_;
    // The draggable cards and the deck, owned by controllers_.
    static constexpr std::size_t kSwipeCards = 5;
    std::array<Swipeable*, kSwipeCards> swipeables_{};
    SwipeManager* swipeManager_ = nullptr;
    RecordListBtn* recordList_ = nullptr;
    MenuGroup* menus_ = nullptr;
};

}  // namespace deepdeck
