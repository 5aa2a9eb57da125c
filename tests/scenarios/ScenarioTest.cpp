// Plays every script of tests/scenarios through the headless driver, as `deepdeck --headless
// --script` would, and checks each answer against the expectation written under its command:
//
//     tap NewGameBtn
//     => ok                          the answer, exactly
//     get CardTitle
//     => {"text": "Gold"}            a JSON answer holding at least these members (recursively)
//     store get gold
//     => ~\{"type":"int".*           a regular expression the whole answer matches
//
// A command without an expectation line may answer anything but an error. "exit N" at the end of a
// script states the expected exit status (0 without it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"
#include "app/Runtime.h"
#include "support/TestAssets.h"

using namespace deepdeck;
namespace fs = std::filesystem;

namespace {

const fs::path kScenarioDir = fs::path(DEEPDECK_TEST_SOURCE_DIR) / "scenarios";

// Every member of `want` is in `got` with an equal value; arrays must match in length, element by
// element under the same rule.
bool holds(const nlohmann::json& got, const nlohmann::json& want) {
    if (want.is_object()) {
        if (!got.is_object()) {
            return false;
        }
        for (const auto& [key, value] : want.items()) {
            if (!got.contains(key) || !holds(got[key], value)) {
                return false;
            }
        }
        return true;
    }
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) {
            return false;
        }
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (!holds(got[i], want[i])) {
                return false;
            }
        }
        return true;
    }
    if (want.is_number() && got.is_number()) {
        return std::abs(want.get<double>() - got.get<double>()) < 1e-4;
    }
    return got == want;
}

std::string check(const std::string& answer, const std::string& expectation) {
    if (expectation.starts_with("~")) {
        const std::regex re(expectation.substr(1));
        return std::regex_match(answer, re) ? "" : "does not match /" + expectation.substr(1) + "/";
    }
    if (expectation.starts_with("{") || expectation.starts_with("[")) {
        const auto want = nlohmann::json::parse(expectation, nullptr, false);
        if (want.is_discarded()) {
            return "the expectation is not valid JSON";
        }
        const auto got = nlohmann::json::parse(answer, nullptr, false);
        return !got.is_discarded() && holds(got, want) ? "" : "does not hold " + expectation;
    }
    return answer == expectation ? "" : "is not " + expectation;
}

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

    platform::Log log(false);
    Runtime::Config config;
    config.headless = true;
    config.seed = 1;
    config.assetsDir = test::assets().folder();
    std::string error;
    auto runtime = Runtime::create(config, log, error);
    ASSERT_TRUE(runtime) << error;
    std::ostringstream ignored;
    HeadlessDriver driver(*runtime, ignored);
    ASSERT_TRUE(driver.open(error)) << error;

    std::string line;
    std::string lastCommand;
    std::string lastAnswer;
    bool lastChecked = true;
    int expectedExit = 0;
    int lineNumber = 0;
    auto uncheckedMustNotFail = [&] {
        if (!lastChecked) {
            EXPECT_FALSE(lastAnswer.starts_with("error:"))
                << GetParam() << ": \"" << lastCommand << "\" failed: " << lastAnswer;
        }
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.starts_with("=>")) {
            std::string want = line.substr(2);
            want.erase(0, want.find_first_not_of(' '));
            const std::string fault = check(lastAnswer, want);
            EXPECT_TRUE(fault.empty()) << GetParam() << ".script:" << lineNumber << ": the answer to \"" << lastCommand
                                       << "\"\n  " << lastAnswer << "\n" << fault;
            lastChecked = true;
            continue;
        }
        if (line.starts_with("exit ")) {
            expectedExit = std::stoi(line.substr(5));
            continue;
        }
        const std::string answer = driver.execute(line);
        if (answer.empty()) {
            continue;  // a comment or a blank line
        }
        uncheckedMustNotFail();
        lastCommand = line;
        lastAnswer = answer;
        lastChecked = false;
        if (driver.quitRequested()) {
            break;
        }
    }
    uncheckedMustNotFail();
    EXPECT_EQ(driver.failed() ? 1 : 0, expectedExit) << GetParam() << ": exit status";
}

INSTANTIATE_TEST_SUITE_P(Scripts, Scenario, ::testing::ValuesIn(scripts()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });
