#pragma once

// The rules of a run, written once for the game and the simulator. Each function takes the run `r`,
// which gives the state and hears what happened:
//
//   r.hero(), r.monster()        the two sides' stats (the game's Player and Monster, in the store, or
//                                the simulator's HeroState and MonsterState), with their stat operations
//   r.random()                   the run's random source (range(min, max), max excluded)
//   r.table()                    the balance numbers
//   r.heroSide(), r.monsterSide()  the effects on the battle under way (BattleSide)
//   r.hasBattleBeforeMana(), r.hasDoubleDamage()  whether the item bonus exists at all
//   r.specialsOn()               whether skill specials apply (the game: its skill catalog exists)
//
// and hooks, each called at the moment the thing happens, so the scene paints, plays and logs exactly
// where it always did (a scene's sound chooser may draw: see PresentationDraws.h):
//
//   cue(Cue)                     a sound or music moment
//   stats({Stat...})             the header should redraw these stats
//   damage(Side, amount)         a blow landed on that side, right after it was applied
//   monsterHpChanged             the monster's hit points are stored: a battle starts, a half-turn ends
//   turnStarted                  a turn of the battle begins (both sides alive)
//   battleEnded(Outcome)         a battle's end and its consequences are all in place
//   row(LogRow), skillRow(LogRow, skill)      a battle log row (a skill's own row names the skill)
//   battleCard(Picture), battleCardSkill(skill)  what the battle card shows
//   battleShown, battleLogCleared, battleUnderWay, battleEnding, battleWon, wonShown, battleLost,
//   adOffer(offer), monsterLevelAnnounced     the steps of a battle's start and end
//   eventStart, eventDrawn(kind), eventShown(kind, amount), scrollChosen, monsterChosen, eventEnd,
//   monsterCount, monsterVoice(i), monsterShown(i), monsterEntryDmg(i), monsterSkillsShown
//                                the event card and the monster card
//   rewardStart, rewardDrawn(kind, elite), rewardPanel(onCard), itemRewarded(i), skillRewarded(i),
//   greyRewarded(kind, amount)   the reward page
//   skillRaised(id, level), chargeOpened, chargeLine(charge, y)   the level-up card, the full charge
//   noHeroSkill, noMonsterSkill, noSkillToRaise, rewardLevelUnreachable(level)
//                                a store the game never writes (the scene logs it once)
//
// The draws of the rules come in a fixed order: "both draws are made every time, even when the first
// decides" wherever two dice are rolled. The game's run is SceneRun (game/battle), the simulator's
// SimRun (Simulator.cpp).
//
// Each part includes what it needs: the draws (RulesDraw.h), the battle (RulesBattle.h), the event and
// level-up cards (RulesCards.h), the rewards and the full charge (RulesRewards.h). The game and the
// simulator include this header.

#include "game/rules/RulesBattle.h"
#include "game/rules/RulesCards.h"
#include "game/rules/RulesDraw.h"
#include "game/rules/RulesRewards.h"
