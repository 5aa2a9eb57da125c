#include "platform/Node.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/ImageNode.h"
#include "platform/Scene.h"
#include "platform/SliderNode.h"
#include "platform/TextNode.h"

using namespace deepdeck::platform;

namespace {

// A node that reports when its memory is freed, so a test can tell "detached" from "deleted".
class Watched : public Node {
public:
    Watched(std::string name, std::vector<std::string>* freed) : Node(std::move(name)), freed_(freed) {}
    ~Watched() override { freed_->push_back(name()); }

private:
    std::vector<std::string>* freed_;
};

}  // namespace

TEST(Node, OwnShownFlagAndVisibilityInTheHierarchyDiffer) {
    Scene scene;
    Node* panel = scene.root().add<Node>("Panel");
    Node* card = panel->add<Node>("Card");
    Node* label = card->add<TextNode>("Label");

    struct Case {
        const char* what;
        bool rootShown, panelShown, cardShown, cardTemplate;
        bool labelVisible;
    };
    const Case cases[] = {
        {"all shown", true, true, true, false, true},
        {"grandparent hidden", true, false, true, false, false},
        {"parent hidden", true, true, false, false, false},
        {"root hidden", false, true, true, false, false},
        {"parent is a template", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.root().setShown(c.rootShown);
        panel->setShown(c.panelShown);
        card->setShown(c.cardShown);
        card->setTemplate(c.cardTemplate);
        EXPECT_TRUE(label->shown());  // the label's own flag never moved
        EXPECT_EQ(label->visible(), c.labelVisible);
        EXPECT_EQ(label->toJson()["visible"], c.labelVisible);
    }
}

TEST(Node, ScreenPositionAddsParentOffsetsFromTheScreenCentreAndRoundTrips) {
    Scene scene;
    Node* panel = scene.root().add<Node>("Panel");
    panel->setPosition({10, 20, 0});
    panel->setRotation(90);  // drawn only: it must not swing the child around
    Node* card = panel->add<Node>("Card");
    card->setPosition({5, -5, 3});

    EXPECT_EQ(scene.root().screenPosition(), (Vec2{360, 640}));
    EXPECT_EQ(panel->screenPosition(), (Vec2{370, 660}));
    EXPECT_EQ(card->screenPosition(), (Vec2{375, 655}));

    card->setScreenPosition({100, 1200});
    EXPECT_EQ(card->position(), (Vec3{-270, 540, 3}));  // z is the node's own, kept
    EXPECT_EQ(card->screenPosition(), (Vec2{100, 1200}));

    // Moving the parent carries the child along on screen, not in local terms.
    panel->setPosition({-10, 0, 0});
    EXPECT_EQ(card->position(), (Vec3{-270, 540, 3}));
    EXPECT_EQ(card->screenPosition(), (Vec2{80, 1180}));
    EXPECT_FLOAT_EQ(card->screenRotation(), 90);
}

TEST(Node, DestroyedNodesLeaveAtOnceButAreFreedOnlyByCollectGarbage) {
    std::vector<std::string> freed;  // outlives the scene, whose nodes write to it as they go
    Scene scene;
    Node* list = scene.root().add<Node>("List");
    Node* header = list->addChild(std::make_unique<Watched>("Header", &freed));
    Node* row1 = list->addChild(std::make_unique<Watched>("Row1", &freed));
    Node* row2 = list->addChild(std::make_unique<Watched>("Row2", &freed));
    Node* deep = row2->addChild(std::make_unique<Watched>("Deep", &freed));

    list->destroyChildren(1);  // keep the header

    EXPECT_EQ(list->childCount(), 1u);
    EXPECT_EQ(list->child(0), header);
    EXPECT_EQ(scene.find("Row1"), nullptr);
    EXPECT_EQ(scene.find("Row2/Deep"), nullptr);
    EXPECT_TRUE(row1->destroyed());
    EXPECT_FALSE(deep->visible());
    EXPECT_EQ(list->toJson()["children"], 1);
    // Still readable this frame: a pass holding these pointers must not touch freed memory.
    EXPECT_EQ(row1->name(), "Row1");
    EXPECT_EQ(deep->parent(), row2);
    // Destroying inside an already destroyed subtree is safe, and that node dies with it.
    deep->destroy();
    EXPECT_TRUE(freed.empty());

    EXPECT_EQ(scene.collectGarbage(), 2u);
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, (std::vector<std::string>{"Deep", "Row1", "Row2"}));
    EXPECT_EQ(scene.collectGarbage(), 0u);
    EXPECT_EQ(header->name(), "Header");
}

TEST(Node, AHandlerMayDestroyItsOwnRowAndSiblingsWhileAPassWalksThem) {
    std::vector<std::string> freed;  // outlives the scene, whose nodes write to it as they go
    Scene scene;
    Node* list = scene.root().add<Node>("List");
    std::vector<ButtonNode*> buttons;
    for (const char* name : {"A", "B", "C"}) {
        Node* row = list->addChild(std::make_unique<Watched>(name, &freed));
        buttons.push_back(row->add<ButtonNode>("Btn"));
    }
    std::vector<std::string> pressed;
    // A's handler removes its own row and goes on using it; B's clears the whole list, the way a
    // refresh rebuilds rows.
    buttons[0]->onPress([&pressed, b = buttons[0]] {
        Node* row = b->parent();
        row->destroy();
        pressed.push_back(row->name() + (b->visible() ? " still drawn" : " gone"));
    });
    buttons[1]->onPress([&pressed, list] {
        pressed.push_back("B saw " + std::to_string(list->childCount()));
        list->destroyChildren();
    });
    buttons[2]->onPress([&pressed] { pressed.push_back("C"); });

    for (Node* row : list->children()) {
        static_cast<ButtonNode*>(row->findChild("Btn"))->press();
    }

    // C's row was detached by B before its turn, so its press did nothing; no freed memory was
    // touched on the way.
    EXPECT_EQ(pressed, (std::vector<std::string>{"A gone", "B saw 2"}));
    EXPECT_EQ(list->childCount(), 0u);
    EXPECT_TRUE(freed.empty());
    scene.collectGarbage();
    EXPECT_EQ(freed.size(), 3u);
}

