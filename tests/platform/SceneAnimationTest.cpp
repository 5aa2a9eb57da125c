// The scene's picture revision (it moves when, and only when, something drawn changes) and the
// animations a scene file describes: clips that drive a node's drawn scale and cover over time, and
// bound parameters that set its alpha.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/ImageNode.h"
#include "platform/Scene.h"
#include "platform/SliderNode.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

using namespace deepdeck::platform;
using ::testing::HasSubstr;

namespace {

// A page on show with a label, a button, a slider and a faded-out banner, and a hidden page with a
// label of its own.
struct RevisionScene {
    // Builds the two ways a node can go undrawn. The banner stays shown but has alpha 0, and the
    // icon under it inherits that; the other page is switched off by its shown flag, with a label
    // beneath it that is itself still shown. The cases below need both, because a change under
    // either must count as no change at all.
    RevisionScene() {
        Node& root = scene.root();
        page = root.add<Node>("Page");
        label = page->add<TextNode>("Label");
        button = page->add<ButtonNode>("Button");
        slider = page->add<SliderNode>("Slider");
        banner = page->add<ImageNode>("Banner");
        banner->setAlpha(0);
        icon = banner->add<ImageNode>("Icon");
        hidden = root.add<Node>("Hidden");
        hidden->setShown(false);
        hiddenLabel = hidden->add<TextNode>("Label");
    }

    // The scene owns the whole tree. The pointers below only look into it, so they are good for as
    // long as the tree is.
    Scene scene;
    Node* page = nullptr;
    TextNode* label = nullptr;
    ButtonNode* button = nullptr;
    SliderNode* slider = nullptr;
    ImageNode* banner = nullptr;
    ImageNode* icon = nullptr;
    Node* hidden = nullptr;
    TextNode* hiddenLabel = nullptr;
};

}  // namespace

