#include "platform/SceneLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Scene.h"
#include "platform/SliderNode.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

using namespace deepdeck::platform;
using ::testing::HasSubstr;

namespace {

struct LoaderFixture : ::testing::Test {
    // The log comes first among the members because the library is constructed with it, and it
    // collects what the library reports about unknown sprites.
    LoaderFixture() : log(false), sprites(log) { sprites.add("UI/CardBack", "card-back"); }
    Log log;
    SpriteLibrary sprites;
    Scene scene;
    std::string error;
};

// A scene file with the node a case is about as the second child of "Panel", after a good one.
std::string withNode(const std::string& node) {
    // The node text is pasted in as it is, so a case can pass something that is not an object or
    // not even valid JSON. The closing brackets end the panel's list, the panel, the root's list,
    // the root and the file.
    return R"({"layout": [720, 1280], "root": {"name": "Canvas", "children": [
        {"kind": "panel", "name": "Panel", "children": [{"kind": "text", "name": "Ok"}, )" +
           node + "]}]}}";
}

}  // namespace

TEST_F(LoaderFixture, ReadsEveryKindWithItsFields) {
    const char* text = R"({"layout": [1000, 2000], "root": {"name": "Canvas", "children": [
        {"name": "Card", "pos": [10, -15, 2], "size": [440, 620], "rot": 12.5, "shown": false,
         "animator": {"enabled": false, "bools": {"showBanner": true}}, "children": [
          {"kind": "text", "name": "Title", "text": "마왕의 성", "color": "#10203040", "fontSize": 30,
           "align": "left", "wrap": false},
          {"kind": "image", "name": "Back", "sprite": "UI/CardBack", "color": [1, 2, 3]},
          {"kind": "image", "name": "Lost", "sprite": "UI/NoSuchSprite"},
          {"kind": "button", "name": "Go", "interactable": false},
          {"kind": "slider", "name": "Bgm", "min": 0, "max": 2, "value": 1.5},
          {"kind": "grid", "name": "Skills", "size": [200, 100], "cell": [50, 50], "spacing": [10, 0], "columns": 3,
           "children": [{"kind": "image", "name": "Icon", "template": true}, {"name": "s0"}, {"name": "s1"}]}]}]}})";
    ASSERT_TRUE(scene.loadText(text, "test.json", sprites, error)) << error;

    Node* card = scene.find("Card");
    ASSERT_NE(card, nullptr);
    // Positions are kept relative to the parent. With a layout of 1000 by 2000 the root sits at
    // its middle, (500, 1000), so the card's screen position below is 500 + 10 and 1000 - 15.
    EXPECT_EQ(card->position(), (Vec3{10, -15, 2}));
    EXPECT_EQ(card->size(), (Vec2{440, 620}));
    EXPECT_FLOAT_EQ(card->rotation(), 12.5f);
    EXPECT_FALSE(card->shown());
    ASSERT_NE(card->animator(), nullptr);
    EXPECT_FALSE(card->animator()->enabled());
    EXPECT_TRUE(card->animator()->getBool("showBanner"));
    // The layout decides where the root sits.
    EXPECT_EQ(card->screenPosition(), (Vec2{510, 985}));

    auto* title = scene.findAs<TextNode>("Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "마왕의 성");
    // Eight hex digits give red, green, blue and alpha in that order.
    EXPECT_EQ(title->color(), (Color{0x10, 0x20, 0x30, 0x40}));
    EXPECT_FLOAT_EQ(title->fontSize(), 30);
    EXPECT_EQ(title->align(), TextAlign::left);
    EXPECT_FALSE(title->wrap());

    auto* back = scene.findAs<ImageNode>("Back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->sprite().path(), "UI/CardBack");
    // Three numbers leave out the alpha, which then is 255, fully opaque.
    EXPECT_EQ(back->color(), (Color{1, 2, 3, 255}));
    // An unknown sprite is the library's to report, once; the scene still loads.
    EXPECT_TRUE(scene.findAs<ImageNode>("Lost")->sprite().empty());
    EXPECT_THAT(log.lines(), ::testing::Contains(HasSubstr("UI/NoSuchSprite")));

    EXPECT_FALSE(scene.findAs<ButtonNode>("Go")->interactable());
    auto* bgm = scene.findAs<SliderNode>("Bgm");
    EXPECT_FLOAT_EQ(bgm->max(), 2);
    EXPECT_FLOAT_EQ(bgm->value(), 1.5f);

    auto* skills = scene.findAs<GridNode>("Skills");
    ASSERT_NE(skills, nullptr);
    EXPECT_TRUE(scene.find("Skills/Icon")->isTemplate());
    // The template takes no cell, so s0 has the first and s1 the second. Measured from the grid's
    // centre, the left edge is at -100 and the first cell's middle at -75; one step of 50 + 10
    // brings s1 to -15. The top edge is at 50, so half a cell below it is 25.
    EXPECT_EQ(scene.find("Skills/s1")->position(), (Vec3{-15, 25, 0}));
}

TEST_F(LoaderFixture, BrokenFilesGiveOneLineNamingTheFileAndTheNode) {
    struct Case {
        std::string what;
        std::string text;
        std::vector<std::string> fragments;
    };
    std::vector<Case> cases = {
        {"not JSON", R"({"root": {"name": )", {"not valid JSON", "line 1"}},
        {"bad UTF-8",
         withNode("{\"kind\": \"text\", \"name\": \"T\", \"text\": \"\xff\"}"),
         {"not valid JSON"}},
        {"not an object", "[1, 2]", {"the top level", "must be an object"}},
        {"no root", R"({"layout": [720, 1280]})", {"has no \"root\""}},
        {"unknown top field", R"({"root": {"name": "C"}, "layot": 1})", {"has no field \"layot\""}},
        {"bad layout", R"({"layout": [0, 1280], "root": {"name": "C"}})", {"the top level", "\"layout\""}},
        {"root without name", R"({"root": {"kind": "panel"}})", {"the root node", "needs a \"name\""}},
        {"unknown kind",
         withNode(R"({"kind": "buton", "name": "Btn"})"),
         {"node \"Panel/Btn\"", "unknown kind \"buton\"", "panel, text, image, button, slider, grid"}},
        {"missing name", withNode(R"({"kind": "text"})"), {"child 2 of \"Panel\"", "needs a \"name\""}},
        {"empty name", withNode(R"({"name": ""})"), {"child 2 of \"Panel\"", "non-empty"}},
        {"unknown anchor", withNode(R"({"name": "Bar", "anchor": "bottm"})"),
         {"node \"Panel/Bar\"", "\"anchor\" must be \"top\", \"bottom\" or \"fill\""}},
        {"slash in name", withNode(R"({"name": "A/B"})"), {"\"A/B\" has a \"/\""}},
        {"node not an object", withNode("3"), {"child 2 of \"Panel\"", "must be an object"}},
        {"duplicate siblings",
         withNode(R"({"kind": "text", "name": "Ok"})"),
         {"node \"Panel/Ok\"", "same name"}},
        {"colour byte too big",
         withNode(R"({"kind": "text", "name": "T", "color": [300, 0, 0]})"),
         {"node \"Panel/T\"", "\"color\" must be"}},
        {"colour too short",
         withNode(R"({"kind": "text", "name": "T", "color": [1, 2]})"),
         {"\"color\" must be"}},
        {"colour hex too short",
         withNode(R"({"kind": "image", "name": "T", "color": "#12345"})"),
         {"\"color\" must be"}},
        {"colour by name",
         withNode(R"({"kind": "image", "name": "T", "color": "red"})"),
         {"\"color\" must be"}},
        {"field of another kind",
         withNode(R"({"kind": "image", "name": "Img", "text": "hi"})"),
         {"node \"Panel/Img\"", "an image has no field \"text\"", "\"sprite\""}},
        {"misspelt field", withNode(R"({"name": "P", "postion": [0, 0]})"), {"has no field \"postion\""}},
        {"bad pos", withNode(R"({"name": "P", "pos": [1]})"), {"\"pos\" must be"}},
        {"huge number", withNode(R"({"name": "P", "pos": [1e40, 0]})"), {"\"pos\" is out of range"}},
        {"negative size", withNode(R"({"name": "P", "size": [-1, 10]})"), {"\"size\" must be at least 0"}},
        {"shown not a flag",
         withNode(R"({"name": "P", "shown": "yes"})"),
         {"\"shown\" must be true or false"}},
        {"children not a list",
         withNode(R"({"name": "P", "children": {}})"),
         {"\"children\" must be an array"}},
        {"slider range backwards",
         withNode(R"({"kind": "slider", "name": "S", "min": 2, "max": 1})"),
         {"node \"Panel/S\"", "\"min\" is above \"max\""}},
        {"slider value outside",
         withNode(R"({"kind": "slider", "name": "S", "value": 4})"),
         {"outside min..max"}},
        {"no columns", withNode(R"({"kind": "grid", "name": "G", "columns": 0})"), {"\"columns\""}},
        {"flat cell",
         withNode(R"({"kind": "grid", "name": "G", "cell": [0, 10]})"),
         {"\"cell\" must be above 0"}},
        {"font size",
         withNode(R"({"kind": "text", "name": "T", "fontSize": -3})"),
         {"\"fontSize\" must be above 0"}},
        {"align", withNode(R"({"kind": "text", "name": "T", "align": "middle"})"), {"\"align\" must be"}},
        {"sprite not a path",
         withNode(R"({"kind": "image", "name": "I", "sprite": 7})"),
         {"\"sprite\" must be"}},
        {"animator field",
         withNode(R"({"name": "P", "animator": {"speed": 2}})"),
         {"an animator has no field \"speed\""}},
        {"deep node",
         withNode(R"({"name": "P", "children": [{"name": "Q", "children": [{"kind": "x", "name": "R"}]}]})"),
         {"node \"Panel/P/Q/R\"", "unknown kind \"x\""}},
    };
    std::string deep = R"({"name": "N"})";
    for (int i = 0; i < 100; ++i) {
        deep = R"({"name": "N", "children": [)" + deep + "]}";
    }
    cases.push_back({"nested too deep", withNode(deep), {"deeper than 64"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        error.clear();
        EXPECT_FALSE(scene.loadText(c.text, "broken.json", sprites, error));
        EXPECT_EQ(error.rfind("broken.json: ", 0), 0u) << error;
        for (const auto& fragment : c.fragments) {
            EXPECT_THAT(error, HasSubstr(fragment));
        }
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST_F(LoaderFixture, AFailedLoadKeepsTheTreeItHad) {
    ASSERT_TRUE(scene.loadText(withNode(R"({"name": "Extra"})"), "good.json", sprites, error)) << error;
    // The pointer is kept to compare later. The bad file also has a node called "Extra", so
    // finding the name again would prove nothing; the same address shows that the old tree was not
    // replaced.
    Node* extra = scene.find("Panel/Extra");
    ASSERT_NE(extra, nullptr);

    EXPECT_FALSE(scene.loadText(withNode(R"({"kind": "?", "name": "Extra"})"), "bad.json", sprites, error));
    EXPECT_EQ(scene.find("Panel/Extra"), extra);
    // The source name stays with the tree it belongs to, so a failed load does not change it
    // either.
    EXPECT_EQ(scene.source(), "good.json");

    // A file that cannot be read fails before there is any text to parse, and must spare the tree
    // just as a parse error does.
    EXPECT_FALSE(scene.load("/nonexistent/scene.json", sprites, error));
    EXPECT_THAT(error, HasSubstr("cannot read the scene file /nonexistent/scene.json"));
    EXPECT_EQ(scene.find("Panel/Extra"), extra);
}
