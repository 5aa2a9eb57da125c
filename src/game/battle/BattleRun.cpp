#include "game/battle/BattleRun.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/battle/AdOffer.h"
#include "game/battle/BattleLog.h"
#include "game/battle/DataCenter.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/records/RecordCon.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"

namespace deepdeck {

namespace {

constexpr std::string_view kFreezePicture = "SpellBook/SpellBookPreface_8";
constexpr std::string_view kFirePicture = "SpellBook/SpellBookPreface_21";
constexpr std::string_view kHealPicture = "SpellBook/SpellBookPreface_12";
constexpr std::string_view kManaPicture = "RPG_inventory/mp";
constexpr std::string_view kAttackCardPicture = "IconBronze/Icons/Weapon_Spell_01";
constexpr std::string_view kAttackRowPicture = "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG";
constexpr std::string_view kMonsterAttackPicture = "RPG_inventory/axe";
constexpr std::string_view kShieldPicture = "RPG_inventory/shield";
constexpr std::string_view kManaBurnPicture = "SpellBook/SpellBookPreface_1";
constexpr std::string_view kLostPicture = "Clean Vector Icons/T_10_flag_destroyed_";
constexpr std::string_view kWonPicture = "Clean Vector Icons/T_6_head_king_";

constexpr platform::Color kLostColour{154, 37, 32, 255};
constexpr platform::Color kWonColour{255, 150, 0, 255};

constexpr platform::Color kEliteTitle{233, 255, 0, 255};

const std::string& text(std::string LanguageManager::*field) {
    static const std::string none;
    return LanguageManager::instance ? LanguageManager::instance->*field : none;
}

Player& thePlayer() {
    assert(Player::instance != nullptr);
    return *Player::instance;
}

Monster& theMonster() {
    assert(Monster::instance != nullptr);
    return *Monster::instance;
}

const Monster& entryAt(const Monster& m, int index) {
    return *std::next(m.monsterList.begin(), std::clamp(index, 0, static_cast<int>(m.monsterList.size()) - 1));
}

}  // namespace

BattleRun::BattleRun(const platform::Services& services) : services_(services), battle_(DataCenter::instance) {}

BattleRun::BattleRun(DataCenter& battle) : services_(battle.services_), battle_(&battle) {}

DataCenter& BattleRun::battle() {
    assert(battle_ != nullptr && "the rules need the scene's battle (DataCenter)");
    return *battle_;
}

Player& BattleRun::hero() {
    return thePlayer();
}

Monster& BattleRun::monster() {
    return theMonster();
}

rules::BattleSide& BattleRun::heroSide() {
    return battle().hero;
}

rules::BattleSide& BattleRun::monsterSide() {
    return battle().monster;
}

bool BattleRun::hasBattleBeforeMana() const {
    return services_.store.hasKey("BattleBeforeMana");
}

bool BattleRun::hasDoubleDamage() const {
    return services_.store.hasKey("DoubleDamage");
}

bool BattleRun::specialsOn() const {
    return Skill::instance != nullptr;
}

void BattleRun::stats(std::initializer_list<rules::Stat> stats) {
    thePlayer().raiseStatsChanged(stats);
}

void BattleRun::damage(rules::Side to, int amount) {
    battle().damageDealt.raise({to == rules::Side::monster, amount});
}

void BattleRun::monsterHpChanged() {
    battle().monsterHpChanged.raise();
}

void BattleRun::turnStarted() {
    ++battle().battleTurns;
    battle().turnStarted.raise();
}

void BattleRun::battleEnded(rules::Outcome outcome) {
    battle().battleEnded.raise(outcome == rules::Outcome::lost);
}

void BattleRun::cue(rules::Cue cue) {
    using rules::Cue;
    switch (cue) {
        case Cue::battleMusic: playSound(Sound::battleMusic); break;
        case Cue::battleMana: playSound(Sound::magic10); break;
        case Cue::noMana: playSound(Sound::specialClick1); break;
        case Cue::heroHeal:
        case Cue::eventMana: playSound(Sound::magic1); break;
        case Cue::heroSpell: playSound(Sound::spell2); break;
        case Cue::hit: playSound(Sound::randomHit); break;
        case Cue::miss: playSound(Sound::randomHitMiss); break;
        case Cue::help: playSound(Sound::randomHelp); break;
        case Cue::eventGold:
        case Cue::rewardGold: playSound(Sound::randomGold); break;
        case Cue::eventHeal: playSound(Sound::foodEat1); break;
        case Cue::rewardSkill:
            // The reward page's: a reward rule runs on the card flow's run, whose cue() takes it.
            assert(!"the skill reward's cue belongs to SceneRun::cue");
            break;
        case Cue::rewardArmor: playSound(Sound::blackSmith); break;
        case Cue::rewardHeal:
        case Cue::rewardMana: playSound(Sound::potion11); break;
        case Cue::levelUpCard: playSound(Sound::page10); break;
        case Cue::goldCharge: playSound(Sound::zingle2); break;
    }
}

void BattleRun::row(const rules::LogRow& row) {
    using rules::RowKind;
    DataCenter& dc = battle();
    const bool hero = row.side == rules::Side::hero;
    const std::string value = std::to_string(row.value);
    auto write = [&](std::string_view picture, std::string name, std::string des) {
        if (hero) {
            dc.SkillLogGenerator(dc.sprite(picture), std::move(name), std::move(des), row.combo);
        } else {
            dc.MonsterSkillLogGenerator(dc.sprite(picture), std::move(name), std::move(des));
        }
    };
    switch (row.kind) {
        case RowKind::battleMana:
            write(kManaPicture, text(&LanguageManager::dataCenterStr2), value);
            break;
        case RowKind::frozen:
            write(kFreezePicture, text(&LanguageManager::dataCenterStr8), "0");
            break;
        case RowKind::fireTick:
            write(kFirePicture, text(&LanguageManager::dataCenterStr9), "1");
            break;
        case RowKind::healTick:
            write(kHealPicture, text(&LanguageManager::dataCenterStr10), "1");
            break;
        case RowKind::manaTick:
            write(kManaPicture, text(&LanguageManager::dataCenterStr11), "1");
            break;
        case RowKind::attack:
            if (hero) {
                write(kAttackRowPicture, text(&LanguageManager::dataCenterStr14), value);
            } else {
                write(kMonsterAttackPicture, text(&LanguageManager::dataCenterStr16), value);
            }
            break;
        case RowKind::again:
            write(kAttackRowPicture, text(&LanguageManager::dataCenterStr15), value);
            break;
        case RowKind::miss:
            if (hero) {
                write(kAttackRowPicture, text(&LanguageManager::dataCenterStr13), "0");
            } else {
                write(kMonsterAttackPicture, text(&LanguageManager::dataCenterStr17), "0");
            }
            break;
        // The specials' rows read the same on every device.
        case RowKind::armor:
            write(kShieldPicture, "Armor", value);
            break;
        case RowKind::fullArmor:
            write(kShieldPicture, "FullArmor", "Max");
            break;
        case RowKind::mana:
            write(kManaPicture, "MP", value);
            break;
        case RowKind::manaBurn:
            write(kManaBurnPicture, "ManaBurn", value);
            break;
        case RowKind::noMana:
        case RowKind::cast:
            break;  // skill rows: skillRow
    }
}

void BattleRun::skillRow(const rules::LogRow& row, const Skill& skill) {
    DataCenter& dc = battle();
    const bool noMana = row.kind == rules::RowKind::noMana;
    std::string name = noMana ? text(&LanguageManager::dataCenterStr12) : skill.skillName;
    std::string des = noMana ? std::string("0") : std::to_string(row.value);
    if (row.side == rules::Side::hero) {
        dc.SkillLogGenerator(skill.skillImg, std::move(name), std::move(des), row.combo);
    } else {
        dc.MonsterSkillLogGenerator(skill.skillImg, std::move(name), std::move(des));
    }
}

void BattleRun::battleCard(rules::Picture picture) {
    DataCenter& dc = battle();
    switch (picture) {
        case rules::Picture::monster:
            dc.showOnBattleCard(dc.mainCardPicture());
            break;
        case rules::Picture::fireTick:
            dc.showOnBattleCard(dc.sprite(kFirePicture));
            break;
        case rules::Picture::healTick:
            dc.showOnBattleCard(dc.sprite(kHealPicture));
            break;
        case rules::Picture::manaTick:
            dc.showOnBattleCard(dc.sprite(kManaPicture));
            break;
        case rules::Picture::attack:
            dc.showOnBattleCard(dc.sprite(kAttackCardPicture));
            break;
    }
}

void BattleRun::battleCardSkill(const Skill& skill) {
    battle().showOnBattleCard(skill.skillImg);
}

void BattleRun::noHeroSkill() {
    services_.log.once("battle:no hero skill", platform::Log::Level::warning,
                       "battle: the hero owns no skill to cast; a 6 counts as a normal attack");
}

void BattleRun::noMonsterSkill() {
    services_.log.once("battle:no monster skill", platform::Log::Level::warning,
                       "battle: the monster has no fighting skill; a 6 counts as a normal attack");
}

void BattleRun::battleShown() {
    DataCenter& dc = battle();
    setShown(dc.LoadSecondCardPanel, true);
    dc.showOnBattleCard(dc.mainCardPicture());
    setText(dc.LoadSecondCardTitle, text(&LanguageManager::dataCenterStr1));
    setText(dc.LoadSecondCardDes, "");
}

void BattleRun::battleLogCleared() {
    DataCenter& dc = battle();
    setText(dc.LevelUpPageTitle, "");
    setText(dc.PageTitle, "BATTLE");
    if (BattleLog::instance) {
        BattleLog::instance->BattleLogDestory();
    }
}

void BattleRun::battleUnderWay() {
    DataCenter& dc = battle();
    if (dc.ExitBtn) {
        dc.ExitBtn->setInteractable(false);
    }
    services_.store.setInt(DataCenter::kBattleKey, theMonster().BossMonster ? DataCenter::kEliteBattle : DataCenter::kOrdinaryBattle);
}

void BattleRun::battleEnding() {
    DataCenter& dc = battle();
    // In the same frame as everything the end stores, so a close never sees half an end.
    services_.store.deleteKey(DataCenter::kBattleKey);
    setShown(dc.LoadSecondCardPanel, false);
    setShown(dc.SecondCardPanel, true);
    setShown(dc.BattleLogBtn, true);
    if (dc.ExitBtn) {
        dc.ExitBtn->setInteractable(true);
    }
}

void DataCenter::paintLostCard() {
    playSound(Sound::endingMusic);
    if (GreyCardImg) {
        GreyCardImg->setColor(kLostColour);
        GreyCardImg->setSprite(sprite(kLostPicture));
    }
    setText(GreyCardTitle, text(&LanguageManager::dataCenterStr3));
    setText(GreyCardDes, text(&LanguageManager::dataCenterStr4));
}

void DataCenter::paintWonCard() {
    winCheck = true;
    playSound(Sound::calmMusic);
    if (GreyCardImg) {
        GreyCardImg->setColor(kWonColour);
        GreyCardImg->setSprite(sprite(kWonPicture));
    }
    setText(GreyCardTitle, text(&LanguageManager::dataCenterStr6));
}

void DataCenter::paintWonDescription(bool elite) {
    setText(GreyCardDes, elite ? text(&LanguageManager::dataCenterStr7) : std::string());
}

void DataCenter::ResumeResult(bool won, bool elite) {
    setText(LevelUpPageTitle, "");
    setText(PageTitle, "BATTLE");
    setShown(LoadSecondCardPanel, false);
    setShown(SecondCardPanel, true);
    setShown(BattleLogBtn, true);
    if (ExitBtn) {
        ExitBtn->setInteractable(true);
    }
    if (won) {
        paintWonCard();
        theMonster().BossMonster = elite;
        paintWonDescription(elite);
    } else {
        paintLostCard();
        theMonster().BossMonster = false;
    }
    if (RunRecap::instance) {
        RunRecap::instance->resumeResultCard(!won);
    }
}

void DataCenter::ResumeOffer() {
    const std::optional<int> item = RunPage::pendingOffer(services_.store);
    if (!item) {
        return;
    }
    const bool offered = std::any_of(kAdOffers.begin(), kAdOffers.end(),
                                     [&item](const AdOffer& offer) { return offer.item == *item; });
    if (!offered) {
        services_.log.warning("battle: stored \"adOffer\" names item " + std::to_string(*item) +
                              ", which no offer grants; the offer is not shown again");
        return;
    }
    adOfferEarned.raise(*item);
}

void BattleRun::battleLost() {
    DataCenter& dc = battle();
    dc.paintLostCard();
    RunPage::save(services_.store, RunPage::Page::lostResult, "");
    // Filed before the info panel opens, so the panel knows whether this is the best record.
    if (RecordCon::instance) {
        RecordCon::instance->InsertRecord();
    }
    dc.infoShown.raise(text(&LanguageManager::dataCenterStr5), 1);
}

void BattleRun::battleWon() {
    battle().paintWonCard();
    playSound(Sound::zingle1);
}

void BattleRun::wonShown() {
    const bool elite = theMonster().BossMonster;
    battle().paintWonDescription(elite);
    // The elite flag lives in memory; the reward the card leads to needs it.
    RunPage::save(services_.store, RunPage::Page::wonResult, "", {elite ? 1 : 0});
}

void BattleRun::adOffer(const rules::AdOfferNumbers& offer) {
    RunPage::saveOffer(services_.store, offer.item);
    battle().adOfferEarned.raise(offer.item);
}

int BattleRun::monsterCount() {
    Monster& m = monster();
    if (m.monsterList.empty()) {
        // Every way to the main page builds the catalog first; a card drawn without one would have
        // no monster to show, so build it here rather than index an empty list.
        services_.log.once(
            "monster:no catalog", platform::Log::Level::warning,
            "monster: a monster card was drawn before the catalog was built; building it now");
        m.CreateMonster();
    }
    return static_cast<int>(m.monsterList.size());
}

void BattleRun::monsterVoice(int index) {
    playSound(Monster::voiceOf(entryAt(monster(), index).monsterId));
}

int BattleRun::monsterEntryDmg(int index) {
    return entryAt(monster(), index).Dmg;
}

void BattleRun::monsterShown(int index) {
    Monster& m = monster();
    monsterIndex_ = index;
    const Monster& entry = entryAt(m, index);
    // The card's face, bound on the monster as on the card flow's controller.
    Monster* card = &m;
    const LanguageManager* texts = LanguageManager::instance;
    if (card != nullptr) {
        setText(card->CardTitle, entry.monsterText);
        setText(card->CardLevel, std::to_string(m.monsterLevel()));
        if (m.BossMonster) {
            if (card->CardTitle) {
                card->CardTitle->setColor(kEliteTitle);
            }
            setText(card->BossDes, texts ? texts->monsterStr1 : std::string());
        } else {
            setText(card->BossDes, "");
        }
        setText(card->CardDes, "");
        setText(card->CardValue, std::to_string(entry.Dmg));
        setText(card->CardHp, std::to_string(m.monsterMaxHp()));
        if (card->MainCardImage) {
            card->MainCardImage->setSprite(entry.monsterImg);
        }
        setShown(card->CardDmgBg, true);
        setShown(card->CardHpBg, true);
    }
}

void BattleRun::monsterSkillsShown() {
    Monster& m = monster();
    m.showCardSkills();
    // The card is complete now: its entry, the elite flag and the skills it fights with.
    std::vector<int> numbers{monsterIndex_, m.BossMonster ? 1 : 0};
    for (const Skill* skill : m.monsterPickSkillList) {
        numbers.push_back(skill->skillId);
    }
    RunPage::save(services_.store, RunPage::Page::eventCard, "monster", numbers);
}

void BattleRun::monsterLevelAnnounced() {
    if (battle_ != nullptr && LanguageManager::instance != nullptr) {
        battle_->infoShown.raise(LanguageManager::instance->monsterStr2, 2);
    }
}

}  // namespace deepdeck
