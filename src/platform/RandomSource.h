#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace deepdeck::platform {

/// Every draw the game makes goes through this, so a run replays from a seed or a script.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// A uniform integer in [min, max): the upper bound is excluded. min >= max returns min.
    virtual int range(int min, int max) = 0;
};

/// A seeded generator. The mapping from the engine to a range is our own (not the standard
/// distributions, whose output differs between library versions), so a seed replays everywhere.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    int range(int min, int max) override;

    /// Outputs of the engine used so far: with the seed, the place in the stream (a replay of a
    /// later session starts there).
    std::uint64_t consumed() const { return consumed_; }
    /// Moves on by n outputs, as if that many had been used.
    void skip(std::uint64_t n);

private:
    std::mt19937_64 engine_;
    std::uint64_t consumed_ = 0;
};

/// A queue of scripted values in front of a fallback generator. Each draw takes the next queued
/// value; a value outside the draw's range is an error (kept for the caller to report, never a
/// silent clamp) and that draw falls back to the generator.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(RandomSource& fallback) : fallback_(fallback) {}

    void push(int value) { queue_.push_back(value); }
    std::size_t pending() const { return queue_.size(); }
    /// The values still queued, next first.
    std::vector<int> queued() const { return {queue_.begin(), queue_.end()}; }
    /// Drops every queued value.
    void clearQueue() { queue_.clear(); }
    /// Draws answered by the fallback because the queue was empty.
    std::size_t unscripted() const { return unscripted_; }
    int range(int min, int max) override;

    /// Errors since the previous call, as "scripted draw V outside [MIN,MAX)".
    std::vector<std::string> takeErrors();

private:
    RandomSource& fallback_;
    std::deque<int> queue_;
    std::vector<std::string> errors_;
    std::size_t unscripted_ = 0;
};

}  // namespace deepdeck::platform
