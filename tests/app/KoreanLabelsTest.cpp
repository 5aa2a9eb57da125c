// On a Korean device every label the game writes is in Korean: every text on screen, over every
// screen, is listed, and a word in Latin letters fails unless it is one of the few texts the game
// shows the same in both languages (the stat names, "Kill Count", the page titles and the like),
// or a name that is nobody's to translate (the game's own, the icons' credit).

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using Lines = std::vector<std::string>;

// The words of the texts shown alike in both languages, and of the names and credits.
const std::set<std::string> kSameInBothLanguages{
    // The stat bars, the header, the page titles, the info panel, the level-up and grey reward
    // cards, the skill specials and the log's marks.
    "HP", "MP", "Armor", "Gold", "Kill", "Count", "Monster", "Lv", "BATTLE", "REWARD", "LEVEL", "UP", "Highest",
    "Record", "Level", "ARMOR", "FULL", "FullArmor", "ManaBurn", "Max", "Combo", "Blacksmith", "Healing", "Mana",
    "Potion",
    // The game's name and the icons' credit.
    "Deepdeck", "Icons", "game", "icons", "net", "Lorc", "Delapouite", "contributors", "CC", "BY"};

Lines plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Screen {
    const char* name;
    Lines setup;
};

TEST(KoreanLabels, EveryTextOnEveryScreenIsKoreanButTheTextsShownAlikeInBothLanguages) {
    const Lines faceDown{"tap NewGameBtn", "advance 0.4"};
    const Lines monster = plus(faceDown, {"rolls 4 5 0 0", "tap BackCard"});
    const auto win = [](const Lines& before) {
        return plus(before, {"store set monsterHp int 1", "swipe MainOpenCard right", "rolls 0 1 1 0", "advance 0.35",
                             "rolls 0", "advance 0.4"});
    };
    const Lines won = win(monster);
    const std::string records =
        R"(store set recordData string {"Items": [{"killCount": 9, "recordDate": "2026/12/19 21:14:05"}]})";
    const std::vector<Screen> screens{
        {"the title page", {records, "restart"}},
        {"the title page's sound panel", {"tap SoundBtn"}},
        {"the face-down card and its hint", faceDown},
        {"a monster card", monster},
        {"a gold card", plus(faceDown, {"rolls 1 1 0", "tap BackCard"})},
        {"the item box", plus(monster, {"tap ItemBtn"})},
        {"the skill box", plus(monster, {"tap SkillBtn"})},
        {"the records box", plus({records}, plus(monster, {"tap RecordBtn"}))},
        {"the hero box", plus(monster, {"tap HeroBtn"})},
        {"the settings box", plus(monster, {"tap SettingBtn"})},
        {"the exit question", plus(monster, {"tap SettingBtn", "tap ExitBtn"})},
        {"the legend", plus(monster, {"tap LegendBtn"})},
        {"the result card", won},
        {"the battle log", plus(won, {"tap LogButton"})},
        {"the reward page", plus(won, {"swipe SecondCardPanel right", "advance 1"})},
        {"the ad offer", win(plus(faceDown, {"store set killCount int 9", "rolls 4 5 0 0", "tap BackCard"}))},
    };
    const std::regex word("[A-Za-z]+");
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        test::DriverSession game(std::nullopt, 1, platform::Language::korean);
        std::string script;
        for (const std::string& line : plus(screen.setup, {"advance 0.5"})) {
            script += line + "\n";
        }
        game.play(script);
        int texts = 0;
        const nlohmann::json shown = game.visibleState()["nodes"];
        for (const auto& [path, node] : shown.items()) {
            if (!node.contains("text") || node["text"].get<std::string>().empty()) {
                continue;
            }
            ++texts;
            const std::string text = node["text"];
            for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
                const std::string w = it->str();
                if (!kSameInBothLanguages.contains(w)) {
                    ADD_FAILURE() << path << " shows \"" << text << "\": \"" << w << "\" is not Korean";
                }
            }
        }
        EXPECT_GT(texts, 0) << "the screen showed no text at all";
    }
}

}  // namespace
}  // namespace deepdeck
