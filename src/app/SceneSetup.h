#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/SceneBinder.h"

namespace deepdeck {

/// A draggable card: its card object, its name and the image of its face.
struct SwipeCardNodes {
    std::string card;
    std::string name;
    std::string face;
};

/// The scene's own set-up data, read from scene-setup.json beside the scene file:
///
///     {"fields": {"Player": {"GoldDisplay": "HeaderPanel/GoldDisplay", ...}, ...},
///      "labels": {"IntroPagePanel/NewGameBtn/Text": "newGame", ...},
///      "optionButtons": {"speed": [...], "textSize": [...], "motion": [...]},
///      "swipeCards": [{"card": "MainPagePanel/MainOpenCard", "name": "MainOpenCard",
///                      "face": "MainOpenCard/MainCardImage"}, ...],
///      "banner": {"heartSprite": "Icons/Heart_01", "yesColor": [90, 200, 120, 255]},
///      "deck": ["IconBronze/Icons/Gold_Parts", ...]}
///
/// "fields" gives the node path of each controller field, under its binding table's name and the
/// field's name (GameSceneNodes.h); "labels" the scene file's labels that are written in the
/// player's language, each with the name of its text in texts.json; "optionButtons" the settings
/// box's buttons, in the order of their choices; "swipeCards" the draggable cards; "banner" the
/// icon and colour of an accepted swipe's banner; "deck" the pictures shown on the opened card
/// before its first draw.
///
/// What the scene cannot start without (the file, "fields", "swipeCards", "optionButtons") is an
/// error; a fault in the rest is logged once and that part left as the scene file has it (a label
/// in its own words, no banner icon, a white banner, an empty deck).
class SceneSetup {
public:
    /// Far above the few kilobytes the set-up takes: a bigger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    /// Reads the file; nullopt and one line naming the file, the fault and the remedy when the scene
    /// cannot start on it. Faults in the optional parts go to log.
    static std::optional<SceneSetup> readFile(const std::string& file, platform::Log& log, std::string& error);
    /// As readFile(), from text; source names the file in messages.
    static std::optional<SceneSetup> parse(std::string_view text, const std::string& source, platform::Log& log,
                                           std::string& error);

    std::string source;
    platform::NodePaths fields;
    /// Node path and text name, in file order.
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<std::string> speedButtons;
    std::vector<std::string> textSizeButtons;
    std::vector<std::string> motionButtons;
    std::vector<SwipeCardNodes> swipeCards;
    /// Empty when the file gives none (the banner then shows no icon).
    std::string bannerHeartSprite;
    platform::Color bannerYesColor = platform::Color::white();
    std::vector<std::string> deck;
};

}  // namespace deepdeck
