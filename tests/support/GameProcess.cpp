/*
 * Starts the game's program as a child process and talks to it over two pipes, one line for each
 * command or answer. send() writes to its input, answer() cuts lines from a buffer filled from its
 * output, and wait() collects the exit status. Once status_ is set the process has been reaped,
 * and kill() and wait() no longer touch its pid. The destructor kills and reaps a child that is
 * still running.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace deepdeck::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as waiting without limit.
int millisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::string GameProcess::program() { return DEEPDECK_BINARY; }

GameProcess::GameProcess(const std::vector<std::string>& args, const Options& options) {
    int in[2];
    int out[2];
    // Close-on-exec keeps these ends out of programs that other threads start meanwhile; a stray
    // copy of the input's write end would hide closeInput() from the child. The copies made by
    // dup2 do not carry the flag, so the child's own streams survive the exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    // A program killed while the test writes must not kill the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    const std::string path = program();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // Made before the fork: tests start programs from several threads at once, and between fork and
    // exec only async-signal-safe calls are safe then.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        bool keep = true;
        for (const std::string& name : options.unset) {
            // The name must be followed directly by "=": unsetting HOME drops "HOME=/x" but keeps
            // "HOMEPAGE=1".
            keep = keep && !(entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=');
        }
        if (keep) {
            envp.push_back(*e);
        }
    }
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        const int err = options.errorFile.empty()
                            ? ::open("/dev/null", O_WRONLY)
                            : ::open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            ::dup2(err, STDERR_FILENO);
        }
        // Groups first and the user last: after setuid has given up root, the other two calls
        // would be refused.
        if (options.user) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(options.user->second) != 0 ||
                ::setuid(options.user->first) != 0) {
                std::_Exit(126);
            }
        }
        ::execve(path.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _Exit skips the exit handlers and stream buffers that
        // the child copied from the test.
        std::_Exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent has closed the child's ends by now. With out[1] still open here, answer() would
    // never see the end of the output.
    input_ = in[1];
    output_ = out[0];
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !status_) {
        kill();
        wait(std::chrono::seconds(30));
    }
    closeInput();
    if (output_ >= 0) {
        ::close(output_);
    }
}

// A write may take only part of the text, so the loop goes on from what is done. False means the
// input is closed or the write failed, as it does once the child is gone.
bool GameProcess::send(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::size_t done = 0;
    while (input_ >= 0 && done < text.size()) {
        const ssize_t n = ::write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return input_ >= 0;
}

void GameProcess::closeInput() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

// Lines already buffered are handed out first, even after the output has ended. One deadline
// covers all the reads, so output arriving in pieces does not extend the wait. An empty result can
// mean a timeout or the end of the output; a last piece without a newline is not returned.
std::optional<std::string> GameProcess::answer(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        if (outputEnded_ || output_ < 0) {
            return std::nullopt;
        }
        pollfd p{output_, POLLIN, 0};
        const int ready = ::poll(&p, 1, millisLeft(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char buf[65536];
        const ssize_t n = ::read(output_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            outputEnded_ = true;
            continue;
        }
        buffered_.append(buf, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> GameProcess::ask(std::string_view line, std::chrono::milliseconds timeout) {
    if (!send(line)) {
        return std::nullopt;
    }
    return answer(timeout);
}

// The timeout is for all lines together: each call gets only what the earlier ones left.
std::vector<std::string> GameProcess::remainingAnswers(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::vector<std::string> lines;
    while (auto line = answer(std::chrono::milliseconds(millisLeft(deadline)))) {
        lines.push_back(std::move(*line));
    }
    return lines;
}

// Only sends the signal; wait() must still reap the child. The status_ check matters because a
// reaped pid may already belong to another process.
void GameProcess::kill() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
    }
}

std::optional<int> GameProcess::wait(std::chrono::milliseconds timeout) {
    if (status_ || pid_ <= 0) {
        return status_;
    }
    const auto deadline = Clock::now() + timeout;
    // The end of the process is the signal: a pidfd becomes readable when it ends.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            // A death by signal is reported as the shell does it: SIGKILL is 9, so a killed
            // program gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so even a timeout of 0 notices a child that has already ended.
        if ((got < 0 && errno != EINTR) || Clock::now() >= deadline) {
            break;
        }
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, millisLeft(deadline));
        } else {
            // A kernel before pidfds (5.3): short naps, still bounded by the deadline.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (pidfd >= 0) {
        ::close(pidfd);
    }
    // Still empty if time ran out; wait() can then be called again.
    return status_;
}

}  // namespace deepdeck::test
