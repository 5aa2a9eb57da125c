#include "platform/FocusRing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/FrameClock.h"
#include "platform/Log.h"
#include "platform/Scene.h"

using namespace deepdeck::platform;

namespace {

// Two tappable cards side by side that overlap in the middle, the right one drawn last (on top):
// a finger reaches both, and where they overlap it taps the right one.
struct OverlappingCards {
    OverlappingCards() {
        Node& root = scene.root();
        root.setSize({720, 1280});
        for (Node** card : {&under, &over}) {
            *card = root.add<Node>(card == &under ? "Under" : "Over");
            (*card)->setSize({400, 400});
            Node* tapped = *card;
            tapped->onTap([this, tapped](Vec2) { taps += tapped->name() + " "; });
        }
        under->setPosition({-100, 0, 0});
        over->setPosition({100, 0, 0});
    }
    VirtualFrameClock clock;
    Log log{false};
    RoutineScheduler routines{clock, log};
    Scene scene;
    Node* under = nullptr;
    Node* over = nullptr;
    FocusRing ring{scene, routines};
    std::string taps;
};

}  // namespace

TEST(FocusRing, ConfirmTapsTheFocusedNodeOrElseTheTopMostTappableOne) {
    struct Case {
        const char* what;
        int tabs;          // Tab presses before the confirm
        bool hideOver;     // the top card gone before the confirm
        const char* taps;  // what the confirm tapped
    };
    const Case cases[] = {
        {"no focus: the card drawn last, on top", 0, false, "Over "},
        {"the focus on the card underneath", 1, false, "Under "},
        {"the focus moved on to the top card", 2, false, "Over "},
        {"no focus, the top card hidden", 0, true, "Under "},
    };
    for (const Case& c : cases) {
        OverlappingCards f;
        ASSERT_EQ(f.ring.ring(), (std::vector<Node*>{f.under, f.over})) << "both reachable, left to right";
        for (int i = 0; i < c.tabs; ++i) {
            f.ring.moveFocus(1);
        }
        f.over->setShown(!c.hideOver);
        f.ring.confirm();
        EXPECT_EQ(f.taps, c.taps) << c.what;
    }
}
