#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Runtime.h"
#include "app/sim/TableJson.h"
#include "game/rules/Tables.h"
#include "platform/Log.h"

namespace deepdeck {
namespace {

using nlohmann::json;

struct TempFolder {
    TempFolder() { std::filesystem::create_directories(path); }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const json& j) const {
        const std::string file = (path / name).string();
        std::ofstream(file) << j.dump(2);
        return file;
    }
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("deepdeck-designer-" + std::to_string(::getpid()));
};

TEST(DesignerTable, TheGamePlaysOnlyATableWithItsOwnEntries) {
    TempFolder tmp;
    std::string error;
    json changed = sim::tableToJson(rules::builtInTable());
    changed["hero"]["playerMaxHp"] = 9;
    changed["skills"][0]["skillValue"] = 4;
    const std::optional<rules::BalanceTable> good =
        Runtime::readTable(tmp.write("good.json", changed), error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->hero.playerMaxHp, 9);

    struct Case {
        const char* what;
        void (*edit)(json&);
        const char* says;
    };
    const Case cases[] = {
        {"a skill added",
         [](json& j) {
             json skill = j["skills"][0];
             skill["skillId"] = 30;
             j["skills"].push_back(skill);
         },
         "skills: the game's list has 15 entries (ids 1 to 25), and entry 15 is id 30"},
        {"an item added",
         [](json& j) {
             json item = j["items"][0];
             item["itemId"] = 99;
             j["items"].push_back(item);
         },
         "items: the game's list has 13 entries (ids 1 to 13), and entry 13 is id 99"},
        {"monsters swapped", [](json& j) { std::swap(j["monsters"][0], j["monsters"][1]); },
         "monsters: the game's list has 24 entries (ids 1 to 24), and entry 0 is id 2 instead of 1"},
        {"a field out of range", [](json& j) { j["hero"]["playerMaxHp"] = 0; },
         "hero.playerMaxHp: 0 is outside"},
    };
    for (const Case& c : cases) {
        json j = sim::tableToJson(rules::builtInTable());
        c.edit(j);
        EXPECT_FALSE(Runtime::readTable(tmp.write("bad.json", j), error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << "\n  said: " << error;
        EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    }
}

TEST(DesignerTable, ItsRecordsGoToAStoreOfTheirOwnAndTheTableEndsWithTheRuntime) {
    TempFolder tmp;
    // The desktop's store lives in the user's data folder, which SDL finds under XDG_DATA_HOME.
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", tmp.path.c_str(), 1);
    json j = sim::tableToJson(rules::builtInTable());
    j["hero"]["playerMaxHp"] = 9;
    std::string error;
    Runtime::Config config;
    config.headless = false;
    config.recording = Runtime::Config::Recording::off;
    config.assetsDir = DEEPDECK_TEST_ASSETS_DIR;
    config.table = sim::tableFromJson(j, error);
    ASSERT_TRUE(config.table) << error;
    config.tableName = "t.json";
    platform::Log log(false);
    {
        std::unique_ptr<Runtime> designer = Runtime::create(config, log, error);
        ASSERT_NE(designer, nullptr) << error;
        EXPECT_EQ(designer->tableHash(), sim::tableHash(*config.table));
        EXPECT_EQ(std::filesystem::path(designer->storeLocation()).filename().string(),
                  "store-table-" + designer->tableHash() + ".sqlite");
        EXPECT_EQ(rules::gameTable().hero.playerMaxHp, 9);
    }
    EXPECT_EQ(&rules::gameTable(), &rules::builtInTable());
    config.table.reset();
    {
        std::unique_ptr<Runtime> player = Runtime::create(config, log, error);
        ASSERT_NE(player, nullptr) << error;
        EXPECT_EQ(std::filesystem::path(player->storeLocation()).filename().string(), "store.sqlite");
        EXPECT_EQ(player->tableHash(), "");
    }
    if (before) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace deepdeck
