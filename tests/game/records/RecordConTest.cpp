/*
 * Files defeats and checks the kill records in two places: the list the player object holds and
 * the JSON text in the store. defeat() sets a kill count and has RecordCon insert it; DbController
 * reads the stored text back into the list. Text that cannot be read is copied aside under another
 * key.
 */
#include "game/records/RecordCon.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/records/DbController.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "support/TestServices.h"

using namespace deepdeck;

namespace {

struct Records : ::testing::Test {
    // Files a defeat with this kill count.
    void defeat(int kills) {
        player.killCount(kills);
        recordCon.InsertRecord();
    }
    // Builds the earlier records through the same insertion the tests check, then clears the flag
    // so that a best score among them is not taken for that of the next defeat.
    void fill(const std::vector<int>& kills) {
        for (int k : kills) {
            defeat(k);
        }
        recordCon.highestScore = false;
    }
    // Reads the store itself, in stored order. Text that is not JSON makes parse() throw, so call
    // this after a successful write.
    std::vector<int> stored() const {
        std::vector<int> out;
        auto doc = nlohmann::json::parse(t.store.getString("recordData"));
        for (const auto& item : doc["Items"]) {
            out.push_back(item["killCount"].get<int>());
        }
        return out;
    }
    std::vector<int> listed() const {
        std::vector<int> out;
        for (const Record& r : player.recordList) {
            out.push_back(r.killCount);
        }
        return out;
    }

    // The three that reach one another through `instance`, made so as a scene would.
    test::TestServices t;
    // Members are built from top to bottom and destroyed in reverse, so t must stay first and each
    // Instance must follow the object it refers to.
    Player player{t.services};
    platform::Instance<Player> playerInstance{player};
    RecordCon recordCon{t.services};
    platform::Instance<RecordCon> recordConInstance{recordCon};
    DbController db{t.services};
    platform::Instance<DbController> dbInstance{db};
};

}  // namespace

TEST_F(Records, TheFirstDefeatStoresOneRecordAndIsTheBest) {
    defeat(4);
    EXPECT_TRUE(recordCon.highestScore);
    ASSERT_EQ(player.recordList.size(), 1u);
    EXPECT_EQ(player.recordList[0], (Record{4, "2026/12/23 06:17:19"}));
    // Indented, with the members in their stored order.
    EXPECT_EQ(t.store.getString("recordData"),
              "{\n    \"Items\": [\n        {\n            \"killCount\": 4,\n"
              "            \"recordDate\": \"2026/12/23 06:17:19\"\n        }\n    ]\n}");
}

TEST_F(Records, InsertionKeepsTheBestTenInDescendingOrder) {
    struct Case {
        const char* name;
        std::vector<int> before;
        int kills;
        bool best;
        std::vector<int> after;  // empty: the store was not written
    };
    // A new best must be strictly above the old one, and a full list needs a count strictly above
    // its lowest. With 10 to 1 stored, 4 goes in beside the other 4 and 1 drops out.
    const Case cases[] = {
        {"equal to the best: stored, not the best", {5, 3}, 5, false, {5, 5, 3}},
        {"above the best", {5, 3}, 6, true, {6, 5, 3}},
        {"nine stored, zero still enters", {9, 8, 7, 6, 5, 4, 3, 2, 1}, 0, false, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"ten stored, equal to the lowest: nothing changes", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1, false, {}},
        {"ten stored, above the lowest: the lowest drops", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 4, false,
         {10, 9, 8, 7, 6, 5, 4, 4, 3, 2}},
        {"ten stored, a new best goes to the top", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 11, true,
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so both the stored text and the list in memory are emptied;
        // otherwise a case would start with the records of the one before.
        t.store.deleteKey("recordData");
        player.recordList.clear();
        fill(c.before);
        const std::string before = t.store.getString("recordData");
        defeat(c.kills);
        EXPECT_EQ(recordCon.highestScore, c.best);
        if (c.after.empty()) {
            EXPECT_EQ(t.store.getString("recordData"), before);
            EXPECT_EQ(listed(), c.before);
        } else {
            EXPECT_EQ(stored(), c.after);
            EXPECT_EQ(listed(), c.after);
        }
    }
}

TEST_F(Records, LoadReadsTheStoredOrderAndUnreadableTextIsKeptAside) {
    fill({3, 7, 5});
    player.recordList.clear();
    db.LoadRecord();
    EXPECT_EQ(listed(), (std::vector<int>{7, 5, 3}));

    // Any JSON whitespace reads; the stored order is kept as it is, unsorted.
    t.store.setString("recordData", R"({"Items":[{"killCount":2,"recordDate":"a"},{"killCount":9,"recordDate":"b"}]})");
    db.LoadRecord();
    EXPECT_EQ(listed(), (std::vector<int>{2, 9}));

    // The texts fail in different ways: no JSON, a key in the wrong case, a count given as a
    // string, and a count too large for a 32-bit int.
    for (const char* broken : {"not json", R"({"items": []})", R"({"Items": [{"killCount": "3"}]})",
                               R"({"Items": [{"killCount": 99999999999, "recordDate": "x"}]})"}) {
        SCOPED_TRACE(broken);
        // An earlier copy is kept rather than replaced, which would send this text to another key,
        // so it is removed first.
        t.store.deleteKey("recordData.corrupt");
        t.store.setString("recordData", broken);
        db.LoadRecord();
        EXPECT_TRUE(player.recordList.empty());
        EXPECT_EQ(t.store.getString("recordData.corrupt"), broken);
        EXPECT_EQ(t.store.getString("recordData"), broken) << "loading must not rewrite the records";
    }
    // A later defeat writes a fresh list; the unreadable text stays where it was put.
    defeat(1);
    EXPECT_EQ(stored(), std::vector<int>{1});
    EXPECT_FALSE(t.store.getString("recordData.corrupt").empty());
    EXPECT_FALSE(t.logLinesWith("unreadable").empty());
}

TEST_F(Records, AnEarlierCopyOfUnreadableRecordsIsNeverOverwritten) {
    t.store.setString("recordData", "first bad");
    db.LoadRecord();
    t.store.setString("recordData", "second bad");
    db.LoadRecord();
    EXPECT_EQ(t.store.getString("recordData.corrupt"), "first bad");
    // Further copies get a numbered key, beginning at 2.
    EXPECT_EQ(t.store.getString("recordData.corrupt.2"), "second bad");
}
