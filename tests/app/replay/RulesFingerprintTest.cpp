#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/replay/RulesFingerprint.h"
#include "RulesFingerprint.h"  // the build's, for --version
#include "support/FileBytes.h"
#include "support/TestAssets.h"

using namespace deepdeck;
namespace fs = std::filesystem;

namespace {

std::string layoutOf(const std::string& sceneJson) {
    std::string error;
    const auto layout = sceneLayout(sceneJson, error);
    EXPECT_TRUE(layout) << error;
    return layout.value_or("");
}

}  // namespace

// The table or the layout changed and no revision was added for it: every stored replay would be
// refused by its check instead of by its row. The message says what to add.
TEST(RulesFingerprint, TableAndLayoutMatchTheLastRevision) {
    const std::string scene = test::readBytes(fs::path(DEEPDECK_TEST_SOURCE_DIR) / "../assets/scene.json");
    ASSERT_FALSE(scene.empty());
    const std::string hash = rulesContentHash(rules::builtInTable(), layoutOf(scene));
    const RulesRevision& last = std::end(kRulesHistory)[-1];
    EXPECT_EQ(hash, last.contentHash)
        << "the balance table or the scene's layout changed since rules version " << last.version
        << ": add {" << last.version + 1 << ", \"" << hash << "\"} to kRulesHistory in "
        << "src/app/replay/RulesFingerprint.h (the replays of older versions then say so on their rows)";
    for (std::size_t i = 1; i < std::size(kRulesHistory); ++i) {
        EXPECT_GT(kRulesHistory[i].version, kRulesHistory[i - 1].version) << "the versions only go up";
    }
    // The build's asset folder is made from the same scene: the game's own fingerprint is this one,
    // and it is the one --version prints.
    std::string error;
    EXPECT_EQ(rulesFingerprintOf(test::assets().folder(), error), rulesFingerprint(kRulesVersion, hash)) << error;
    EXPECT_EQ(std::string(kRulesFingerprint), rulesFingerprint(kRulesVersion, hash));
}

// What a press lands on counts; how it looks does not.
TEST(RulesFingerprint, TheLayoutLeavesTheLooksOut) {
    const std::string base = R"({"kind": "panel", "name": "Root", "size": [720, 1280], "children": [
        {"kind": "button", "name": "GoBtn", "pos": [0, -100], "size": [200, 90],
         "style": {"fill": [1, 2, 3, 255]}, "children": [
          {"kind": "text", "name": "Text", "size": [190, 80], "text": "Go", "fontSize": 22, "color": [9, 9, 9, 255]}]},
        {"kind": "image", "name": "Pic", "pos": [0, 200], "size": [64, 64], "sprite": "skull"}]})";
    const std::string layout = layoutOf(base);
    struct Case {
        const char* name;
        std::string from, to;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"a text", "\"Go\"", "\"Fight\"", false},
        {"a colour", "[9, 9, 9, 255]", "[200, 9, 9, 255]", false},
        {"a font size", "\"fontSize\": 22", "\"fontSize\": 30", false},
        {"a style", "[1, 2, 3, 255]", "[4, 5, 6, 255]", false},
        {"a sprite", "\"skull\"", "\"sword\"", false},
        {"an anchor (at the layout's own shape it moves nothing)", "\"name\": \"Pic\"",
         "\"name\": \"Pic\", \"anchor\": \"top\"", false},
        {"the spacing and the order of fields", "\"name\": \"Pic\", \"pos\": [0, 200]", "\"pos\":[0,200],   \"name\":\"Pic\"",
         false},
        {"a position", "[0, -100]", "[0, -90]", true},
        {"a size", "[200, 90]", "[200, 60]", true},
        {"a name (a path the replay names)", "\"GoBtn\"", "\"StartBtn\"", true},
        {"a node's visibility", "\"size\": [64, 64]", "\"size\": [64, 64], \"shown\": false", true},
        {"a rotation", R"("name": "Pic")", R"("name": "Pic", "rot": 90)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = base;
        const auto at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, c.from.size(), c.to);
        EXPECT_EQ(layoutOf(changed) != layout, c.counts);
    }
    std::string error;
    EXPECT_FALSE(sceneLayout("{\"kind\": ", error));
    EXPECT_NE(error.find("not JSON"), std::string::npos);
}

// A number of the balance table, the layout and the version each make another fingerprint.
TEST(RulesFingerprint, TheTableTheLayoutAndTheVersionEachCount) {
    const std::string layout = R"({"name":"Root"})";
    const std::string hash = rulesContentHash(rules::builtInTable(), layout);
    rules::BalanceTable other = rules::builtInTable();
    other.eventGold += 1;
    EXPECT_NE(rulesContentHash(other, layout), hash);
    EXPECT_NE(rulesContentHash(rules::builtInTable(), R"({"name":"Root2"})"), hash);
    EXPECT_NE(rulesFingerprint(2, hash), rulesFingerprint(1, hash));
    EXPECT_EQ(rulesFingerprint(3, "0123456789abcdef"), "r3-0123456789abcdef");

    EXPECT_EQ(replayFingerprint("deepdeck-replay 1 0123456789abcdef\nS 1 0 en v60 0 0 -\n"), "0123456789abcdef");
    EXPECT_EQ(replayFingerprint("deepdeck-replay 2 0123456789abcdef {\"eventGold\":2}\n"), "0123456789abcdef");
    EXPECT_EQ(replayFingerprint("deepdeck-replay 1\n"), "");
    EXPECT_EQ(replayFingerprint("PK\x03\x04"), "");
    EXPECT_EQ(replayFingerprint(""), "");
}
