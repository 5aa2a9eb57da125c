// Every control a finger can reach, on every screen, takes a press over at least 44 x 44 CSS pixels
// on a phone 360 x 640 CSS pixels (the layout's 720 x 1280 units at half a pixel a unit), and on the
// taller phones the layout stretches to (390 x 844, 412 x 915: the same 720 units across, more
// pixels a unit): measured through the pointer's own hit test, outwards from the control's centre,
// so a neighbour or a surface that takes part of a control's area counts against it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KeyboardControl.h"
#include "platform/PointerRouter.h"
#include "support/DriverSession.h"

namespace deepdeck {
namespace {

using Lines = std::vector<std::string>;
using platform::Node;
using platform::PointerRouter;
using platform::Vec2;

constexpr float kLeastCss = 44;

struct Phone {
    const char* name;
    float width, height;  // CSS pixels
};
constexpr Phone kPhones[] = {{"360 x 640", 360, 640}, {"390 x 844", 390, 844}, {"412 x 915", 412, 915}};

// How far from the centre the control keeps taking the press, in units, along one direction.
float reach(Node& root, Node& control, Vec2 along) {
    const Vec2 c = control.screenPosition();
    float d = 0;
    while (d < 400) {
        const Vec2 p{c.x + along.x * (d + 1), c.y + along.y * (d + 1)};
        if (!root.contains(p) || PointerRouter::hitAt(root, p) != &control) {
            break;
        }
        d += 1;
    }
    return d;
}

struct Screen {
    const char* name;
    Lines setup;
};

Lines plus(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TouchTargets, EveryReachableControlTakesAFingerOverAtLeast44CssPixelsEachWay) {
    const Lines faceDown{"tap NewGameBtn", "advance 0.4"};
    const Lines opened = plus(faceDown, {"rolls 1 1 0", "tap BackCard"});
    const Lines won = plus(
        faceDown, {"rolls 4 5 0 0", "tap BackCard", "store set monsterHp int 1", "swipe MainOpenCard right",
                   "rolls 0 1 1 0", "advance 0.35", "rolls 0", "advance 0.4"});
    const std::string records =
        R"(store set recordData string {"Items": [{"killCount": 9, "recordDate": "2026/12/19 21:14:05"}, )"
        R"({"killCount": 4, "recordDate": "2026/12/20 08:02:41"}, {"killCount": 2, "recordDate": "2026/12/21 18:30:12"}]})";
    const std::vector<Screen> screens{
        {"the title page", {}},
        {"the title page's sound panel", {"tap SoundBtn"}},
        {"the face-down card", faceDown},
        {"the opened card", opened},
        {"the item box", plus(opened, {"tap ItemBtn"})},
        {"the skill box", plus(opened, {"tap SkillBtn"})},
        {"the records box", plus({records}, plus(opened, {"tap RecordBtn"}))},
        {"the hero box", plus(opened, {"tap HeroBtn"})},
        {"the settings box", plus(opened, {"tap SettingBtn"})},
        {"the exit question", plus(opened, {"tap SettingBtn", "tap ExitBtn"})},
        {"the legend", plus(opened, {"tap LegendBtn"})},
        {"the result card", won},
        {"the battle log", plus(won, {"tap LogButton"})},
        {"the ad offer", plus({"store set killCount int 9"}, won)},
    };
    for (const Phone& phone : kPhones) {
        SCOPED_TRACE(phone.name);
        const float cssPerUnit = phone.width / 720.0f;
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name);
            test::DriverSession game;
            std::string script =
                "screen " + std::to_string(phone.width) + " " + std::to_string(phone.height) + "\n";
            for (const std::string& line : plus(screen.setup, {"advance 0.5"})) {
                script += line + "\n";
            }
            game.play(script);
            Node& root = game.driver().scene()->scene().root();
            const std::vector<Node*> controls = game.driver().keys()->ring();
            EXPECT_FALSE(controls.empty()) << "a screen with nothing to press measured nothing";
            for (Node* control : controls) {
                const float across = reach(root, *control, {-1, 0}) + reach(root, *control, {1, 0}) + 1;
                const float down = reach(root, *control, {0, -1}) + reach(root, *control, {0, 1}) + 1;
                EXPECT_GE(across * cssPerUnit, kLeastCss)
                    << control->path() << " is " << across * cssPerUnit << " CSS px wide to a finger";
                EXPECT_GE(down * cssPerUnit, kLeastCss)
                    << control->path() << " is " << down * cssPerUnit << " CSS px tall to a finger";
            }
        }
    }
}

}  // namespace
}  // namespace deepdeck