TEST(Node, DestroyingTheRootOrTwiceDoesNothing) {
    Scene scene;
    Node* a = scene.root().add<Node>("A");
    scene.root().destroy();
    EXPECT_FALSE(scene.root().destroyed());
    a->destroy();
    a->destroy();
    EXPECT_EQ(scene.collectGarbage(), 1u);
}

TEST(ButtonNode, PressRunsListenersInOrderOnlyWhenInteractableAndVisible) {
    Scene scene;
    Node* panel = scene.root().add<Node>("Panel");
    auto* button = panel->add<ButtonNode>("Btn");
    std::vector<int> calls;
    button->onPress([&] { calls.push_back(1); });
    button->onPress([&] { calls.push_back(2); });

    EXPECT_TRUE(button->press());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    calls.clear();
    button->setInteractable(false);
    EXPECT_FALSE(button->press());
    button->setInteractable(true);
    panel->setShown(false);
    EXPECT_FALSE(button->press());
    EXPECT_TRUE(calls.empty());
}

TEST(SliderNode, ChangeEventOnlyWhenTheClampedValueChanges) {
    SliderNode slider("Volume");
    std::vector<float> seen;
    slider.onValueChanged([&](float v) { seen.push_back(v); });

    slider.setValue(0.5f);
    slider.setValue(0.5f);  // no change, no event
    slider.setValue(3.0f);  // clamped to 1
    slider.setValue(2.0f);  // clamps to 1 again: no change
    slider.setValueWithoutNotify(0.25f);
    slider.setRange(0.5f, 2.0f);  // pulls 0.25 up to 0.5
    slider.setValue(-1.0f);       // clamps to 0.5: no change
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.5f}));
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

TEST(Animator, PlayRecordsTheNameAndTheSceneClockTimeAndCopiesKeepTheirOwnOwner) {
    Scene scene;
    VirtualFrameClock clock(60);
    scene.setClock(&clock);
    Node* card = scene.root().add<Node>("Card");
    Animator& animator = card->addAnimator();
    animator.setBool("showBanner", true);
    for (int i = 0; i < 30; ++i) {
        clock.beginFrame();
    }

    EXPECT_TRUE(animator.play("open"));
    EXPECT_EQ(animator.lastPlayed(), "open");
    EXPECT_EQ(animator.playStartedAt(), 500'000);

    animator.setEnabled(false);
    EXPECT_FALSE(animator.play("close"));
    EXPECT_EQ(animator.lastPlayed(), "open");
    EXPECT_TRUE(animator.getBool("showBanner"));
    EXPECT_FALSE(animator.getBool("neverSet"));

    // A copy must read its own scene's clock, not reach through the node it was copied from.
    animator.setEnabled(true);
    Node* copy = card->instantiate(scene.root());
    card->destroy();
    scene.collectGarbage();
    clock.beginFrame();
    ASSERT_NE(copy->animator(), nullptr);
    EXPECT_TRUE(copy->animator()->getBool("showBanner"));
    EXPECT_TRUE(copy->animator()->play("flip"));
    EXPECT_EQ(copy->animator()->playStartedAt(), clock.now());
    EXPECT_EQ(copy->animator()->playCount(), 2u);
}

TEST(Node, DumpGivesTheFieldsOfEachKind) {
    Scene scene;
    auto* text = scene.root().add<TextNode>("Title");
    text->setText("던전 카드");
    text->setColor({10, 20, 30, 40});
    text->setPosition({1, 2, 3});
    auto* image = scene.root().add<ImageNode>("Art");
    auto* button = scene.root().add<ButtonNode>("Btn");
    button->setInteractable(false);
    button->add<TextNode>("Text");
    auto* slider = scene.root().add<SliderNode>("Volume");
    slider->setValue(0.75f);

    const nlohmann::json t = text->toJson();
    EXPECT_EQ(t["kind"], "text");
    EXPECT_EQ(t["text"], "던전 카드");
    EXPECT_EQ(t["color"], nlohmann::json({10, 20, 30, 40}));
    EXPECT_EQ(t["pos"], nlohmann::json({1.0, 2.0, 3.0}));
    EXPECT_EQ(t["screen"], nlohmann::json({361.0, 642.0}));
    EXPECT_FALSE(t.contains("interactable"));
    EXPECT_TRUE(image->toJson()["sprite"].is_null());
    EXPECT_FALSE(image->toJson().contains("text"));
    EXPECT_EQ(button->toJson()["interactable"], false);
    EXPECT_EQ(button->toJson()["children"], 1);
    EXPECT_EQ(slider->toJson()["value"], 0.75);
    EXPECT_FALSE(slider->toJson().contains("animator"));
}
