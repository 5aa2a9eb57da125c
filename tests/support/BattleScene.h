#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "support/TestScene.h"

namespace deepdeck::test {

/// One row of the battle log as the player reads it.
struct LogRow {
    bool hero = false;  // made from the hero's row template (else the monster's)
    std::string picture;
    std::string name;
    std::string des;
    std::string combo;
    std::string playerHp;
    std::string monsterHp;
    std::string playerPicture;
    std::string monsterPicture;

    /// "hero Attack 1", "monster Freezing 0", "hero FireBall 2 Combo".
    std::string brief() const;
};

/// A whole scene through both start-up phases, on a new game (the monster catalog built), with
/// helpers to script the draws of a battle, step the clock and read the battle log.
///
/// The draws are scripted in the order the game makes them, sound choosers included: a normal hit
/// of the hero also draws its hit sound, a miss its miss sound, a blow that leaves the hero at 1 hit
/// point without armor its cry. The builders below push those in the right places; every test
/// checks at the end that the script was used up exactly.
class BattleScene {
public:
    explicit BattleScene(platform::Language language = platform::Language::english);

    // Script builders; each queues the draws of one step for the next readyBattle(), half-turn or
    // frame.
    /// Draws pushed as they stand.
    BattleScene& draws(std::initializer_list<int> values);
    /// The hero's normal attack: the pair (a, b), which must hit, and the hit sound.
    BattleScene& heroHit(int a = 1, int b = 1);
    /// The hero's miss: the pair (a, b), which must miss, and the miss sound.
    BattleScene& heroMiss(int a = 5, int b = 6);
    /// The hero's skill: a 6, then b (6 for a combo), then the index into the owned skills.
    BattleScene& heroSkill(int index, int b = 1);
    /// The additional-attack draw of an item's sword.
    BattleScene& extraAttack(int d);
    /// The monster's pair (a, b) for a hit or a miss (no sound for either).
    BattleScene& monsterPair(int a, int b);
    BattleScene& monsterHit() { return monsterPair(1, 1); }
    BattleScene& monsterMiss() { return monsterPair(5, 6); }
    /// The monster's skill: a 6, b 1, then the index into its fighting skills.
    BattleScene& monsterSkill(int index);
    /// The hero's cry for help.
    BattleScene& cry();

    /// Draws a monster card now: catalog entry `entry` (0 = Red Dragon, whose voice needs no draw),
    /// the two elite draws when the monster level is 2 or more, and the picks of its fighting skills
    /// (indexes into the known skills).
    void drawMonster(int entry = 0, std::initializer_list<int> picks = {0},
                     std::initializer_list<int> elite = {});
    /// Starts the battle: the battle music's draw, then the draws scripted so far, then ReadyBattle,
    /// which runs the first turn at once.
    void readyBattle();
    /// One half-turn on its own, with the draws scripted so far.
    void heroTurn(bool combo = false);
    void monsterTurn();
    /// Hands the draws scripted so far to the random source (frame() does it too).
    void flush();
    /// One frame of the main loop: the clock, the per-frame step, the routines, the collection.
    void frame();
    /// Frames until the clock has moved on by at least this many seconds.
    void wait(double seconds);
    /// Frames until the result card shows (at most maxTurns turns); false if it never did.
    bool runToEnd(int maxTurns = 100);

    /// The rows of the battle log, in order.
    std::vector<LogRow> rows() const;
    /// brief() of every row.
    std::vector<std::string> briefs() const;
    /// The draws not used yet, and the draws that fell outside their range (each "scripted draw V
    /// outside [MIN,MAX)"). Both must be empty when a test ends.
    std::size_t pendingDraws() const { return scene.ts.random.pending() + script_.size(); }
    std::vector<std::string> drawErrors() { return scene.ts.random.takeErrors(); }
    /// What every battle test ends with: the script used up exactly, no draw out of its range, and
    /// every picture the battle asked for found in the sprite manifest.
    void expectClean();

    TestScene scene;
    TestServices& ts;

private:
    std::vector<int> script_;
};

std::ostream& operator<<(std::ostream& out, const LogRow& row);

}  // namespace deepdeck::test
