#include "game/rules/Simulator.h"

#include <initializer_list>
#include <utility>

#include "game/rules/PresentationDraws.h"
#include "game/rules/Records.h"
#include "game/rules/Rules.h"
#include "game/rules/RunState.h"

namespace deepdeck::rules {

namespace {

struct KillRecord {
    int killCount = 0;
};

// The run as the rules see it, with no scene: the hooks count what the result reports and make the
// draws the scene's sound choosers would make. Nothing is formatted.
template <typename Random>
class SimRun {
public:
    SimRun(Random& random, const BalanceTable& table)
        : hero_(table),
          monster_(table),
          random_(random),
          table_(table),
          rewardChances_(table.rewardChances(false)),
          eliteChances_(table.rewardChances(true)) {}

    HeroState& hero() { return hero_; }
    MonsterState& monster() { return monster_; }
    Random& random() { return random_; }
    const BalanceTable& table() const { return table_; }
    BattleSide& heroSide() { return heroSide_; }
    BattleSide& monsterSide() { return monsterSide_; }
    bool hasBattleBeforeMana() const { return hero_.hasBattleBeforeMana(); }
    bool hasDoubleDamage() const { return hero_.hasDoubleDamage(); }
    bool specialsOn() const { return true; }

    void cue(Cue cue) {
        if (const int span = drawSpanOf(cue)) {
            random_.range(0, span);
        }
    }
    void stats(std::initializer_list<Stat>) {}
    // What only a screen shows (blows as numbers, the HP bar, the turn count, the recap): nothing to do.
    void damage(Side, int) {}
    void monsterHpChanged() {}
    void turnStarted() {}
    void battleEnded(Outcome) {}
    void row(const LogRow& row) { noteBlow(row, 0); }
    void skillRow(const LogRow& row, const SkillNumbers& skill) { noteBlow(row, skill.skillId); }
    void battleCard(Picture) {}
    void battleCardSkill(const SkillNumbers&) {}
    void noHeroSkill() {}
    void noMonsterSkill() {}

    void eventStart() {}
    void eventDrawn(CardKind kind) {
        ++result.draws[static_cast<std::size_t>(kind)];
        // The chances change with the level alone: worked out once per level.
        const int level = hero_.playerLevel();
        if (level != chancesLevel_) {
            chancesLevel_ = level;
            eventChances_ = table_.eventChances(level);
        }
        for (std::size_t i = 0; i < kCardKinds; ++i) {
            result.drawChances[i] += eventChances_[i];
        }
    }
    void eventShown(CardKind, int) {}
    void scrollChosen() {}
    void monsterChosen() {}
    void eventEnd() {}

    int monsterCount() const { return static_cast<int>(table_.monsters.size()); }
    void monsterVoice(int index) {
        entry_ = index;
        if (!hasOwnVoice(table_.monsters[static_cast<std::size_t>(index)].monsterId)) {
            random_.range(0, kGoblinVoiceSpan);
        }
    }
    void monsterShown(int) {}
    int monsterEntryDmg(int index) const { return table_.monsters[static_cast<std::size_t>(index)].Dmg; }
    void monsterSkillsShown() {}

    void battleShown() {}
    void battleLogCleared() {}
    void battleUnderWay() { ++result.battles; }
    void battleEnding() {}
    void battleWon() {
        random_.range(0, kWinMusicSpan);
        result.eliteKills += monster_.BossMonster ? 1 : 0;
    }
    void wonShown() {}
    void adOffer(const AdOfferNumbers& offer) { offer_ = &offer; }
    void battleLost() {
        // A run on its own files into an empty list: its record is its kill count, and the best.
        std::vector<KillRecord> records;
        fileRecord(records, KillRecord{hero_.killCount()});
        result.record = records.front().killCount;
        result.deathMonster = table_.monsters[static_cast<std::size_t>(entry_)].monsterId;
        result.deathLevel = monster_.monsterLevel();
        result.deathElite = monster_.BossMonster;
        result.deathBlow = lastBlow_;
        result.deathSkill = lastSkill_;
    }
    void monsterLevelAnnounced() {}

    void rewardStart() {}
    void rewardDrawn(RewardKind kind, bool elite) {
        ++result.rewards[static_cast<std::size_t>(kind)];
        const std::array<double, kRewardKinds>& p = elite ? eliteChances_ : rewardChances_;
        for (std::size_t i = 0; i < kRewardKinds; ++i) {
            result.rewardChances[i] += p[i];
        }
    }
    void rewardPanel(bool) {}
    void itemRewarded(int) {}
    void skillRewarded(int) {}
    void greyRewarded(RewardKind, int) {}
    void rewardLevelUnreachable(int) {}

    void noSkillToRaise() {}
    void skillRaised(int, int) {}

    void chargeOpened() { ++result.fullCharges; }
    void chargeLine(Charge, int) {}

    /// The offer of the last won battle, taken by the caller.
    const AdOfferNumbers* takeOffer() { return std::exchange(offer_, nullptr); }

