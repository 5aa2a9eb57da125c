#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScene.h"
#include "game/rules/RunState.h"
#include "game/rules/Simulator.h"
#include "game/state/Player.h"
#include "platform/Node.h"
#include "platform/RandomSource.h"
#include "support/DriverSession.h"

namespace deepdeck {
namespace {

// The simulator's draws of one run, kept so the game can be made to draw the very same values.
class RecordingRandom final : public platform::RandomSource {
public:
    explicit RecordingRandom(std::uint64_t seed) : seeded_(seed) {}
    int range(int min, int max) override {
        const int v = seeded_.range(min, max);
        values.push_back(v);
        return v;
    }
    std::vector<int> values;

private:
    platform::SeededRandom seeded_;
};

struct GameEnd {
    int kills = -1;
    int heroLevel = -1;
    int monsterLevel = -1;
    int record = -1;
};

// Plays the headless game from a new game to the defeat's result card as the policy's player: every
// card swiped on, the ad offer watched or closed. Each draw the game makes after the new game takes
// the next of `draws`; none may be left over, none may be missing.
GameEnd playTheGame(const std::vector<int>& draws, rules::Policy policy, std::string& trouble) {
    test::DriverSession s(std::nullopt, 1);
    s.play("tap NewGameBtn");
    const std::size_t unscripted = s.unscriptedDraws();
    for (int v : draws) {
        s.runtime().scriptedRandom().push(v);
    }
    platform::Scene& scene = s.driver().scene()->scene();
    auto visible = [&scene](const char* path) {
        const platform::Node* n = scene.find(path);
        return n != nullptr && n->visible();
    };
    const platform::PreferenceStore& store = s.runtime().store();
    GameEnd end;
    // The first command that fails (a scripted draw outside the game's range) ends the run: the two
    // have parted ways there.
    auto act = [&s, &trouble](std::string_view lines) {
        std::size_t start = 0;
        while (start < lines.size()) {
            const std::size_t stop = std::min(lines.find('\n', start), lines.size());
            const std::string line(lines.substr(start, stop - start));
            const std::string reply = s.answer(line);
            if (reply.starts_with("error:")) {
                trouble += "\"" + line + "\" answered " + reply + "; ";
                return false;
            }
            start = stop + 1;
        }
        return true;
    };
    for (int step = 0; step < 200000 && trouble.empty(); ++step) {
        if (visible("AdsRewardPanel")) {
            if (policy == rules::Policy::watchAds) {
                act("ad loaded\nframes 1\ntap AdsRewardBoxBtn\nad opening\nframes 1\nad earned coins 1\nframes 1\n"
                       "ad closed\nframes 1");
            } else {
                act("tap AdsRewardCloseBtn");
            }
        } else if (visible("MainOpenCard")) {
            act("swipe MainOpenCard right\nadvance 0.35");
        } else if (visible("LevelUpCardPanel")) {
            act("swipe LevelUpCardPanel right\nadvance 0.35");
        } else if (visible("SecondCardPanel")) {
            if (store.getInt("playerHp", 1) <= 0) {
                end.kills = store.getInt("killCount", 0);
                end.heroLevel = store.getInt("playerLevel", 1);
                end.monsterLevel = store.getInt("monsterLevel", 1);
                const auto& records = s.runtime().store().getString("recordData");
                const auto at = records.find("\"killCount\": ");
                end.record = at == std::string::npos ? -1 : std::stoi(records.substr(at + 13));
                break;
            }
            act("swipe SecondCardPanel right\nadvance 0.35");
        } else if (visible("ThirdCardPanel")) {
            act("swipe ThirdCardPanel right\nadvance 0.35");
        } else if (visible("ThirdGreyCardPanel")) {
            act("swipe ThirdGreyCardPanel right\nadvance 0.35");
        } else if (visible("BackCard")) {
            act("tap BackCard");
        } else {
            act("advance 0.4");
        }
    }
    if (s.pendingDraws() != 0) {
        trouble += std::to_string(s.pendingDraws()) + " of the simulator's draws were never made by the game; ";
    }
    if (s.unscriptedDraws() != unscripted) {
        trouble += "the game made " + std::to_string(s.unscriptedDraws() - unscripted) +
                   " draws more than the simulator; ";
    }
    return end;
}

// The first record of a fresh store is the run's own, so the records text starts with its kill count.
void expectSameRun(std::uint64_t seed, rules::Policy policy) {
    RecordingRandom random(seed);
    const rules::RunResult sim = rules::playRun(random, rules::builtInTable(), policy);
    std::string trouble;
    const GameEnd game = playTheGame(random.values, policy, trouble);
    EXPECT_EQ(trouble, "") << "seed " << seed;
    EXPECT_EQ(game.kills, sim.kills) << "seed " << seed;
    EXPECT_EQ(game.record, sim.record) << "seed " << seed;
    EXPECT_EQ(game.heroLevel, sim.heroLevel) << "seed " << seed;
    EXPECT_EQ(game.monsterLevel, sim.monsterLevel) << "seed " << seed;
}

// A hundred seeds in ten groups, so ctest runs them side by side; the policies take turns.
class SimulatorMatchesGame : public testing::TestWithParam<int> {};

TEST_P(SimulatorMatchesGame, EverySeedEndsInTheSameRecordLevelAndKills) {
    constexpr rules::Policy kPolicies[] = {rules::Policy::skipAds, rules::Policy::watchAds, rules::Policy::skipAds,
                                           rules::Policy::skipAds};
    for (int i = 0; i < 10; ++i) {
        const int seed = GetParam() * 10 + i + 1;
        expectSameRun(rules::runSeed(2026, static_cast<std::uint64_t>(seed)), kPolicies[seed % 4]);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimulatorMatchesGame, testing::Range(0, 10));

// The whole-run comparison sees a skill's level only through its specials; step by step, the
// simulator's hero and the game's Player must agree on every level after the same operations.
TEST(SimulatorHeroMatchesPlayer, SkillLevelsAfterTheSameOperations) {
    test::DriverSession s(std::nullopt, 1);
    s.play("tap NewGameBtn");
    ASSERT_NE(Player::instance, nullptr);
    Player& game = *Player::instance;
    rules::HeroState sim(rules::builtInTable());
    struct Step {
        const char* what;
        void (*onGame)(Player&);
        void (*onSim)(rules::HeroState&);
    };
    // 11: a rewarded skill (its first raise makes its level entry); 1: a starting skill.
    const Step steps[] = {
        {"add 11", [](Player& p) { p.addSkill(11); }, [](rules::HeroState& h) { h.addSkill(11); }},
        {"raise 11", [](Player& p) { p.addUpgradeSkill(11); }, [](rules::HeroState& h) { h.addUpgradeSkill(11); }},
        {"raise 11 again", [](Player& p) { p.addUpgradeSkill(11); }, [](rules::HeroState& h) { h.addUpgradeSkill(11); }},
        {"raise 1", [](Player& p) { p.addUpgradeSkill(1); }, [](rules::HeroState& h) { h.addUpgradeSkill(1); }},
        {"raise 1 again", [](Player& p) { p.addUpgradeSkill(1); }, [](rules::HeroState& h) { h.addUpgradeSkill(1); }},
    };
    const std::vector<int> expected11 = {1, 2, 3, 3, 3};
    const std::vector<int> expected1 = {1, 1, 1, 2, 3};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].onGame(game);
        steps[i].onSim(sim);
        for (int id : {1, 5, 11}) {
            EXPECT_EQ(sim.GetSkillLevel(id), game.GetSkillLevel(id)) << "after " << steps[i].what << ", skill " << id;
        }
        EXPECT_EQ(sim.GetSkillLevel(11), expected11[i]) << "after " << steps[i].what;
        EXPECT_EQ(sim.GetSkillLevel(1), expected1[i]) << "after " << steps[i].what;
    }
}

}  // namespace
}  // namespace deepdeck
