#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deepdeck::test {

/// The real deepdeck program in a child process: its standard input and output on pipes, its
/// standard error in a file. Destroying it kills (SIGKILL) and reaps a child still running.
class GameProcess {
public:
    struct Options {
        /// Standard error goes here (truncated); empty: /dev/null.
        std::string errorFile;
        /// Variables removed from the child's environment (DISPLAY, to keep a window from opening).
        std::vector<std::string> unset;
        /// Run as this user and group (a root test dropping to 'nobody'); the child ends with 126
        /// before the program starts if it cannot.
        std::optional<std::pair<uid_t, gid_t>> user;
    };

    /// The program built with the tests.
    static std::string program();

    /// Starts `deepdeck args...`. Never fails here: a program that cannot start ends at once (127).
    GameProcess(const std::vector<std::string>& args, const Options& options);
    explicit GameProcess(const std::vector<std::string>& args) : GameProcess(args, Options{}) {}
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }

    /// Writes one command line. False once the program no longer reads.
    bool send(std::string_view line);
    /// Closes the program's standard input (its session ends when it has read everything).
    void closeInput();
    /// The next answer line, waiting at most timeout; nullopt on a timeout or at the end of output.
    std::optional<std::string> answer(std::chrono::milliseconds timeout);
    /// Sends a command and waits for its answer.
    std::optional<std::string> ask(std::string_view line, std::chrono::milliseconds timeout);
    /// Whether answer() has met the end of the output.
    bool outputEnded() const { return outputEnded_; }
    /// Every answer line still to come until the output ends (after a kill: what the program had
    /// written before it died), waiting at most timeout in all.
    std::vector<std::string> remainingAnswers(std::chrono::milliseconds timeout);

    /// SIGKILL, at once.
    void kill();
    /// Waits for the end, at most timeout: the exit status, or 128 + the signal; nullopt if it runs on.
    std::optional<int> wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    bool outputEnded_ = false;
    std::optional<int> status_;
};

}  // namespace deepdeck::test