// Each change gives the node the scene must list as changed, or null for a change nothing shows.
TEST(SceneRevision, MovesAndListsTheNodeForEveryDrawnChangeAndForNothingElse) {
    struct Case {
        const char* what;
        // Makes one change and returns the node expected in the list. The loop compares the list
        // with that node's id, so a case that changes something drawn must return the node the
        // scene blames, which for destroyChildren is the parent and for add is the new child.
        std::function<const Node*(RevisionScene&)> change;
    };
    const std::vector<Case> cases = {
        {"a new text on show", [](RevisionScene& f) { f.label->setText("Gold"); return f.label; }},
        {"the same text again", [](RevisionScene& f) { f.label->setText(f.label->text()); return nullptr; }},
        {"a recoloured label", [](RevisionScene& f) { f.label->setColor({1, 2, 3, 255}); return f.label; }},
        {"a label moved", [](RevisionScene& f) { f.label->setPosition({0, 10, 0}); return f.label; }},
        {"a label moved to a screen position",
         [](RevisionScene& f) { f.label->setScreenPosition({100, 200}); return f.label; }},
        {"a label moved where it is",
         [](RevisionScene& f) { f.label->setPosition(f.label->position()); return nullptr; }},
        {"a label moved to the screen position it has",
         [](RevisionScene& f) { f.label->setScreenPosition(f.label->screenPosition()); return nullptr; }},
        {"a turned page", [](RevisionScene& f) { f.page->setRotation(5); return f.page; }},
        {"a resized page", [](RevisionScene& f) { f.page->setSize({50, 50}); return f.page; }},
        {"a page narrowed", [](RevisionScene& f) { f.page->setScaleX(0.5f); return f.page; }},
        {"a greyed-out button", [](RevisionScene& f) { f.button->setInteractable(false); return f.button; }},
        {"a slider moved", [](RevisionScene& f) { f.slider->setValue(0.5f); return f.slider; }},
        {"a slider moved without its event",
         [](RevisionScene& f) { f.slider->setValueWithoutNotify(0.25f); return f.slider; }},
        {"a label hidden", [](RevisionScene& f) { f.label->setShown(false); return f.label; }},
        {"a hidden page shown", [](RevisionScene& f) { f.hidden->setShown(true); return f.hidden; }},
        {"a child added on show", [](RevisionScene& f) -> const Node* { return f.page->add<TextNode>("New"); }},
        {"a label destroyed", [](RevisionScene& f) { f.label->destroy(); return f.label; }},
        {"the children of a page destroyed", [](RevisionScene& f) { f.page->destroyChildren(1); return f.page; }},
        {"the banner faded in", [](RevisionScene& f) { f.banner->setAlpha(1); return f.banner; }},
        {"a text under a hidden page", [](RevisionScene& f) { f.hiddenLabel->setText("x"); return nullptr; }},
        {"a label under a hidden page hidden",
         [](RevisionScene& f) { f.hiddenLabel->setShown(false); return nullptr; }},
        {"a child added under a hidden page",
         [](RevisionScene& f) { f.hidden->add<TextNode>("New"); return nullptr; }},
        {"a label under a hidden page destroyed",
         [](RevisionScene& f) { f.hiddenLabel->destroy(); return nullptr; }},
        {"an icon on the faded-out banner", [](RevisionScene& f) { f.icon->setColor({1, 2, 3, 255}); return nullptr; }},
        {"a renamed label", [](RevisionScene& f) { f.label->setName("Other"); return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case keeps one change from hiding or feeding the next, as when a
        // label already destroyed would be recoloured.
        RevisionScene f;
        // A new scene reports everything as changed. Taking that first leaves an empty list,
        // without which changes.all would be true in every case below.
        f.scene.takeChanges();
        const auto before = f.scene.revision();
        const Node* changed = c.change(f);
        // Only whether the revision moved is compared, not by how much, so a change that bumps it
        // several times passes too.
        EXPECT_EQ(f.scene.revision() != before, changed != nullptr);
        const Scene::Changes changes = f.scene.takeChanges();
        EXPECT_FALSE(changes.all);
        if (changed) {
            // For the destroyed label this still reads the node after destroy(). That holds
            // because nothing here calls collectGarbage(), the step that frees destroyed nodes.
            EXPECT_THAT(changes.nodes, ::testing::ElementsAre(changed->id()));
        } else {
            EXPECT_THAT(changes.nodes, ::testing::IsEmpty());
        }
    }
}

TEST(SceneChanges, ListEachChangedNodeOnceUntilTheyAreTaken) {
    RevisionScene f;
    const Scene::Changes first = f.scene.takeChanges();
    EXPECT_TRUE(first.all) << "a new scene is all new";
    // The texts run from "hp 0" to "hp 4" and the angles from 1 to 5, so each pass is a real
    // change and not a repeat of the last value. Ten changes to two nodes must come out as two
    // ids.
    for (int i = 0; i < 5; ++i) {
        f.label->setText("hp " + std::to_string(i));
        f.page->setRotation(static_cast<float>(i + 1));
    }
    const Scene::Changes second = f.scene.takeChanges();
    EXPECT_FALSE(second.all);
    // The order of the ids is left open; only the set of them matters.
    EXPECT_THAT(second.nodes, ::testing::UnorderedElementsAre(f.label->id(), f.page->id()));
    // The take number goes up by one with each takeChanges(), so whoever holds the result can tell
    // whether a take in between was missed.
    EXPECT_EQ(second.take, first.take + 1);
    EXPECT_THAT(f.scene.takeChanges().nodes, ::testing::IsEmpty()) << "taken changes are gone";
    // Changed again after a take, a node is listed again.
    f.label->setText("hp 9");
    EXPECT_THAT(f.scene.takeChanges().nodes, ::testing::ElementsAre(f.label->id()));
}

TEST(SceneChanges, ANewTreeATextSizeOrTooManyChangesChangeTheWholePicture) {
    struct Case {
        const char* what;
        // May replace the whole tree, so the loop reads only f.scene afterwards and none of the
        // node pointers in f.
        std::function<void(RevisionScene&)> change;
        bool all;
    };
    const std::vector<Case> cases = {
        {"a tree built in code", [](RevisionScene& f) { f.scene.setRoot(std::make_unique<Node>("Other")); }, true},
        {"a larger text size", [](RevisionScene& f) { f.scene.setTextScale(1.25f); }, true},
        {"the same text size", [](RevisionScene& f) { f.scene.setTextScale(f.scene.textScale()); }, false},
        {"thousands of rows added",
         [](RevisionScene& f) {
             // Each added row is a changed node with an id of its own, so this asks for 5000
             // entries. Past some limit the scene gives up the list and reports the whole picture
             // as changed.
             for (int i = 0; i < 5000; ++i) {
                 f.page->add<TextNode>("Row" + std::to_string(i));
             }
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RevisionScene f;
        f.scene.takeChanges();
        c.change(f);
        const Scene::Changes changes = f.scene.takeChanges();
        EXPECT_EQ(changes.all, c.all);
        if (c.all) {
            // When all is set the list is empty, so a reader has to look at all first; an empty
            // list alone does not mean that nothing changed.
            EXPECT_THAT(changes.nodes, ::testing::IsEmpty()) << "the whole picture needs no list";
            EXPECT_FALSE(f.scene.takeChanges().all) << "and the next take starts afresh";
        }
    }
}

TEST(SceneChanges, EveryNodeHasAnIdOfItsOwnCopiesIncluded) {
    RevisionScene f;
    f.page->setTemplate(true);
    // Copies the page with everything under it, so the walk meets the original nodes and their
    // copies side by side.
    const Node* copy = f.page->instantiate(f.scene.root());
    std::vector<std::uint64_t> ids;
    f.scene.walk([&ids](const std::string&, const Node& n) { ids.push_back(n.id()); });
    // Sorting puts equal ids next to each other, so adjacent_find reaching the end proves that no
    // id occurs twice.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two nodes share an id";
    // Checks the pair directly as well, which does not depend on the walk visiting both of them.
    EXPECT_NE(copy->id(), f.page->id());
}

namespace {

constexpr const char* kAnimatedScene = R"({"layout": [720, 1280],
  "animation": {
    "clips": {"Flip": {"seconds": 0.4,
                       "scaleX": {"keys": [[0, 1, "sineIn"], [0.5, 0, "sineOut"], [1, 1]], "min": 0.02},
                       "cover": {"until": 0.5, "node": {"name": "Back", "size": [40, 60],
                                                        "style": {"fill": [1, 2, 3]}}}}},
    "bools": {"showBanner": {"alpha": [0, 1]}}},
  "root": {"name": "Canvas", "children": [
    {"name": "Card", "animator": {"enabled": true}, "children": [
      {"kind": "image", "name": "Banner", "animator": {"bools": {"showBanner": false, "other": false}}}]}]}})";

// Loads the animated scene on a virtual clock, so time passes only when a test runs frames. A
// fatal assertion cannot be used in a constructor, so the outcome is kept in loaded, and each test
// asserts it before it touches card or banner.
struct AnimationFixture : ::testing::Test {
    AnimationFixture() : log(false), sprites(log) {
        scene.setClock(&clock);
        loaded = scene.loadText(kAnimatedScene, "test.json", sprites, error);
        card = scene.find("Card");
        banner = scene.find("Banner");
    }

    // Runs frames (clock, then the animations, as the main loop does) until the clock reads at least
    // the time given.
    void runUntil(double seconds) {
        // The time is a reading of the clock, not a duration: runUntil(0.2) after runUntil(0.1)
        // adds only the difference, and a time already reached runs no frame. The small tolerance
        // stops rounding in the summed frame times from causing one frame too many, which would
        // miss values checked to 1e-5.
        while (clock.seconds() < seconds - 1e-9) {
            clock.beginFrame();
            scene.animate();
        }
    }

    // Declared before sprites because the library is constructed with it, and members are built in
    // the order of declaration.
    Log log;
    SpriteLibrary sprites;
    // Stands before scene, which is handed its address, so that it is destroyed after the scene.
    VirtualFrameClock clock{100};
    Scene scene;
    std::string error;
    bool loaded = false;
    Node* card = nullptr;
    Node* banner = nullptr;
};

}  // namespace

TEST_F(AnimationFixture, AClipTurnsTheCardOverShowingItsCoverForTheFirstHalf) {
    ASSERT_TRUE(loaded) << error;
    ASSERT_TRUE(card->animator()->play("Flip"));
    // The first instant shows at once, before any frame.
    ASSERT_NE(card->cover(), nullptr);
    EXPECT_EQ(card->cover()->name(), "Back");
    EXPECT_FLOAT_EQ(card->scaleX(), 1);
    EXPECT_TRUE(scene.animating());

    runUntil(0.1);  // a quarter: narrowing along the cosine
    // 0.1 of 0.4 seconds is a quarter of the clip and half of the first stretch. The ease gives 1
    // - cos(pi/4) there, and going from 1 down to 0 by that share leaves cos(pi/4), about 0.707.
    EXPECT_NEAR(card->scaleX(), std::cos(3.14159265f / 4), 1e-5);
    EXPECT_NE(card->cover(), nullptr);
    runUntil(0.2);  // halfway: on its edge, never thinner than the track's floor
    // The key itself says 0 here; the floor lifts it to 0.02.
    EXPECT_FLOAT_EQ(card->scaleX(), 0.02f);
    runUntil(0.21);  // past it, opening with its face
    EXPECT_EQ(card->cover(), nullptr);
    // 0.21 of 0.4 seconds is 0.525 of the clip, which is 0.05 of the way from the key at 0.5 to
    // the key at 1. The sine of that share of a quarter turn is about 0.078, already above the
    // floor.
    EXPECT_NEAR(card->scaleX(), std::sin(0.05f * 3.14159265f / 2), 1e-5);
    runUntil(0.3);
    // At 0.75 of the clip the opening half is itself half done: sin(pi/4), the same value as
    // cos(pi/4), so the flip opens as the mirror image of how it closed.
    EXPECT_NEAR(card->scaleX(), std::cos(3.14159265f / 4), 1e-5);

    const auto before = scene.revision();
    runUntil(0.4);  // over: at rest, and nothing moves from then on
    EXPECT_FLOAT_EQ(card->scaleX(), 1);
    EXPECT_EQ(card->cover(), nullptr);
    EXPECT_FALSE(scene.animating());
    EXPECT_NE(scene.revision(), before);
    const auto atRest = scene.revision();
    runUntil(1.0);
    // Many frames have run since the clip ended, and none may count as a change, or a resting
    // scene would look as if it needed drawing again.
    EXPECT_EQ(scene.revision(), atRest);
    // The record stays for dumps.
    EXPECT_EQ(card->animator()->lastPlayed(), "Flip");
}

TEST_F(AnimationFixture, SwitchingTheAnimatorOffStopsTheClipShowingAtOnce) {
    ASSERT_TRUE(loaded) << error;
    card->animator()->play("Flip");
    runUntil(0.1);
    // No frame runs between this call and the checks, so the setter itself has to put the scale
    // back to 1 and take the cover away.
    card->animator()->setEnabled(false);  // a drag begins mid-flip
    EXPECT_FLOAT_EQ(card->scaleX(), 1);
    EXPECT_EQ(card->cover(), nullptr);
    EXPECT_FALSE(card->animator()->play("Flip"));
    // Back on within the clip's time, it shows where the clip has got to.
    card->animator()->setEnabled(true);
    // The clock still reads 0.1, so the scale is again that of a quarter of the clip. It also
    // shows that the refused play() did not restart the clip, which would have given 1.
    EXPECT_NEAR(card->scaleX(), std::cos(3.14159265f / 4), 1e-5);
    runUntil(0.5);
    EXPECT_FALSE(scene.animating());
}

TEST_F(AnimationFixture, AClipTheSceneDoesNotHaveLooksLikeNothing) {
    ASSERT_TRUE(loaded) << error;
    // The result tells whether the animator took the request, not whether the clip exists: a
    // switched-off animator answers false, an unknown name true.
    EXPECT_TRUE(card->animator()->play("NoSuchClip"));
    EXPECT_EQ(card->cover(), nullptr);
    EXPECT_FLOAT_EQ(card->scaleX(), 1);
    runUntil(0.02);
    EXPECT_FALSE(scene.animating());
}

TEST_F(AnimationFixture, ABoundParameterSetsTheAlphaFromTheLoadOn) {
    ASSERT_TRUE(loaded) << error;
    EXPECT_FLOAT_EQ(banner->alpha(), 0);  // "showBanner" false in the file
    const auto before = scene.revision();
    // The bound value takes effect inside setBool(); no frame is run in this test.
    banner->animator()->setBool("showBanner", true);
    EXPECT_FLOAT_EQ(banner->alpha(), 1);
    EXPECT_NE(scene.revision(), before);
    banner->animator()->setBool("showBanner", false);
    EXPECT_FLOAT_EQ(banner->alpha(), 0);
    // A parameter the scene does not bind only carries its value.
    banner->animator()->setBool("other", true);
    EXPECT_FLOAT_EQ(banner->alpha(), 0);
    // The shown flag handlers test never changes.
    EXPECT_TRUE(banner->shown());
}

TEST_F(AnimationFixture, AnimatorsDestroyedWhilePlayingLeaveTheScene) {
    ASSERT_TRUE(loaded) << error;
    card->animator()->play("Flip");
    card->destroy();
    // destroy() only marks the node; this is where its memory and that of its animator goes.
    scene.collectGarbage();
    runUntil(0.1);  // must not touch the freed animator (the sanitizers watch)
    // At 0.1 the clip would still have 0.3 seconds to run, so false here means the animator has
    // left the scene, not that it has finished.
    EXPECT_FALSE(scene.animating());
    // Loading another tree over a playing one is as safe.
    Node* again = nullptr;
    ASSERT_TRUE(scene.loadText(kAnimatedScene, "test.json", sprites, error)) << error;
    again = scene.find("Card");
    // Starts at 0.1 on the clock and would run to 0.5. The check at 0.2 therefore falls inside the
    // clip, and only the replaced tree can explain a scene that is not animating. The pointer is
    // not used again after the next load.
    again->animator()->play("Flip");
    ASSERT_TRUE(scene.loadText(kAnimatedScene, "test.json", sprites, error)) << error;
    runUntil(0.2);
    EXPECT_FALSE(scene.animating());
}

TEST(SceneAnimationLoader, BadAnimationDataNamesTheFault) {
    Log log(false);
    SpriteLibrary sprites(log);
    struct Case {
        const char* animation;
        const char* message;
    };
    // Some cases sit right on a limit: two keys both at 0.5 are refused because times must rise
    // strictly, 0 seconds is refused as a length, and an alpha of 2 lies beyond full cover. The
    // "blob" case shows that a cover's node goes through the same kind check as a node of the
    // tree.
    const Case cases[] = {
        {R"([])", "\"animation\" must be an object"},
        {R"({"clipz": {}})", "has no field \"clipz\""},
        {R"({"clips": {"Flip": {"scaleX": {"keys": [[0, 1]]}}}})", "the animation \"Flip\": a clip needs \"seconds\""},
        {R"({"clips": {"Flip": {"seconds": 0}}})", "\"seconds\" must be above 0"},
        {R"({"clips": {"Flip": {"seconds": 1, "scaleX": {"keys": []}}}})", "with at least one key"},
        {R"({"clips": {"Flip": {"seconds": 1, "scaleX": {"keys": [[0.5, 1], [0.5, 0]]}}}})", "must go up in time"},
        {R"({"clips": {"Flip": {"seconds": 1, "scaleX": {"keys": [[0, 1, "bounce"]]}}}})", "unknown ease \"bounce\""},
        {R"({"clips": {"Flip": {"seconds": 1, "cover": {"node": {"name": "Back"}}}}})", "\"cover\" must be"},
        {R"({"clips": {"Flip": {"seconds": 1, "cover": {"until": 0.5, "node": {"kind": "blob", "name": "B"}}}}})",
         "unknown kind \"blob\""},
        {R"({"bools": {"showBanner": {"alpha": [0, 2]}}})", "the animation parameter \"showBanner\": \"alpha\" must lie"},
        {R"({"bools": {"showBanner": true}})", "a parameter must be {\"alpha\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        Scene scene;
        std::string error;
        // The fragment becomes the value of "animation" in a scene that is otherwise valid, so the
        // fault reported can only come from the fragment.
        const std::string text =
            std::string(R"({"animation": )") + c.animation + R"(, "root": {"name": "Canvas"}})";
        EXPECT_FALSE(scene.loadText(text, "test.json", sprites, error));
        EXPECT_THAT(error, HasSubstr("test.json: "));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
}
