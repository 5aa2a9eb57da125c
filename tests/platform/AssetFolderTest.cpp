#include "platform/AssetFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace deepdeck::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// A program's folder tree: <root>/bin (the program), <root>/bin/assets, <root>/share/deepdeck, and
// two folders an override may name.
class AssetFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(bin());
    }

    std::string bin() const { return (root_ / "bin").string(); }
    std::string beside() const { return (root_ / "bin" / "assets").string(); }
    std::string installed() const { return (root_ / "share" / "deepdeck").string(); }
    std::string other() const { return (root_ / "other").string(); }

    // A folder holding every asset file but the ones named.
    void fill(const std::string& folder, std::vector<std::string_view> without = {}) const {
        // The folder is created whatever is left out, so a folder that lacks files stays distinct
        // from one that does not exist; the error messages tell these apart.
        fs::create_directories(folder);
        for (std::string_view name : assetfile::all) {
            if (std::find(without.begin(), without.end(), name) == without.end()) {
                // One byte is enough, since the search goes by which files are present: "x" is not
                // valid JSON, yet a folder filled this way is expected to be accepted.
                std::ofstream(fs::path(folder) / name) << "x";
            }
        }
    }

    std::optional<AssetFolder> find(std::optional<std::string> flag, const char* variable, std::string& error,
                                    std::optional<std::string> program = std::string()) const {
        // An empty string stands for the fixture's own bin folder, and nullopt passes through as a
        // program whose folder is unknown.
        if (program && program->empty()) {
            program = bin() + "/";  // as the system gives it: with a separator at the end
        }
        // The installed folder is given relative to the program: from <root>/bin/,
        // "../share/deepdeck" leads to <root>/share/deepdeck.
        return AssetFolder::find(AssetFolder::candidates(flag, variable, program, "../share/deepdeck"), error);
    }

    test::TempDir scratch_{"assetfolder"};
    const fs::path root_ = scratch_.path;
};

TEST_F(AssetFolderTest, TakesTheFirstCompleteFolderInOrder) {
    struct Case {
        const char* name;
        bool besideFull, installedFull, otherFull;
        bool flag, variable;
        int want;  // 0 beside, 1 installed, 2 other
    };
    const Case cases[] = {
        {"beside the program first", true, true, false, false, false, 0},
        {"the installed folder when nothing is beside", false, true, false, false, false, 1},
        {"--assets over the program's own folders", true, true, true, true, false, 2},
        {"DEEPDECK_ASSETS over the program's own folders", true, true, true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is built anew for each case, so a false flag means that the folder does not
        // exist at all, not that it is left over from the case before.
        fs::remove_all(root_);
        fs::create_directories(bin());
        if (c.besideFull) {
            fill(beside());
        }
        if (c.installedFull) {
            fill(installed());
        }
        if (c.otherFull) {
            fill(other());
        }
        const std::string otherFolder = other();
        std::string error;
        const auto found = find(c.flag ? std::optional(otherFolder) : std::nullopt,
                                c.variable ? otherFolder.c_str() : nullptr, error);
        ASSERT_TRUE(found) << error;
        const std::string want[] = {beside(), installed(), other()};
        // The installed folder reads without "bin/..".
        EXPECT_EQ(found->folder(), want[c.want]);
        EXPECT_EQ(found->file(assetfile::font), want[c.want] + "/font.ttf");
    }
}

TEST_F(AssetFolderTest, TheFlagBeatsTheVariableAndEmptyOverridesAreIgnored) {
    fill(beside());
    fill(other());
    std::string error;
    // Both folders are complete, so precedence alone decides the result.
    auto found = find(other(), beside().c_str(), error);
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(found->folder(), other());
    // An empty flag or variable counts as not given. Taken as an override, it would be refused
    // rather than lead to the folder beside the program.
    found = find(std::string(), "", error);
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(found->folder(), beside());
}

TEST_F(AssetFolderTest, AFolderMissingAFileIsPassedOver) {
    // The folder exists but lacks one file. For the program's own folders that is a reason to go
    // on to the next, not an error.
    fill(beside(), {assetfile::font});
    fill(installed());
    std::string error;
    const auto found = find(std::nullopt, nullptr, error);
    ASSERT_TRUE(found) << error;
    EXPECT_EQ(found->folder(), installed());
}

// An override the player gave is used or refused: starting on other files would hide the mistake.
TEST_F(AssetFolderTest, AWrongOverrideIsRefusedNotPassedOver) {
    fill(beside());
    fill(other(), {assetfile::icons, assetfile::font});
    std::string error;
    // The folder beside the program is complete, so a search that went on past the bad override
    // would succeed here.
    EXPECT_FALSE(find(other(), nullptr, error));
    EXPECT_THAT(error, AllOf(HasSubstr("--assets names " + other()), HasSubstr("lacks icons.json, font.ttf"),
                             HasSubstr("leave --assets out")));

    const std::string nowhere = (root_ / "nowhere").string();
    EXPECT_FALSE(find(std::nullopt, nowhere.c_str(), error));
    EXPECT_THAT(error, AllOf(HasSubstr("DEEPDECK_ASSETS names " + nowhere + ", which does not exist"),
                             HasSubstr("scene.json, sprites.json, icons.json and font.ttf")));
}

TEST_F(AssetFolderTest, NothingFoundNamesEveryFolderSearchedAndTheRemedy) {
    fill(beside(), {assetfile::scene});
    std::string error;
    EXPECT_FALSE(find(std::nullopt, nullptr, error));
    EXPECT_THAT(error, AllOf(HasSubstr("beside the program: " + beside() + " (lacks scene.json)"),
                             HasSubstr("the installed data folder: " + installed() + " (no such folder)"),
                             HasSubstr("--assets DIR or DEEPDECK_ASSETS"), HasSubstr("make play"),
                             Not(HasSubstr("/bin/.."))));

    // Without the program's folder there is nothing to resolve the two default places against, and
    // the message says so.
    EXPECT_FALSE(find(std::nullopt, nullptr, error, std::nullopt));
    EXPECT_THAT(error, HasSubstr("the program's own folder is unknown"));
}

}  // namespace
}  // namespace deepdeck::platform
