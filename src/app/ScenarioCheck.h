#pragma once

#include <istream>
#include <string>
#include <vector>

namespace deepdeck {

class HeadlessDriver;

/// A scenario is a driver script with the answers it expects: each command may be followed by a
/// line `=> EXPECTED`, and an `exit N` line states the session's expected exit status (0 without
/// one). An expectation is
///
///     => ok                  the answer, exactly
///     => {"text": "Gold"}    a JSON answer holding at least these members (recursively; numbers
///                            within 1e-4, arrays element by element)
///     => ~REGEX              a regular expression the whole answer matches
///
/// and a command without one may answer anything but an error. The scenario tests and
/// `deepdeck --headless --check FILE` play scenarios through this one checker.
struct ScenarioOutcome {
    struct Fault {
        int line = 0;      ///< the script's line (1 for the first); 0 for the exit status
        std::string what;  ///< the command, its answer and what is wrong with it
    };
    std::vector<Fault> faults;
    int commands = 0;      ///< commands answered
    int expectations = 0;  ///< `=>` lines compared
};

/// "" when `answer` meets `expectation` (the text after "=> "), else what is wrong with it.
std::string checkAnswer(const std::string& answer, const std::string& expectation);

/// Plays the scenario on the driver, command by command, comparing every answer it expects.
ScenarioOutcome playScenario(HeadlessDriver& driver, std::istream& script);

/// Reads a scenario file whole: a regular file (or a link to one) of at most 16 MB. False with a
/// message naming the file and the fault otherwise.
bool readScenarioFile(const std::string& path, std::string& text, std::string& error);

/// The report of --check: each fault as "FILE:LINE: what", then one line with the counts.
std::string describeOutcome(const std::string& scriptName, const ScenarioOutcome& outcome);

}  // namespace deepdeck
