#pragma once

#include "game/battle/BattleRun.h"
#include "game/rules/Events.h"

namespace deepdeck {

/// The game's side of the rules of the card flow (game/rules/Rules.h): the battle's run, and the
/// steps of the cards, the rewards, the level-up and the full charge, whose hooks paint the flow's
/// controllers (the scene's singletons) exactly where those controllers did before the rules moved
/// out of them. Made on the spot by a controller from the services.
class SceneRun : public BattleRun {
public:
    using BattleRun::BattleRun;

    /// The battle's cues, and the skill reward's, which styles the reward card.
    void cue(rules::Cue cue);

    void eventStart();
    void eventDrawn(rules::CardKind) {}
    void eventShown(rules::CardKind kind, int amount);
    void scrollChosen();
    void monsterChosen();
    void eventEnd();

    void rewardStart();
    void rewardDrawn(rules::RewardKind, bool) {}
    void rewardPanel(bool onCard);
    void itemRewarded(int index);
    void skillRewarded(int index);
    void greyRewarded(rules::RewardKind kind, int amount);
    void rewardLevelUnreachable(int level);

    void noSkillToRaise();
    void skillRaised(int skillId, int level);

    void chargeOpened();
    void chargeLine(rules::Charge charge, int y);

private:
    /// The skill reward's sound and card style, before its draw.
    void rewardSkillStyle();
};

}  // namespace deepdeck
