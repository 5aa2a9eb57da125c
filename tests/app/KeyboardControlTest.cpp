#include "app/KeyboardControl.h"

#include <gtest/gtest.h>

#include "platform/ButtonNode.h"

using namespace deepdeck;
using platform::Vec2;

namespace {

// A title with two buttons (one not interactable), a face-down card and a draggable card.
struct Keys : ::testing::Test {
    Keys() {
        auto root = std::make_unique<platform::Node>("Canvas");
        root->setSize({720, 1280});
        a = root->add<platform::ButtonNode>("A");
        b = root->add<platform::ButtonNode>("B");
        off = root->add<platform::ButtonNode>("Off");
        off->setInteractable(false);
        back = root->add<platform::Node>("BackCard");
        card = root->add<platform::Node>("Card");
        card->setPosition({0, -15, 0});
        a->onPress([this] { pressed += "A"; });
        b->onPress([this] { pressed += "B"; });
        back->onTap([this](Vec2) { pressed += "tap"; });
        card->onDragBegin([this](Vec2 p) { drags.push_back(p); });
        card->onDrag([this](Vec2 p) { drags.push_back(p); });
        card->onDragEnd([this](Vec2 p) {
            drags.push_back(p);
            ended = true;
        });
        scene.setRoot(std::move(root));
    }
    platform::Scene scene;
    platform::ButtonNode* a;
    platform::ButtonNode* b;
    platform::ButtonNode* off;
    platform::Node* back;
    platform::Node* card;
    std::string pressed;
    std::vector<Vec2> drags;
    bool ended = false;
    KeyboardControl keys{scene};
};

}  // namespace

TEST_F(Keys, TabCyclesOverInteractableButtonsAndConfirmPressesTheFocusedOne) {
    keys.press(KeyboardControl::Key::confirm);  // no focus yet: the face-down card is tapped
    keys.press(KeyboardControl::Key::next);
    EXPECT_EQ(keys.focus(), a);
    keys.press(KeyboardControl::Key::next);
    EXPECT_EQ(keys.focus(), b);
    keys.press(KeyboardControl::Key::confirm);
    keys.press(KeyboardControl::Key::next);  // "Off" is skipped
    EXPECT_EQ(keys.focus(), a);
    b->setShown(false);
    keys.press(KeyboardControl::Key::next);
    EXPECT_EQ(keys.focus(), a) << "a hidden button takes no focus";
    EXPECT_EQ(pressed, "tapB");
}

TEST_F(Keys, ArrowsSwipeTheCardWithARealDragSpreadOverFrames) {
    keys.press(KeyboardControl::Key::right);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0], (Vec2{360, 625}));  // the drag starts where the card is
    int frames = 0;
    while (keys.swiping()) {
        keys.frame();
        ++frames;
    }
    EXPECT_GT(frames, 5) << "a swipe is a movement, not a jump";
    EXPECT_TRUE(ended);
    EXPECT_EQ(drags.back(), (Vec2{0.95f * 720, 625}));
    for (std::size_t i = 1; i < drags.size(); ++i) {
        EXPECT_GE(drags[i].x, drags[i - 1].x);
    }
    drags.clear();
    keys.press(KeyboardControl::Key::left);
    while (keys.swiping()) {
        keys.frame();
    }
    EXPECT_FLOAT_EQ(drags.back().x, 0.05f * 720);
}
