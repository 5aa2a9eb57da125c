#include "app/SceneSetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "platform/Instance.h"
#include "platform/TextNode.h"
#include "support/TestScene.h"
#include "ui/swipe/Swipeable.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using test::joined;

json shipped() {
    std::ifstream in(test::assetFile("scene-setup.json"));
    return json::parse(in);
}

// What the scene cannot start without is refused with one line naming the file, what is wrong and
// the remedy.
TEST(SceneSetup, WhatTheSceneNeedsIsRefusedWithTheFileAndTheFault) {
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        const char* why;
    };
    const std::vector<Case> cases{
        {"no fields", [](json& j) { j.erase("fields"); }, "has no \"fields\" object"},
        {"a table not an object", [](json& j) { j["fields"]["Player"] = 3; }, "\"Player\", which is not an object"},
        {"a path not a text", [](json& j) { j["fields"]["Player"]["GoldDisplay"] = 1; },
         "\"GoldDisplay\", which is not a node path"},
        {"no swipe cards", [](json& j) { j.erase("swipeCards"); }, "has no \"swipeCards\" list"},
        {"a swipe card without a face", [](json& j) { j["swipeCards"][0].erase("face"); },
         "which is not {\"card\""},
        {"no option buttons", [](json& j) { j["optionButtons"].erase("motion"); },
         "no list of button paths \"optionButtons\": \"motion\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = shipped();
        c.damage(doc);
        platform::Log log(false);
        std::string error;
        EXPECT_FALSE(SceneSetup::parse(doc.dump(), "s.json", log, error));
        EXPECT_THAT(error, AllOf(HasSubstr("scene: the scene's set-up s.json "), HasSubstr(c.why),
                                 HasSubstr("reinstall")));
    }
    for (const char* text : {"", "{\"fields\": ", "[1, 2]"}) {
        platform::Log log(false);
        std::string error;
        EXPECT_FALSE(SceneSetup::parse(text, "s.json", log, error)) << text;
        EXPECT_THAT(error, HasSubstr("s.json is not")) << text;
    }
    platform::Log log(false);
    std::string error;
    EXPECT_FALSE(SceneSetup::parse(std::string(100000, '['), "s.json", log, error));
    EXPECT_THAT(error, HasSubstr("nests deeper"));
}

// A scene's set-up in a folder of its own beside copies of the shipped scene and texts.
class SceneSetupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("deepdeck-scene-setup-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const char* name : {"scene.json", "texts.json"}) {
            fs::copy_file(test::assetFile(name), folder_ / name);
        }
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void write(const json& doc) const { std::ofstream(folder_ / "scene-setup.json") << doc.dump(2); }
    std::string sceneFile() const { return (folder_ / "scene.json").string(); }
    std::string setup() const { return (folder_ / "scene-setup.json").string(); }

    // The scene's set-up error, or the empty text when it starts.
    std::string startError(test::TestServices& ts) const {
        try {
            GameScene scene(ts.services, sceneFile());
            scene.start();
        } catch (const SceneSetupError& e) {
            return e.what();
        }
        return {};
    }

    fs::path folder_;
};

TEST_F(SceneSetupFileTest, ANodeTheDataLacksOrMiscountsStopsTheStartNamingIt) {
    test::TestServices ts;
    EXPECT_THAT(startError(ts), AllOf(HasSubstr(setup() + " cannot be read"), HasSubstr("No such file")));

    json doc = shipped();
    doc["fields"]["Player"].erase("GoldDisplay");
    doc["swipeCards"].erase(4);
    doc["optionButtons"]["speed"].erase(0);
    write(doc);
    EXPECT_THAT(startError(ts),
                AllOf(HasSubstr("cannot bind Player.GoldDisplay: " + setup() +
                                " gives no node for it; add \"GoldDisplay\": \"<node path>\" under \"Player\""),
                      HasSubstr("names 4 draggable cards"), HasSubstr("\"speed\" names 2 buttons")));
}

TEST_F(SceneSetupFileTest, DamagedLooksAndUnknownNamesAreLoggedAndTheSceneStarts) {
    json doc = shipped();
    doc["fields"]["Player"]["GoldDisplayy"] = "HeaderPanel/GoldDisplay";
    doc["labels"]["IntroPagePanel/NewGameBtn/Text"] = "newGaem";
    doc["banner"]["yesColor"] = {90, 200, 300, 255};
    doc.erase("deck");
    write(doc);
    test::TestServices ts;
    GameScene scene(ts.services, sceneFile());
    scene.start();
    const auto* label = scene.scene().findAs<platform::TextNode>("IntroPagePanel/NewGameBtn/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "New Game");  // the scene file's own words
    const std::string lines = joined(ts.logLinesWith("scene: "));
    EXPECT_THAT(lines, HasSubstr("gives a node for Player.GoldDisplayy, which no controller has"));
    EXPECT_THAT(lines, HasSubstr("the label \"IntroPagePanel/NewGameBtn/Text\" names \"newGaem\""));
    EXPECT_THAT(lines, HasSubstr("\"yesColor\": [r, g, b, a]} of four bytes; an accepted swipe's banner shows white"));
    EXPECT_THAT(lines, HasSubstr("has no \"deck\" list of sprite paths"));
    // The swipe's banner takes the colour in place of the damaged one.
    ASSERT_NE(scene.swipeable("MainOpenCard"), nullptr);
    EXPECT_EQ(scene.swipeable("MainOpenCard")->yesColor, platform::Color::white());
}

// The shipped set-up names every node the controllers bind and nothing else.
TEST(SceneSetup, TheShippedFileIsWhole) {
    test::TestScene scene;
    EXPECT_THAT(scene.ts.logLinesWith("scene: "), IsEmpty());
    EXPECT_NE(scene.scene.swipeable("ThirdGreyCardPanel"), nullptr);
}

}  // namespace
}  // namespace deepdeck
