#include "app/ScenarioCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/HeadlessDriver.h"

namespace deepdeck {

namespace {

constexpr off_t kMaxScenarioBytes = 16 * 1024 * 1024;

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

}  // namespace

std::string checkAnswer(const std::string& answer, const std::string& expectation) {
    if (expectation.starts_with("~")) {
        try {
            const std::regex re(expectation.substr(1));
            return std::regex_match(answer, re) ? "" : "does not match /" + expectation.substr(1) + "/";
        } catch (const std::regex_error& e) {
            return "the expectation is not a regular expression (" + std::string(e.what()) + ")";
        }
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

ScenarioOutcome playScenario(HeadlessDriver& driver, std::istream& script) {
    ScenarioOutcome outcome;
    std::string line;
    std::string lastCommand;
    std::string lastAnswer;
    int lastLine = 0;
    bool lastChecked = true;
    int expectedExit = 0;
    int lineNumber = 0;
    auto uncheckedMustNotFail = [&] {
        if (!lastChecked && lastAnswer.starts_with("error:")) {
            outcome.faults.push_back({lastLine, "\"" + lastCommand + "\" failed: " + lastAnswer});
        }
    };
    while (std::getline(script, line)) {
        ++lineNumber;
        if (line.starts_with("=>")) {
            std::string want = line.substr(2);
            want.erase(0, want.find_first_not_of(' '));
            ++outcome.expectations;
            if (lastLine == 0) {
                outcome.faults.push_back({lineNumber, "an expectation before any command"});
            } else if (const std::string fault = checkAnswer(lastAnswer, want); !fault.empty()) {
                outcome.faults.push_back(
                    {lineNumber, "the answer to \"" + lastCommand + "\"\n  " + lastAnswer + "\n  " + fault});
            }
            lastChecked = true;
            continue;
        }
        if (line.starts_with("exit ")) {
            try {
                expectedExit = std::stoi(line.substr(5));
            } catch (const std::exception&) {
                outcome.faults.push_back({lineNumber, "\"" + line + "\" gives no exit status"});
            }
            continue;
        }
        const std::string answer = driver.execute(line);
        if (answer.empty()) {
            continue;  // a comment or a blank line
        }
        uncheckedMustNotFail();
        ++outcome.commands;
        lastCommand = line;
        lastAnswer = answer;
        lastLine = lineNumber;
        lastChecked = false;
        if (driver.quitRequested()) {
            break;
        }
    }
    uncheckedMustNotFail();
    const int status = driver.failed() ? 1 : 0;
    if (status != expectedExit) {
        outcome.faults.push_back({0, "the session ends with status " + std::to_string(status) +
                                         ", and the script expects " + std::to_string(expectedExit) +
                                         (expectedExit == 0 ? " (no exit line)" : "")});
    }
    return outcome;
}

bool readScenarioFile(const std::string& path, std::string& text, std::string& error) {
    // Non-blocking, so a FIFO at the path is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "check: cannot read the scenario " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = "check: cannot read the scenario " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "check: the scenario " + path + " is not a regular file";
        ok = false;
    } else if (st.st_size > kMaxScenarioBytes) {
        error = "check: the scenario " + path + " holds " + std::to_string(st.st_size) +
                " bytes, more than a scenario may (16 MB)";
        ok = false;
    }
    text.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = "check: cannot read the scenario " + path + ": " + std::strerror(errno);
            ok = false;
        } else if (n == 0) {
            break;
        } else if (text.size() + static_cast<std::size_t>(n) > static_cast<std::size_t>(kMaxScenarioBytes)) {
            error = "check: the scenario " + path + " grew past 16 MB while it was read";
            ok = false;
        } else {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

// Built by appending: GCC 12's optimiser warns (-Wrestrict, falsely) about a literal before a
// temporary string.
std::string describeOutcome(const std::string& scriptName, const ScenarioOutcome& outcome) {
    std::string out;
    for (const ScenarioOutcome::Fault& fault : outcome.faults) {
        out += scriptName;
        if (fault.line > 0) {
            out += ':';
            out += std::to_string(fault.line);
        }
        out += ": ";
        out += fault.what;
        out += '\n';
    }
    out += "check: ";
    out += scriptName;
    out += ": ";
    out += std::to_string(outcome.commands);
    out += " commands, ";
    out += std::to_string(outcome.expectations);
    out += " expected answers: ";
    if (outcome.faults.empty()) {
        out += "all as expected";
    } else {
        out += std::to_string(outcome.faults.size());
        out += outcome.faults.size() == 1 ? " fault" : " faults";
    }
    return out;
}

}  // namespace deepdeck
