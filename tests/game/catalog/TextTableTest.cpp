#include "game/catalog/TextTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "game/catalog/LanguageManager.h"
#include "platform/Instance.h"
#include "platform/TextNode.h"
#include "support/TestServices.h"

namespace deepdeck {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using test::joined;

// A damaged file never stops the game: each case says what a text then reads as, in each
// language, and what the log says about it.
TEST(TextTable, DamagedEntriesReadAsTheirEnglishTextOrTheirName) {
    struct Case {
        const char* name;
        std::string file;
        const char* korean;   // what "k" reads as on a Korean device
        const char* english;  // and on any other
        std::vector<const char*> logged;
    };
    const std::vector<Case> cases{
        {"whole", R"({"k": {"ko": "전투", "en": "Battle"}})", "전투", "Battle", {}},
        {"not JSON", R"({"k": {"ko": "전투", )", "k", "k", {"t.json is not valid JSON", "reinstall"}},
        {"not an object", R"(["k"])", "k", "k", {"t.json is not a JSON object of texts"}},
        {"entry not an object", R"({"k": "Battle"})", "k", "k", {"\"k\" is not an object"}},
        {"Korean missing", R"({"k": {"en": "Battle"}})", "Battle", "Battle",
         {"\"k\" has no Korean text; showing its English one; add \"ko\""}},
        {"Korean not a text", R"({"k": {"ko": 7, "en": "Battle"}})", "Battle", "Battle",
         {"\"k\"'s \"ko\" is not a text", "has no Korean text"}},
        {"English missing", R"({"k": {"ko": "전투"}})", "전투", "k", {"\"k\" has no English text; showing its name"}},
        {"key missing", R"({"other": {"ko": "전투", "en": "Battle"}})", "k", "k",
         {"t.json has no \"k\"; showing its name instead; add \"k\": {\"ko\""}},
        {"another language", R"({"k": {"ko": "전투", "en": "Battle", "fr": "Bataille"}})", "전투", "Battle",
         {"\"k\" has \"fr\", which the game does not read"}},
        {"nested without end", std::string(100000, '['), "k", "k", {"t.json nests deeper than a text table"}},
        {"empty", "", "k", "k", {"t.json is not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Log log(false);
        const TextTable table = TextTable::parse(c.file, "t.json", log);
        EXPECT_EQ(table.text("k", true, log), c.korean);
        EXPECT_EQ(table.text("k", false, log), c.english);
        const std::string lines = joined(log.lines());
        for (const char* text : c.logged) {
            EXPECT_THAT(lines, HasSubstr(text));
        }
        if (c.logged.empty()) {
            EXPECT_THAT(lines, IsEmpty());
        }
    }
}

TEST(TextTable, AFaultIsLoggedOnceHoweverOftenTheTextIsRead) {
    platform::Log log(false);
    const TextTable table = TextTable::parse(R"({"k": {"en": "Battle"}})", "t.json", log);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.text("k", true, log), "Battle");
        EXPECT_EQ(table.text("gone", true, log), "gone");
    }
    EXPECT_EQ(log.lines().size(), 2u) << joined(log.lines());
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("deepdeck-texts-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string file(const char* name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

// Whatever lies at the path, reading returns at once with a line naming the file and why.
TEST_F(TextFileTest, WhatIsNoTextFileIsRefusedUnreadAndNamed) {
    fs::create_directories(file("a-folder"));
    ASSERT_EQ(::mkfifo(file("a-fifo").c_str(), 0600), 0);
    std::ofstream(file("too-big")) << "{\"k\": {\"en\": \"" << std::string(TextTable::kMaxFileBytes, 'x') << "\"}}";
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c : {Case{"missing", "No such file"}, Case{"a-folder", "directory"}, Case{"a-fifo", "FIFO"},
                          Case{"too-big", "more than the"}}) {
        SCOPED_TRACE(c.name);
        platform::Log log(false);
        const TextTable table = TextTable::readFile(file(c.name), log);
        EXPECT_EQ(table.text("k", false, log), "k");
        EXPECT_THAT(joined(log.lines()),
                    AllOf(HasSubstr("texts: " + file(c.name) + " cannot be read"), HasSubstr(c.why),
                          HasSubstr("every text shows its name instead"), HasSubstr("reinstall")));
    }
}

// A scene whose asset folder lacks texts.json, or holds a damaged one, starts all the same.
TEST_F(TextFileTest, ASceneStartsWithoutItsTextsOrWithDamagedOnes) {
    fs::copy_file(test::sceneFile(), file("scene.json"));
    fs::copy_file(test::assetFile("scene-setup.json"), file("scene-setup.json"));
    {
        test::TestServices ts;
        GameScene scene(ts.services, file("scene.json"));
        scene.start();
        const LanguageManager& texts = platform::instanceOf<LanguageManager>();
        EXPECT_EQ(texts.dataCenterStr1, "dataCenterStr1");
        EXPECT_EQ(texts.help.newGame, "newGame");
        const auto* label = scene.scene().root().findAs<platform::TextNode>("IntroPagePanel/NewGameBtn/Text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "newGame");
        EXPECT_THAT(ts.logLinesWith("texts: "), Contains(HasSubstr(file("texts.json") + " cannot be read")));
    }
    // One text lacks its Korean words and one key is misspelt: the rest of the table reads as it should.
    std::ifstream in(test::assetFile("texts.json"));
    std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto replace = [&shipped](const std::string& from, const std::string& to) {
        const std::size_t at = shipped.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        shipped.replace(at, from.size(), to);
    };
    replace(R"("dataCenterStr3": {"ko": "패배", )", R"("dataCenterStr3": {)");
    replace(R"("dataCenterStr4":)", R"("dataCenterStr4x":)");
    std::ofstream(file("texts.json")) << shipped;
    test::TestServices ts(platform::Language::korean);
    GameScene scene(ts.services, file("scene.json"));
    scene.start();
    const LanguageManager& texts = platform::instanceOf<LanguageManager>();
    EXPECT_EQ(texts.dataCenterStr1, "전투 중");
    EXPECT_EQ(texts.dataCenterStr3, "Lose");
    EXPECT_EQ(texts.dataCenterStr4, "dataCenterStr4");
    EXPECT_EQ(texts.help.newGame, "새 게임");
    const std::string lines = joined(ts.logLinesWith("texts: "));
    EXPECT_THAT(lines, HasSubstr("\"dataCenterStr3\" has no Korean text"));
    EXPECT_THAT(lines, HasSubstr("has no \"dataCenterStr4\""));
    EXPECT_THAT(lines, HasSubstr("\"dataCenterStr4x\", which no text of the game reads"));
}

// The shipped file gives every text in both languages and nothing else: reading it logs nothing.
TEST(TextTable, TheShippedFileIsWhole) {
    for (platform::Language language : {platform::Language::korean, platform::Language::english}) {
        test::TestServices ts(language);
        const LanguageManager texts(ts.services, TextTable::readFile(test::assetFile("texts.json"), ts.log));
        EXPECT_THAT(ts.logLinesWith("texts: "), IsEmpty());
    }
}

}  // namespace
}  // namespace deepdeck
