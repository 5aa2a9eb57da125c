#include "platform/Scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/TextNode.h"

using namespace deepdeck::platform;
using ::testing::HasSubstr;

namespace {

// Two cards with a "CardTitle" each, and "A/B" both at the top and again under "X".
struct LookupFixture : ::testing::Test {
    // The order of the add calls is part of the expectations: the walk test and the candidate
    // lists name the nodes in this order.
    LookupFixture() {
        Node& root = scene.root();
        Node* main = root.add<Node>("MainPagePanel");
        Node* open = main->add<Node>("MainOpenCard");
        openTitle = open->add<TextNode>("CardTitle");
        hp = open->add<TextNode>("CardHp");
        bossTitle = main->add<Node>("BossCard")->add<TextNode>("CardTitle");
        topB = root.add<Node>("A")->add<Node>("B");
        deepB = root.add<Node>("X")->add<Node>("A")->add<Node>("B");
    }

    Scene scene;
    TextNode* openTitle = nullptr;
    TextNode* hp = nullptr;
    TextNode* bossTitle = nullptr;
    Node* topB = nullptr;
    Node* deepB = nullptr;
};

}  // namespace

TEST_F(LookupFixture, AFullPathOrAnyUniqueSuffixNamesTheNode) {
    const std::vector<std::pair<std::string, Node*>> cases = {
        {"MainPagePanel/MainOpenCard/CardTitle", openTitle},
        {"MainOpenCard/CardTitle", openTitle},
        {"BossCard/CardTitle", bossTitle},
        {"CardHp", hp},
        {"A/B", topB},  // a full path wins over the suffix of "X/A/B"
        {"X/A/B", deepB},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(scene.find(path, &error), expected);
        // Success leaves the error empty, even for "A/B", which is also the end of "X/A/B".
        EXPECT_EQ(error, "");
    }
    EXPECT_EQ(openTitle->path(), "MainPagePanel/MainOpenCard/CardTitle");
}

