#include "backends/localads/LocalAdService.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace deepdeck::localads {

namespace {

using Clock = std::chrono::steady_clock;

enum class Step { loaded, opening, failedToShow, watched, closedEarly };

Clock::duration after(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

}  // namespace

// What the service, its worker and its ads share. Ads keep it alive, so an ad that outlives the
// service still has its books to leave; once the worker has stopped, nothing is raised any more.
struct LocalAdService::Core {
    Core(platform::MainThreadQueue& queue, Settings s) : mainThread(queue), settings(std::move(s)) {}

    Clock::time_point now() const { return settings.clock ? settings.clock() : Clock::now(); }

    struct Job {
        Clock::time_point due;
        std::uint64_t order;  // jobs due at the same time run in the order they were planned
        Ad* ad;
        Step step;
        std::string message;
    };

    /// Plans a step; the lock is held.
    void plan(Ad* ad, Step step, Clock::duration delay, std::string message = {}) {
        jobs.push_back(Job{now() + delay, nextOrder++, ad, step, std::move(message)});
        wake.notify_one();
    }
    /// Forgets an ad: no planned step of it runs any more. The lock is held.
    void forget(Ad* ad) {
        live.erase(ad);
        std::erase_if(jobs, [ad](const Job& j) { return j.ad == ad; });
        if (playing == ad) {
            playing = nullptr;
        }
    }
    void run();
    /// Performs the next job if it is due; else the time it is due, or nullopt with no job. The
    /// lock is held.
    std::optional<Clock::time_point> runNext();

    platform::MainThreadQueue& mainThread;
    const Settings settings;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<Job> jobs;
    std::uint64_t nextOrder = 0;
    std::set<Ad*> live;  // the ads the game still holds
    Ad* playing = nullptr;
    Clock::time_point playEnd;
};

class LocalAdService::Ad : public platform::RewardedAd {
public:
    explicit Ad(std::shared_ptr<Core> core) : platform::RewardedAd(core->mainThread), core_(std::move(core)) {}

    void load(const platform::AdRequest&) override {
        std::lock_guard lock(core_->mutex);
        if (loading_ || loaded_ || core_->playing == this) {
            return;
        }
        loading_ = true;
        core_->plan(this, Step::loaded, after(core_->settings.loadSeconds));
    }

    bool isLoaded() const override {
        std::lock_guard lock(core_->mutex);
        return loaded_;
    }

    void show() override {
        std::lock_guard lock(core_->mutex);
        if (!loaded_) {
            core_->plan(this, Step::failedToShow, {},
                        "local ads: the ad is not loaded; load it and wait for the loaded event");
            return;
        }
        if (core_->playing) {
            core_->plan(this, Step::failedToShow, {},
                        "local ads: another ad is showing; show this one after it closes");
            return;
        }
        loaded_ = false;
        core_->playing = this;
        core_->playEnd = core_->now() + after(core_->settings.playSeconds);
        core_->plan(this, Step::opening, {});
        core_->plan(this, Step::watched, after(core_->settings.playSeconds));
    }

    /// Runs a planned step on the worker, with the lock held: the ad cannot be dropped meanwhile.
    void perform(Step step, const std::string& message) {
        switch (step) {
            case Step::loaded:
                loading_ = false;
                loaded_ = true;
                raiseLoaded();
                break;
            case Step::opening:
                raiseOpening();
                break;
            case Step::failedToShow:
                raiseFailedToShow(platform::AdError{message});
                break;
            case Step::watched:
                core_->playing = nullptr;
                raiseUserEarnedReward(platform::AdReward{core_->settings.rewardType, core_->settings.rewardAmount});
                raiseClosed();
                break;
            case Step::closedEarly:
                raiseClosed();
                break;
        }
    }

private:
    std::shared_ptr<Core> core_;
    bool loading_ = false;  // guarded by core_->mutex, as is loaded_
    bool loaded_ = false;
};

std::optional<Clock::time_point> LocalAdService::Core::runNext() {
    if (jobs.empty()) {
        return std::nullopt;
    }
    auto next = std::min_element(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (now() < next->due) {
        return next->due;
    }
    Job job = std::move(*next);
    jobs.erase(next);
    if (live.count(job.ad)) {
        job.ad->perform(job.step, job.message);
    }
    return now();
}

void LocalAdService::Core::run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        const auto due = runNext();
        if (!due) {
            wake.wait(lock);
        } else if (now() < *due) {
            wake.wait_until(lock, *due);
        }
    }
}

LocalAdService::LocalAdService(platform::MainThreadQueue& mainThread, Settings settings)
    : core_(std::make_shared<Core>(mainThread, std::move(settings))) {
    assert(!(core_->settings.worker && core_->settings.clock) && "a worker waits on the steady clock");
    if (core_->settings.worker) {
        worker_ = std::thread([core = core_] { core->run(); });
    }
}

LocalAdService::~LocalAdService() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
    }
    core_->wake.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool LocalAdService::pump() {
    std::lock_guard lock(core_->mutex);
    for (;;) {
        const auto due = core_->runNext();
        if (!due) {
            return false;
        }
        if (core_->now() < *due) {
            return true;
        }
    }
}

std::shared_ptr<platform::RewardedAd> LocalAdService::createRewardedAd(const std::string&) {
    // The ad leaves the books before its destructor starts, under the worker's lock, so the worker
    // either finishes a step on a whole ad or never sees it again.
    auto forgetThenDelete = [core = core_](Ad* ad) {
        {
            std::lock_guard lock(core->mutex);
            core->forget(ad);
        }
        delete ad;
    };
    std::shared_ptr<Ad> ad(new Ad(core_), forgetThenDelete);
    std::lock_guard lock(core_->mutex);
    core_->live.insert(ad.get());
    return ad;
}

bool LocalAdService::showing() const {
    std::lock_guard lock(core_->mutex);
    return core_->playing != nullptr;
}

double LocalAdService::secondsLeft() const {
    std::lock_guard lock(core_->mutex);
    if (!core_->playing) {
        return 0;
    }
    const auto left = std::chrono::duration<double>(core_->playEnd - core_->now()).count();
    return std::max(left, 0.0);
}

void LocalAdService::closeEarly() {
    std::lock_guard lock(core_->mutex);
    Ad* ad = core_->playing;
    if (!ad) {
        return;
    }
    std::erase_if(core_->jobs, [ad](const Core::Job& j) { return j.ad == ad && j.step == Step::watched; });
    core_->playing = nullptr;
    core_->plan(ad, Step::closedEarly, {});
}

}  // namespace deepdeck::localads
