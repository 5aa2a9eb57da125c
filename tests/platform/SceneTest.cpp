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
    EXPECT_EQ(scene.findAs<ButtonNode>("CardHp", &error), nullptr);
    EXPECT_EQ(error, "\"MainPagePanel/MainOpenCard/CardHp\" is a text, wanted a button");
    // Any kind is a Node.
    EXPECT_EQ(scene.findAs<Node>("CardHp"), hp);
}

TEST_F(LookupFixture, WalkGivesEveryNodeWithItsFullPathParentsFirst) {
    std::vector<std::string> paths;
    scene.walk([&](const std::string& path, const Node&) { paths.push_back(path); });
    EXPECT_EQ(paths,
              (std::vector<std::string>{
                  "MainPagePanel", "MainPagePanel/MainOpenCard", "MainPagePanel/MainOpenCard/CardTitle",
                  "MainPagePanel/MainOpenCard/CardHp", "MainPagePanel/BossCard",
                  "MainPagePanel/BossCard/CardTitle", "A", "A/B", "X", "X/A", "X/A/B"}));
}
