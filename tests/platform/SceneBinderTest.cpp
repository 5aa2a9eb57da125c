/*
 * Checks how game code gets typed pointers to the nodes of a loaded scene. A binder looks up each
 * path, compares the node's kind with the one asked for, returns null on a mismatch and notes the
 * failure, so that one report can list them all. The tests take this from single bindings, through
 * a table that fills the fields of a struct, to the scene file the game ships with. In each of
 * them the scene is loaded before a binder is used on it, and the result of the load is asserted
 * first, since the later checks rely on the tree.
 */
#include "platform/SceneBinder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/SliderNode.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"
#include "support/TestAssets.h"

using namespace deepdeck::platform;
using ::testing::HasSubstr;

TEST(SceneBinder, CollectsEveryFailedBindingIntoOneStartUpMessage) {
    Log log(false);
    SpriteLibrary sprites(log);
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.loadText(R"({"root": {"name": "Canvas", "children": [
        {"name": "MainOpenCard", "children": [
          {"kind": "text", "name": "CardTitle"}, {"kind": "image", "name": "MainCardImage"}]}]}})",
                               "scene.json", sprites, error))
        << error;

    SceneBinder binder(scene);
    EXPECT_NE(binder.bind<TextNode>("CardTitle"), nullptr);
    // The bare name is enough to find the node; the error spells out its path from below the root,
    // so the reader can tell where it is.
    EXPECT_EQ(binder.bind<TextNode>("MainCardImage"), nullptr);
    EXPECT_EQ(binder.bind<ButtonNode>("MainOpenCard/CardHp"), nullptr);
    EXPECT_NE(binder.bind<Node>("MainCardImage"), nullptr);  // wanting any node accepts every kind

    EXPECT_FALSE(binder.ok());
    // Has to be fatal, because the next lines index the list.
    ASSERT_EQ(binder.errors().size(), 2u);
    EXPECT_THAT(binder.errors()[0], HasSubstr("\"MainOpenCard/MainCardImage\" is an image, wanted a text"));
    EXPECT_THAT(binder.errors()[1], HasSubstr("cannot bind button \"MainOpenCard/CardHp\": no node"));
    const std::string report = binder.report();
    EXPECT_THAT(report, HasSubstr("scene.json: 2 nodes the game needs are missing or of the wrong kind"));
    EXPECT_THAT(report, HasSubstr(binder.errors()[0]));
    EXPECT_THAT(report, HasSubstr(binder.errors()[1]));

    // Binding below an instance uses paths from there.
    SceneBinder inner(*scene.find("MainOpenCard"), "scene.json");
    EXPECT_NE(inner.bind<TextNode>("CardTitle"), nullptr);
    EXPECT_TRUE(inner.ok());
    EXPECT_EQ(inner.report(), "");
}

namespace {

// The type of each field states the kind wanted. A plain Node pointer takes a node of any kind.
struct CardView {
    TextNode* CardTitle = nullptr;
    ImageNode* MainCardImage = nullptr;
    TextNode* CardDes = nullptr;  // an image in the file below
    Node* CardHpBg = nullptr;     // not in the file
    Node* MainOpenCard = nullptr;
};

}  // namespace

TEST(SceneBinder, ATableBindsEachFieldAsItsKindAndGoesOnPastAFailure) {
    Log log(false);
    SpriteLibrary sprites(log);
    Scene scene;
    std::string error;
    ASSERT_TRUE(scene.loadText(R"({"root": {"name": "Canvas", "children": [
        {"name": "MainOpenCard", "children": [
          {"kind": "text", "name": "CardTitle"}, {"kind": "image", "name": "MainCardImage"},
          {"kind": "image", "name": "CardDes"}]}]}})",
                               "scene.json", sprites, error))
        << error;
    // The two entries that fail stand before the last two, so MainCardImage and MainOpenCard are
    // filled only if the binder carries on after a failure.
    constexpr NodeField<CardView> kCardNodes[] = {
        {&CardView::CardTitle, "MainOpenCard/CardTitle"},
        {&CardView::CardDes, "MainOpenCard/CardDes"},
        {&CardView::CardHpBg, "MainOpenCard/CardHpBg"},
        {&CardView::MainCardImage, "MainOpenCard/MainCardImage"},
        {&CardView::MainOpenCard, "MainOpenCard"},
    };

    TextNode stale("CardDes");
    CardView view;
    view.CardDes = &stale;  // a failed binding leaves null, not what was there
    SceneBinder binder(scene);
    binder.bindAll(view, kCardNodes);

    EXPECT_EQ(view.CardTitle, scene.find("CardTitle"));
    EXPECT_EQ(view.MainCardImage, scene.find("MainCardImage"));
    EXPECT_EQ(view.MainOpenCard, scene.find("MainOpenCard"));
    EXPECT_EQ(view.CardDes, nullptr);
    EXPECT_EQ(view.CardHpBg, nullptr);
    ASSERT_EQ(binder.errors().size(), 2u);
    EXPECT_THAT(binder.errors()[0], HasSubstr("\"MainOpenCard/CardDes\" is an image, wanted a text"));
    // A field of plain Node type is called a panel in messages.
    EXPECT_THAT(binder.errors()[1], HasSubstr("cannot bind panel \"MainOpenCard/CardHpBg\": no node"));
}