TEST_F(LookupFixture, UnknownAndAmbiguousPathsListTheCandidates) {
    struct Case {
        const char* path;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"CardTitle",
         {"\"CardTitle\" is ambiguous in scene", "MainPagePanel/MainOpenCard/CardTitle",
          "MainPagePanel/BossCard/CardTitle", "give more of the path"}},
        {"B", {"ambiguous", "A/B", "X/A/B"}},
        {"OpenCard/CardTitle",
         {"no node \"OpenCard/CardTitle\" in scene",
          "nodes named \"CardTitle\": MainPagePanel/MainOpenCard/CardTitle, "
          "MainPagePanel/BossCard/CardTitle"}},
        {"cardhp", {"no node \"cardhp\"", "MainPagePanel/MainOpenCard/CardHp"}},
        {"CardLevel", {"no node \"CardLevel\" in scene", "no node there is named \"CardLevel\""}},
        // A slip of a letter or two: the near name, in the path as written.
        {"CardTitel", {"no node there is named \"CardTitel\"; did you mean CardTitle?"}},
        {"MainOpenCard/CrdHp", {"did you mean MainOpenCard/CardHp?"}},
        {"A//B", {"not a node path", "single \"/\""}},
        {"", {"not a node path"}},
        {"/A/B", {"not a node path"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(scene.find(c.path, &error), nullptr);
        for (const auto& fragment : c.fragments) {
            EXPECT_THAT(error, HasSubstr(fragment));
        }
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // No guess for a name far from every node's, or a near name under another path.
    for (const char* path : {"CardLevel", "Zebra", "BossCrd/CardHp", "OpenCard/CardTitel"}) {
        std::string error;
        EXPECT_EQ(scene.find(path, &error), nullptr);
        EXPECT_EQ(error.find("did you mean"), std::string::npos) << path << ": " << error;
    }
}

TEST_F(LookupFixture, TypedLookupNamesBothKinds) {
    std::string error;
    EXPECT_EQ(scene.findAs<TextNode>("CardHp", &error), hp);
    // The path does resolve here; only the kind is wrong. The error then gives the node's full
    // path, not the short one that was asked for.
    EXPECT_EQ(scene.findAs<ButtonNode>("CardHp", &error), nullptr);
    EXPECT_EQ(error, "\"MainPagePanel/MainOpenCard/CardHp\" is a text, wanted a button");
    // Any kind is a Node.
    EXPECT_EQ(scene.findAs<Node>("CardHp"), hp);
}

// The walk goes depth first: both children of MainOpenCard come before its sibling BossCard. The
// root itself is not reported, and no path starts with it.
TEST_F(LookupFixture, WalkGivesEveryNodeWithItsFullPathParentsFirst) {
    std::vector<std::string> paths;
    scene.walk([&](const std::string& path, const Node&) { paths.push_back(path); });
    EXPECT_EQ(paths,
              (std::vector<std::string>{
                  "MainPagePanel", "MainPagePanel/MainOpenCard", "MainPagePanel/MainOpenCard/CardTitle",
                  "MainPagePanel/MainOpenCard/CardHp", "MainPagePanel/BossCard",
                  "MainPagePanel/BossCard/CardTitle", "A", "A/B", "X", "X/A", "X/A/B"}));
}

// A screen taller than the layout: what follows an edge moves out with it by the stretch, what
// fills grows by twice it, and everything else (a card, a box and what the controllers place in
// them) keeps its screen position, so that positions taken before a stretch stay right after it.
TEST(SceneStretch, AnchoredNodesFollowTheEdgesAndTheRestStays) {
    Scene scene;
    Node& root = scene.root();
    root.setSize(kReferenceLayout);
    Node* header = root.add<Node>("Header");
    header->setPosition({0, 530, 0});
    header->setAnchor(Anchor::top);
    Node* bars = header->add<Node>("Bars");  // moves with its header, not twice
    Node* menu = root.add<Node>("Menu");
    menu->setPosition({0, -575, 0});
    menu->setAnchor(Anchor::bottom);
    Node* page = root.add<Node>("Page");
    page->setSize(kReferenceLayout);
    page->setAnchor(Anchor::fill);
    Node* card = page->add<Node>("Card");
    card->setPosition({0, -15, 0});
    const Vec2 cardAt = card->screenPosition();

    struct Case {
        float asked, stretch;
    };
    for (const Case c : {Case{139.5f, 139.5f}, Case{160, 160}, Case{40, 40}, Case{500, Scene::kMaxStretch},
                         Case{-3, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.asked);
        scene.setStretch(c.asked);
        EXPECT_EQ(scene.stretch(), c.stretch);
        EXPECT_EQ(scene.shownSize(), (Vec2{720, 1280 + 2 * c.stretch}));
        EXPECT_FLOAT_EQ(header->screenPosition().y, 640 + 530 + c.stretch);
        EXPECT_FLOAT_EQ(bars->screenPosition().y, 640 + 530 + c.stretch);
        EXPECT_FLOAT_EQ(menu->screenPosition().y, 640 - 575 - c.stretch);
        EXPECT_FLOAT_EQ(page->size().y, 1280 + 2 * c.stretch);
        EXPECT_FLOAT_EQ(root.size().y, 1280 + 2 * c.stretch);
        EXPECT_EQ(card->screenPosition(), cardAt);
        // The edges shown: the header's centre stays as far below the top, the menu's above the bottom.
        EXPECT_FLOAT_EQ(scene.shownSize().y - c.stretch - header->screenPosition().y, 110);
        EXPECT_FLOAT_EQ(menu->screenPosition().y + c.stretch, 65);
    }
    // A position the game sets while stretched is kept, and moved on by the next change only.
    scene.setStretch(100);
    menu->setPosition({10, -700, 0});
    scene.setStretch(120);
    EXPECT_EQ(menu->position().y, -720);
    EXPECT_EQ(menu->position().x, 10);
}

// What fills a screen: the layout's width across it, the rest of the height above and below, from
// the layout's own shape (nothing added) to 9:20; a wider screen shows the layout whole.
TEST(SceneStretch, TheStretchOfAScreenFillsItBetween16By9And20By9) {
    struct Case {
        float width, height, stretch;
    };
    for (const Case c : {Case{360, 640, 0}, Case{1080, 1920, 0}, Case{390, 844, (720.0f * 844 / 390 - 1280) / 2},
                         Case{412, 915, (720.0f * 915 / 412 - 1280) / 2}, Case{9, 19.5f, 140}, Case{9, 20, 160},
                         Case{9, 22, 160}, Case{844, 390, 0}, Case{0, 640, 0}, Case{360, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_NEAR(Scene::stretchFor(kReferenceLayout, c.width, c.height), c.stretch, 0.01f);
    }
}
