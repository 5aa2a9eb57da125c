#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Scene.h"
#include "platform/SceneBinder.h"
#include "platform/Services.h"

namespace deepdeck {

class AdsRewardBox;
class AdsRewardBoxBtn;
class AdsRewardCloseBtn;
class AudioController;
class BattleLog;
class BgAudioController;
class DataCenter;
class DbController;
class GoldFullCharge;
class Header;
class IntroPage;
class Item;
class LanguageManager;
class LevelUpCard;
class MainCard;
class MainCardBack;
class MobileAdsManager;
class Monster;
class PanelController;
class Player;
class RecordCon;
class SecondCard;
class Skill;
class ThirdCard;
class ThirdGreyCard;
class ThirdPage;
class ExitBtn;
class ItemListBtn;
class RecordListBtn;
class SetBtn;
class SkillListBtn;
class SoundSet;
class SoundSetDisplay;
class SwipeManager;
class Swipeable;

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
    /// sceneFile: the scene.json of the asset folder. Throws SceneSetupError when it cannot be loaded
    /// or bound.
    GameScene(const platform::Services& services, const std::string& sceneFile);
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    /// The second start-up phase. Call once.
    void start();
    /// The per-frame step, called once per frame by the main loop.
    void update();

    const platform::Services& services() const { return services_; }
    platform::Scene& scene() { return scene_; }
    /// The swipe behaviour of a draggable card, by the card's name ("MainOpenCard", "SecondCardPanel",
    /// "LevelUpCardPanel", "ThirdCardPanel", "ThirdGreyCardPanel"); null for any other name.
    Swipeable* swipeable(std::string_view card) const;
    /// Whether any draggable card is flying out, sliding back or handing its swipe over.
    bool swipeInFlight() const;

private:
    void bindNodes(platform::SceneBinder& binder);
    void bindBattle(platform::SceneBinder& binder);
    void bindHeader(platform::SceneBinder& binder);
    void bindFlow(platform::SceneBinder& binder);
    void bindSwipe(platform::SceneBinder& binder);
    void bindMenus(platform::SceneBinder& binder);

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
    std::unique_ptr<Monster> monster_;
    std::unique_ptr<BattleLog> battleLog_;
    std::unique_ptr<Header> header_;
    std::unique_ptr<PanelController> panelController_;
    std::unique_ptr<GoldFullCharge> goldFullCharge_;
    std::unique_ptr<AdsRewardBox> adsRewardBox_;
    std::unique_ptr<MobileAdsManager> mobileAdsManager_;
    // The offer panel's buttons: scene objects without `instance`.
    std::unique_ptr<AdsRewardBoxBtn> adsRewardBoxBtn_;
    std::unique_ptr<AdsRewardCloseBtn> adsRewardCloseBtn_;
    std::unique_ptr<RecordCon> recordCon_;
    std::unique_ptr<DbController> dbController_;
    std::unique_ptr<IntroPage> introPage_;
    std::unique_ptr<MainCard> mainCard_;
    std::unique_ptr<SecondCard> secondCard_;
    std::unique_ptr<ThirdPage> thirdPage_;
    std::unique_ptr<ThirdCard> thirdCard_;
    std::unique_ptr<ThirdGreyCard> thirdGreyCard_;
    std::unique_ptr<LevelUpCard> levelUpCard_;
    // The face-down card's tap handler: a scene object without `instance`.
    std::unique_ptr<MainCardBack> mainCardBack_;
    std::unique_ptr<SoundSetDisplay> soundSetDisplay_;
    // The volume sliders' handlers, the menu buttons, the draggable cards and the deck: scene objects
    // without `instance`.
    std::unique_ptr<SoundSet> soundSet_;
    std::unique_ptr<ItemListBtn> itemListBtn_;
    std::unique_ptr<SkillListBtn> skillListBtn_;
    std::unique_ptr<RecordListBtn> recordListBtn_;
    std::unique_ptr<SetBtn> setBtn_;
    std::unique_ptr<ExitBtn> exitBtn_;
    static constexpr std::size_t kSwipeCards = 5;
    std::array<std::unique_ptr<Swipeable>, kSwipeCards> swipeables_;
    std::unique_ptr<SwipeManager> swipeManager_;
};

}  // namespace deepdeck
