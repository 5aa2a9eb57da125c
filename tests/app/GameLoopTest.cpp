// The frame loop of the real program commits every frame: a game killed with SIGKILL in the middle of
// a run (no close, no final flush) reopens with what its last frames did. A clean close writes the
// store's queue anyway, so only a kill shows whether the frames themselves commit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace deepdeck {
namespace {

namespace fs = std::filesystem;

// Generous: a sanitizer build on a busy machine starts the program in well under a second.
constexpr int kAnswerTimeoutMs = 60'000;

// The real `deepdeck --headless` as a child, driven line by line through a pipe on each of its
// standard input and output; its standard error goes to a file.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const fs::path& errorFile) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            return;
        }
        std::vector<std::string> argv{DEEPDECK_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (err >= 0) {
                ::dup2(err, STDERR_FILENO);
            }
            for (int fd : {in[0], in[1], out[0], out[1]}) {
                ::close(fd);
            }
            std::vector<char*> raw;
            for (std::string& a : argv) {
                raw.push_back(a.data());
            }
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            std::_Exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }

    ~GameProcess() {
        closeInput();
        if (output_ >= 0) {
            ::close(output_);
        }
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }

    /// Sends one command and waits for its answer line; nullopt if the program closed its output
    /// or did not answer in time.
    std::optional<std::string> ask(const std::string& command) {
        const std::string line = command + "\n";
        if (::write(input_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
        for (;;) {
            const auto newline = buffered_.find('\n');
            if (newline != std::string::npos) {
                std::string answer = buffered_.substr(0, newline);
                buffered_.erase(0, newline + 1);
                return answer;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char buf[4096];
            const ssize_t n = ::read(output_, buf, sizeof buf);
            if (n <= 0) {
                return std::nullopt;
            }
            buffered_.append(buf, static_cast<std::size_t>(n));
        }
    }

    /// The raw wait status once the program has ended.
    int killAndWait() {
        ::kill(pid_, SIGKILL);
        return wait();
    }

    /// Closes the program's input (the end of its script) and waits for it to end.
    int closeAndWait() {
        closeInput();
        return wait();
    }

private:
    void closeInput() {
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
    }

    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
};

class GameLoopKill : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = fs::temp_directory_path() /
               ("deepdeck-kill-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
        fs::create_directories(dir_);
        store_ = (dir_ / "store.sqlite").string();
        errors_ = dir_ / "stderr.txt";
        // A program that died early must fail the test through its missing answer, not end it.
        previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    }

    void TearDown() override {
        if (HasFailure()) {
            std::ifstream in(errors_);
            std::stringstream text;
            text << in.rdbuf();
            std::printf("--- the programs' standard error:\n%s", text.str().c_str());
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
        std::signal(SIGPIPE, previousPipeHandler_);
    }

    fs::path dir_;
    std::string store_;
    fs::path errors_;
    void (*previousPipeHandler_)(int) = SIG_DFL;
};

TEST_F(GameLoopKill, AChangeAFrameHasPassedSurvivesASigkill) {
    std::string gold;
    {
        GameProcess game({"--headless", "--store", store_, "--lang", "en", "--seed", "1"}, errors_);
        ASSERT_TRUE(game.started());
        for (const char* command : {"tap NewGameBtn", "advance 0.5"}) {
            ASSERT_EQ(game.ask(command), "ok") << command;
        }
        const std::optional<std::string> before = game.ask("store get gold");
        ASSERT_TRUE(before);
        // A gold card: the tap opens it and adds its gold at once, outside any frame.
        for (const char* command : {"rolls 1 1 0", "tap BackCard"}) {
            ASSERT_EQ(game.ask(command), "ok") << command;
        }
        const std::optional<std::string> title = game.ask("get CardTitle");
        ASSERT_TRUE(title);
        ASSERT_NE(title->find("\"text\":\"Gold\""), std::string::npos) << *title;
        const std::optional<std::string> after = game.ask("store get gold");
        ASSERT_TRUE(after);
        ASSERT_NE(*after, *before) << "the gold card did not change the gold";
        gold = *after;
        // The answer comes after the frames have run, and with them the commits.
        ASSERT_EQ(game.ask("advance 0.1"), "ok");
        const int status = game.killAndWait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }
    GameProcess next({"--headless", "--store", store_}, errors_);
    ASSERT_TRUE(next.started());
    EXPECT_EQ(next.ask("store get gold"), gold) << "the frame loop did not commit the frames before the kill";
    EXPECT_EQ(next.ask("quit"), "ok");
    const int status = next.closeAndWait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
}  // namespace deepdeck
