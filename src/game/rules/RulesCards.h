#pragma once

#include <algorithm>
#include <cstddef>

#include "game/rules/Events.h"
#include "game/rules/RulesDraw.h"
#include "game/rules/Tables.h"

namespace deepdeck::rules {

// ---- the cards -------------------------------------------------------------------------------

/// A monster of level n fights with n different skills, but it knows at most the whole catalog: the
/// pick also ends once every different known skill is in it, or it would never end.
template <typename M, typename R>
void pickFightingSkills(R& r, M& m) {
    m.monsterPickSkillList.clear();
    int known = 0;
    for (std::size_t i = 0; i < m.monsterSkillList.size(); ++i) {
        bool earlier = false;
        for (std::size_t j = 0; j < i && !earlier; ++j) {
            earlier = m.monsterSkillList[j]->skillId == m.monsterSkillList[i]->skillId;
        }
        known += earlier ? 0 : 1;
    }
    const int count = static_cast<int>(m.monsterSkillList.size());
    while (static_cast<int>(m.monsterPickSkillList.size()) < known &&
           static_cast<long long>(m.monsterPickSkillList.size()) < m.monsterLevel()) {
        const int index = std::clamp(draw(r, 0, count), 0, count - 1);
        const auto* skill = m.monsterSkillList[static_cast<std::size_t>(index)];
        const bool picked = std::any_of(m.monsterPickSkillList.begin(), m.monsterPickSkillList.end(),
                                        [skill](const auto* s) { return s->skillId == skill->skillId; });
        if (!picked) {
            m.monsterPickSkillList.push_back(skill);
        }
    }
}

/// Draws the monster of a monster card: the entry, the elite flag, full hit points and the skills it
/// fights with. Returns the entry's index.
template <typename R>
int SelectMonster(R& r) {
    auto& m = r.monster();
    const int count = r.monsterCount();
    const int index = drawIndex(r, count);
    r.monsterVoice(index);
    if (m.monsterLevel() >= r.table().progression.eliteFrom) {
        const int a = draw(r, 1, 7);
        const int b = draw(r, 1, 7);
        if (a == 6 && b == 6) {
            m.BossMonster = true;
        }
    }
    r.monsterShown(index);
    m.monsterDmg(r.monsterEntryDmg(index));
    m.monsterHp(m.monsterMaxHp());
    pickFightingSkills(r, m);
    r.monsterSkillsShown();
    return index;
}

/// Draws one event card (two draws, both made every time) and applies it. A mana or heal card drawn at
/// full mana or hit points draws a whole new card in its place. Returns the card shown.
template <typename R>
CardKind mainEvent(R& r) {
    auto& p = r.hero();
    const BalanceTable& t = r.table();
    r.eventStart();
    const int a = draw(r, 1, 7);
    const int b = draw(r, 1, 7);
    CardKind card = t.eventCard(a, b, p.playerLevel());
    r.eventDrawn(card);
    switch (card) {
        case CardKind::gold:
            r.cue(Cue::eventGold);
            // Shown even at full gold: the cap keeps the gold at its maximum.
            p.addGold(t.eventGold);
            r.eventShown(CardKind::gold, t.eventGold);
            break;
        case CardKind::mana:
            if (p.playerMp() == p.playerMaxMp()) {
                card = mainEvent(r);
                break;
            }
            {
                r.cue(Cue::eventMana);
                const int n = draw(r, t.eventMana.min, t.eventMana.max);
                p.addPlayerMp(n);
                // The drawn amount, even when the cap let less through.
                r.eventShown(CardKind::mana, n);
            }
            break;
        case CardKind::heal:
            if (p.playerHp() == p.playerMaxHp()) {
                card = mainEvent(r);
                break;
            }
            {
                r.cue(Cue::eventHeal);
                const int n = draw(r, t.eventHeal.min, t.eventHeal.max);
                p.addPlayerHp(n);
                r.eventShown(CardKind::heal, n);
            }
            break;
        case CardKind::scroll:
            // The level-up itself waits for the swipe, which opens the level-up card.
            r.scrollChosen();
            break;
        case CardKind::monster:
            r.monsterChosen();
            SelectMonster(r);
            break;
    }
    r.eventEnd();
    return card;
}

/// The skill level-up card: one random owned skill goes up a level (any level, no limit). Returns the
/// skill's id, or 0 when the hero owns none.
template <typename R>
int LevelUpCardActive(R& r) {
    auto& p = r.hero();
    r.cue(Cue::levelUpCard);
    const auto& owned = p.playerSkillIdList;
    if (owned.empty()) {
        // A hero always owns skills; only a store the game never writes leaves none.
        r.noSkillToRaise();
        return 0;
    }
    const int skillId = owned[static_cast<std::size_t>(drawIndex(r, static_cast<int>(owned.size())))];
    p.addUpgradeSkill(skillId);
    r.skillRaised(skillId, p.GetSkillLevel(skillId));
    return skillId;
}

}  // namespace deepdeck::rules