TEST(SceneBinder, TheShippedSceneFileLoadsAndHasTheFirstScreens) {
    Log log(false);
    SpriteLibrary sprites(log);
    std::string error;
    // The manifest has to be in before the scene: loading a scene resolves its sprite names and
    // logs those the library does not know, which would upset the empty log expected at the end.
    ASSERT_TRUE(sprites.loadManifest(deepdeck::test::assetFile(assetfile::sprites), error)) << error;
    Scene scene;
    ASSERT_TRUE(scene.load(deepdeck::test::sceneFile(), sprites, error)) << error;
    EXPECT_EQ(scene.root().name(), "Canvas");
    EXPECT_EQ(scene.layoutSize(), (Vec2{720, 1280}));

    // Paths may leave out their upper part, as with "LoadBtn" or "MainOpenCard/CardHp". Results
    // that are not kept still count, since a failed binding lands in the report.
    SceneBinder b(scene);
    Node* intro = b.bind<Node>("IntroPagePanel");
    ButtonNode* buttons[] = {b.bind<ButtonNode>("IntroPagePanel/NewGameBtn"), b.bind<ButtonNode>("LoadBtn"),
                             b.bind<ButtonNode>("SoundBtn")};
    Node* soundPanel = b.bind<Node>("SoundPanel");
    SliderNode* sliders[] = {b.bind<SliderNode>("SoundPanel/BgmSlider"),
                             b.bind<SliderNode>("SoundEffectSlider")};
    Node* main = b.bind<Node>("MainPagePanel");
    ImageNode* backCard = b.bind<ImageNode>("MainPagePanel/BackCard");
    Node* card = b.bind<Node>("MainPagePanel/MainOpenCard");
    for (const char* name : {"CardTitle", "CardDes", "CardValue", "CardHp", "CardLevel", "BossDes"}) {
        b.bind<TextNode>(std::string("MainOpenCard/") + name);
    }
    b.bind<ImageNode>("MainOpenCard/MainCardImage");
    b.bind<Node>("MainOpenCard/CardDmgBg");
    b.bind<Node>("MainOpenCard/CardHpBg");
    b.bind<GridNode>("MainOpenCard/CardSkillGrid");
    // Fatal, because everything after it follows the bound pointers, and one failed binding would
    // have left a null among them.
    ASSERT_TRUE(b.ok()) << b.report();

    // As a game starts: the intro page up, everything else waiting hidden.
    EXPECT_TRUE(intro->visible());
    for (ButtonNode* button : buttons) {
        EXPECT_TRUE(button->visible()) << button->path();
        ASSERT_NE(button->label(), nullptr) << button->path();
        EXPECT_FALSE(button->label()->text().empty()) << button->path();
    }
    EXPECT_FALSE(soundPanel->shown());
    // A range of 0 to 1 lets the value of these sliders serve directly as a share of the full
    // setting.
    for (SliderNode* slider : sliders) {
        EXPECT_FLOAT_EQ(slider->min(), 0);
        EXPECT_FLOAT_EQ(slider->max(), 1);
    }
    EXPECT_FALSE(main->shown());
    EXPECT_FALSE(backCard->shown());
    EXPECT_FALSE(card->shown());
    EXPECT_EQ(card->position(), (Vec3{0, -15, 0}));
    EXPECT_EQ(card->size(), (Vec2{440, 620}));
    EXPECT_NE(card->animator(), nullptr);
    // Every sprite the file names is in the manifest.
    EXPECT_THAT(log.lines(), ::testing::IsEmpty());
}
