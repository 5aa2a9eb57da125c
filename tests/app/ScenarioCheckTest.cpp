#include "app/ScenarioCheck.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/HeadlessDriver.h"
#include "support/DriverSession.h"

using namespace deepdeck;

TEST(ScenarioCheck, AnAnswerMeetsItsExpectationByTheThreeRules) {
    struct Case {
        const char* answer;
        const char* expectation;
        bool met;
    };
    const Case cases[] = {
        {"ok", "ok", true},
        {"ok", "okay", false},
        {R"({"text": "Gold", "shown": true})", R"({"text": "Gold"})", true},
        {R"({"text": "Mana"})", R"({"text": "Gold"})", false},
        {R"({"a": {"b": [1, 2]}})", R"({"a": {"b": [1, 2.00001]}})", true},
        {R"({"a": [1, 2, 3]})", R"({"a": [1, 2]})", false},
        {"error: no node", R"({"text": "Gold"})", false},
        {"error: no node \"X\"", "~error: no node .*", true},
        {"error: no node \"X\"", "~no node", false},
        {"ok", "~(", false},
        {"ok", "{not json", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkAnswer(c.answer, c.expectation).empty(), c.met) << c.answer << " => " << c.expectation;
    }
    // A broken expectation is the script's fault, said as such.
    EXPECT_TRUE(checkAnswer("ok", "~(").starts_with("the expectation is not a regular expression"));
    EXPECT_EQ(checkAnswer("ok", "{not json"), "the expectation is not valid JSON");
}

// A wrong expectation, an error no line expects and an exit status the script does not state are
// each a fault at its line; the session plays on after each.
TEST(ScenarioCheck, EveryUnmetExpectationIsAFaultAtItsLine) {
    test::DriverSession game;
    ASSERT_FALSE(testing::Test::HasFailure()) << "the game did not start";
    HeadlessDriver& driver = game.driver();

    std::istringstream script(
        "# a comment\n"
        "tap NewGameBtn\n"
        "=> ok\n"
        "frames 1\n"
        "=> {\"frame\": 0}\n"
        "bogus\n"
        "frames 1\n"
        "=> ok\n");
    const ScenarioOutcome outcome = playScenario(driver, script);
    EXPECT_EQ(outcome.commands, 4);
    EXPECT_EQ(outcome.expectations, 3);
    ASSERT_EQ(outcome.faults.size(), 3u);
    EXPECT_EQ(outcome.faults[0].line, 5);
    EXPECT_NE(outcome.faults[0].what.find("the answer to \"frames 1\""), std::string::npos) << outcome.faults[0].what;
    EXPECT_EQ(outcome.faults[1].line, 6);
    EXPECT_NE(outcome.faults[1].what.find("\"bogus\" failed: error:"), std::string::npos) << outcome.faults[1].what;
    EXPECT_EQ(outcome.faults[2].line, 0);
    EXPECT_NE(outcome.faults[2].what.find("ends with status 1"), std::string::npos) << outcome.faults[2].what;
    const std::string report = describeOutcome("s.script", outcome);
    EXPECT_NE(report.find("s.script:5: the answer to"), std::string::npos) << report;
    EXPECT_NE(report.find("check: s.script: 4 commands, 3 expected answers: 3 faults"), std::string::npos) << report;
}