    RunResult result;

private:
    void noteBlow(const LogRow& row, int skill) {
        if (row.side != Side::monster) {
            return;
        }
        switch (row.kind) {
            case RowKind::attack:
                lastBlow_ = Blow::attack, lastSkill_ = 0;
                break;
            case RowKind::cast:
                lastBlow_ = Blow::skill, lastSkill_ = skill;
                break;
            case RowKind::fireTick:
                lastBlow_ = Blow::fireTick, lastSkill_ = 0;
                break;
            default:
                break;
        }
    }

    HeroState hero_;
    MonsterState monster_;
    Random& random_;
    const BalanceTable& table_;
    BattleSide heroSide_;
    BattleSide monsterSide_;
    int entry_ = 0;
    const AdOfferNumbers* offer_ = nullptr;
    Blow lastBlow_ = Blow::none;
    int lastSkill_ = 0;
    int chancesLevel_ = -1;
    std::array<double, kCardKinds> eventChances_{};
    std::array<double, kRewardKinds> rewardChances_;
    std::array<double, kRewardKinds> eliteChances_;
};

// The card flow of the game's scene, as a player who swipes every card on: the main card's swipe
// leads to the battle, the level-up card or straight to the next card; a card dealt onto the main
// page after another page (a battle's reward, the level-up card) first spends full gold, as does
// every main card's swipe.
template <typename Random>
RunResult play(Random& random, const BalanceTable& table, Policy policy) {
    SimRun<Random> r(random, table);
    HeroState& hero = r.hero();
    auto chargeIfFull = [&] {
        if (hero.gold() >= hero.maxGold()) {
            r.result.goldSpent = saturate(wide(r.result.goldSpent) + hero.gold());
            GoldCharge(r);
        }
    };
    bool dealt = true;  // the first card of a new game is dealt onto an empty main page
    for (int cards = 0;; ++cards) {
        if (cards >= kMaxCardsPerRun) {
            r.result.stalled = true;
            break;
        }
        if (dealt) {
            chargeIfFull();
        }
        const CardKind card = mainEvent(r);
        ++r.result.cards[static_cast<std::size_t>(card)];
        dealt = card == CardKind::monster || card == CardKind::scroll;
        if (card == CardKind::scroll) {
            LevelUpCardActive(r);
            chargeIfFull();
            continue;
        }
        if (card != CardKind::monster) {
            chargeIfFull();
            continue;
        }
        // The first turn runs as the card is swiped, before the swipe's own charge check.
        Outcome outcome = ReadyBattle(r);
        ++r.result.turns;
        chargeIfFull();
        while (outcome == Outcome::none) {
            outcome = Battle(r);
            if (outcome == Outcome::none) {
                ++r.result.turns;
            }
            if (r.result.turns >= kMaxTurnsPerRun) {
                r.result.stalled = true;
                break;
            }
        }
        if (outcome != Outcome::won) {
            break;
        }
        if (const AdOfferNumbers* offer = r.takeOffer(); offer != nullptr && policy == Policy::watchAds) {
            // The reward is granted while the kill count still reads the offer's.
            hero.addItem(offer->item);
            ++r.result.adsWatched;
        }
        Reward(r);
    }
    RunResult& out = r.result;
    out.kills = hero.killCount();
    out.heroLevel = hero.playerLevel();
    out.monsterLevel = r.monster().monsterLevel();
    out.heroMaxHp = hero.playerMaxHp();
    out.heroMaxMp = hero.playerMaxMp();
    out.heroMaxArmor = hero.playerMaxArmor();
    out.heroDmg = hero.playerDmg();
    out.heroHitRatio = hero.hitRatio();
    out.heroSkills = static_cast<int>(hero.playerSkillIdList.size());
    out.heroItems = static_cast<int>(hero.playerItemIdList.size());
    return out;
}

}  // namespace

RunResult playRun(platform::RandomSource& random, const BalanceTable& table, Policy policy) {
    return play(random, table, policy);
}

RunResult playRun(std::uint64_t seed, const BalanceTable& table, Policy policy) {
    platform::SeededRandom random(seed);
    RunResult result = play(random, table, policy);
    result.seed = seed;
    return result;
}

std::uint64_t runSeed(std::uint64_t seed, std::uint64_t index) {
    // splitmix64 of the pair: neighbouring indices give unrelated streams.
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ULL + index + 0x632BE59BD9B4E019ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::optional<Policy> policyNamed(std::string_view name) {
    for (Policy p : {Policy::skipAds, Policy::watchAds}) {
        if (policyName(p) == name) {
            return p;
        }
    }
    return std::nullopt;
}

std::string_view policyName(Policy policy) {
    switch (policy) {
        case Policy::watchAds:
            return "watch-ads";
        case Policy::skipAds:
            return "skip-ads";
    }
    return "?";
}

std::string_view blowName(Blow blow) {
    switch (blow) {
        case Blow::none:
            return "none";
        case Blow::attack:
            return "attack";
        case Blow::skill:
            return "skill";
        case Blow::fireTick:
            return "fire";
    }
    return "?";
}

}  // namespace deepdeck::rules
