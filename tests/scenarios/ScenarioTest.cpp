// Plays every script of tests/scenarios through the headless driver and checks each answer
// against the expectation written under its command (app/ScenarioCheck.h, the checker
// `deepdeck --headless --check FILE` uses too).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/HeadlessDriver.h"
#include "app/ScenarioCheck.h"
#include "support/DriverSession.h"

using namespace deepdeck;
namespace fs = std::filesystem;

namespace {

const fs::path kScenarioDir = fs::path(DEEPDECK_TEST_SOURCE_DIR) / "scenarios";

std::vector<std::string> scripts() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kScenarioDir)) {
        if (entry.path().extension() == ".script") {
            out.push_back(entry.path().stem().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Scenario, PlaysAsExpected) {
    std::ifstream in(kScenarioDir / (GetParam() + ".script"));
    ASSERT_TRUE(in) << "cannot read the script";

    test::DriverSession game;
    ASSERT_FALSE(testing::Test::HasFailure()) << "the game did not start";
    HeadlessDriver& driver = game.driver();

    const ScenarioOutcome outcome = playScenario(driver, in);
    for (const ScenarioOutcome::Fault& fault : outcome.faults) {
        ADD_FAILURE() << GetParam() << ".script:" << fault.line << ": " << fault.what;
    }
    EXPECT_GT(outcome.commands, 0) << GetParam() << ": no command answered";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scripts()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });
