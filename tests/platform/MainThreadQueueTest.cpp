/*
 * Checks a queue that accepts tasks from any thread and runs them on the thread that drains it. A
 * task that throws must end up as a line in the log, without stopping the drain or reaching its
 * caller. The tests therefore look at two results: what the tasks changed, and which failure lines
 * the log holds.
 */
#include "platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace deepdeck::platform;

namespace {

// Keeps the log's order, so the failures can be matched by index to the order in which their tasks
// were posted.
std::vector<std::string> linesWith(const Log& log, const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
        if (line.find(text) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace

TEST(MainThreadQueue, EveryFailingTaskIsLoggedAndTheRestStillRunInOrder) {
    Log log(false);
    MainThreadQueue queue(log);
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([] { throw std::runtime_error("first fault"); });
    queue.post([&] { ran.push_back(2); });
    queue.post([] { throw 7; });
    queue.post([] { throw std::logic_error("third fault"); });
    queue.post([&] {
        ran.push_back(3);
        queue.post([&] { ran.push_back(4); });  // posted while draining: the next drain runs it
    });

    EXPECT_NO_THROW(queue.drain());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    const auto failures = linesWith(log, "failed");
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("first fault"), std::string::npos) << failures[0];
    EXPECT_NE(failures[1].find("not a std::exception"), std::string::npos) << failures[1];
    EXPECT_NE(failures[2].find("third fault"), std::string::npos) << failures[2];

    // Only the task posted from inside the drain is left; the three that threw are not queued
    // again.
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(MainThreadQueue, TasksPostedFromManyThreadsAllRunOnTheDrainingThread) {
    Log log(false);
    MainThreadQueue queue(log);
    constexpr int kThreads = 4;
    constexpr int kTasksEach = 500;
    const std::thread::id main = std::this_thread::get_id();
    int ran = 0;  // touched only by the draining thread
    std::atomic<int> offThread{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kTasksEach; ++i) {
                // The task runs later on another thread, when the poster's loop has moved on, so t
                // and i are copied. The rest are references to locals of the test, which outlive
                // the queue's work.
                queue.post([&, t, i] {
                    offThread += std::this_thread::get_id() != main;
                    // Counted before the possible throw, so failing tasks are included in the
                    // total.
                    ++ran;
                    if ((t + i) % 97 == 0) {
                        throw std::runtime_error("task fault");
                    }
                });
            }
            ++finished;
        });
    }
    // Drain while the posters are still going, as the frame loop does.
    while (finished < kThreads || queue.pending() > 0) {
        queue.drain();
        std::this_thread::yield();
    }
    for (auto& p : posters) {
        p.join();
    }
    queue.drain();
    EXPECT_EQ(ran, kThreads * kTasksEach);
    EXPECT_EQ(offThread, 0);
    int faults = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kTasksEach; ++i) {
            // Repeats the condition used in the tasks: writer 0 hits it 6 times and the other
            // three 5 times each, 21 in all.
            faults += (t + i) % 97 == 0;
        }
    }
    EXPECT_EQ(linesWith(log, "task fault").size(), static_cast<std::size_t>(faults));
}
