#include "game/battle/DataCenter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string_view>
#include <utility>

#include "game/battle/BattleLog.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/battle/SceneRun.h"
#include "game/battle/SkillLogUnit.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/PanelController.h"
#include "game/options/GameOptions.h"
#include "game/records/RecordCon.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "platform/SceneBinder.h"

namespace deepdeck {

DataCenter* DataCenter::instance = nullptr;

namespace {

// Deleted in this order. "monsterMaxArmor" and "monsterArmor" are not here on purpose.
constexpr std::array<std::string_view, 35> kRunKeys{
    // the hero
    "playerMaxHp", "playerHp", "playerMaxMp", "playerMp", "playerMaxArmor", "playerArmor", "playerMaxDmg",
    "playerDmg", "maxGold", "gold", "maxHitRatio", "hitRatio", "killCount", "playerLevel", "playerSkillId",
    "playerUpgradeSkillId", "playerItemId", "IceBurf", "FireBurf", "LightningBurf", "HolyBurf", "PhysicsBurf",
    "ArcaneBurf", "NatureBurf", "BattleBeforeMana", "DoubleDamage",
    // the monster
    "monsterMaxHp", "monsterHp", "monsterMaxMp", "monsterMp", "monsterDmg", "monsterMaxHitRatio",
    "monsterHitRatio", "monsterLevel", "monsterSkillId"};

consteval bool noKeyMissing() {
    for (std::string_view key : kRunKeys) {
        if (key.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(noKeyMissing(), "the new-game reset lists fewer keys than it should");

// Set while a battle runs, deleted by its end: a game closed between the killing blow and the end
// (0.4 s later) finds it on load and ends the battle then. 1 for an ordinary monster, 2 for an elite,
// whose flag lives in memory only.
constexpr std::string_view kBattleKey = "battleUnderWay";
constexpr int kOrdinaryBattle = 1;
constexpr int kEliteBattle = 2;

constexpr std::string_view kFreezePicture = "SpellBook/SpellBookPreface_8";
constexpr std::string_view kFirePicture = "SpellBook/SpellBookPreface_21";
constexpr std::string_view kHealPicture = "SpellBook/SpellBookPreface_12";
constexpr std::string_view kManaPicture = "RPG_inventory/mp";
constexpr std::string_view kAttackCardPicture = "IconBronze/Icons/Weapon_Spell_01";
constexpr std::string_view kAttackRowPicture = "IconBronze/Icons_nobg/Weapon_Spell_01_no_BG";
constexpr std::string_view kMonsterAttackPicture = "RPG_inventory/axe";
constexpr std::string_view kHeroPortrait = "RPG_inventory/helmets";
constexpr std::string_view kShieldPicture = "RPG_inventory/shield";
constexpr std::string_view kManaBurnPicture = "SpellBook/SpellBookPreface_1";
constexpr std::string_view kLostPicture = "Clean Vector Icons/T_10_flag_destroyed_";
constexpr std::string_view kWonPicture = "Clean Vector Icons/T_6_head_king_";

constexpr platform::Color kLostColour{154, 37, 32, 255};
constexpr platform::Color kWonColour{255, 150, 0, 255};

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

std::string statusText(int hp, int armor) {
    return std::to_string(hp) + " ( " + std::to_string(armor) + " )";
}

platform::Sprite mainCardPicture() {
    PanelController* card = PanelController::instance;
    return card && card->MainCardImage ? card->MainCardImage->sprite() : platform::Sprite();
}

}  // namespace

DataCenter::DataCenter(const platform::Services& services) : services_(services) {
    // The skill catalog is made before the battle; its specials are cast on this battle.
    if (Skill::instance != nullptr) {
        skills_ = Skill::instance;
        specialListener_ = skills_->specialCast.add(
            [this](rules::SkillSpecial special, bool byHero) { castSpecial(special, byHero); });
    }
}

DataCenter::~DataCenter() {
    services_.routines.stopAll(this);
    if (skills_ != nullptr && Skill::instance == skills_) {
        skills_->specialCast.remove(specialListener_);
    }
}

void DataCenter::castSpecial(rules::SkillSpecial special, bool byHero) {
    // Outside a whole battle scene there is nothing to apply an effect to.
    if (instance == nullptr || Player::instance == nullptr || Monster::instance == nullptr) {
        return;
    }
    SceneRun run(*instance);
    if (byHero) {
        rules::SkillSpecialRun(run, special);
    } else {
        rules::MonsterSkillSpecialRun(run, special);
    }
}

void DataCenter::ResetPrefsData() {
    for (std::string_view key : kRunKeys) {
        services_.store.deleteKey(key);
    }
    services_.store.deleteKey(kBattleKey);
}

void DataCenter::ResetBattle() {
    if (waitId_ != 0) {
        services_.routines.stop(waitId_);
        waitId_ = 0;
    }
    clearStatus();
    winCheck = false;
}

bool DataCenter::BattleLeftUnsettled() const {
    return services_.store.hasKey(kBattleKey) &&
           (thePlayer().playerHp() <= 0 || theMonster().monsterHp() <= 0);
}

void DataCenter::SettleBattle() {
    if (!BattleLeftUnsettled()) {
        return;
    }
    services_.log.info("battle: the game closed after the last blow of a battle; ending it now");
    theMonster().BossMonster = services_.store.getInt(kBattleKey, kOrdinaryBattle) == kEliteBattle;
    setText(LevelUpPageTitle, "");
    setText(PageTitle, "BATTLE");
    endBattle();
}

void DataCenter::DropBattle() {
    services_.store.deleteKey(kBattleKey);
}

void DataCenter::FileUnsettledDefeat() {
    if (BattleLeftUnsettled() && thePlayer().playerHp() <= 0) {
        services_.log.info("battle: filing the record of a battle lost just before the game closed");
        services_.store.deleteKey(kBattleKey);
        if (RecordCon::instance) {
            RecordCon::instance->InsertRecord();
        }
        // And its recap: the one place a player can still see how the run ended.
        if (RunRecap::instance) {
            RunRecap::instance->fileDefeat();
        }
    }
}

platform::Sprite DataCenter::sprite(std::string_view path) const {
    return services_.sprites.sprite(path);
}

void DataCenter::showOnBattleCard(platform::Sprite picture) {
    if (LoadSecondCardImg) {
        LoadSecondCardImg->setSprite(picture);
    }
}

void DataCenter::ReadyBattle() {
    battleTurns = 0;
    SceneRun run(services_, *this);
    if (rules::ReadyBattle(run) == rules::Outcome::none) {
        startWait();
    }
}

void DataCenter::Battle() {
    SceneRun run(services_, *this);
    if (rules::Battle(run) == rules::Outcome::none) {
        startWait();
    }
}

void DataCenter::startWait() {
    // One turn pending at most: a battle started while another waits replaces its turn.
    if (waitId_ != 0) {
        services_.routines.stop(waitId_);
    }
    waitId_ = services_.routines.start(this, WaitForIt());
}

platform::Routine DataCenter::WaitForIt() {
    // The player's battle speed shortens the pause; read at each turn, so a change applies at once.
    co_await platform::WaitForSeconds(GameOptions(services_.store, services_.log).turnPauseSeconds());
    waitId_ = 0;
    Battle();
}

void DataCenter::clearStatus() {
    SceneRun run(services_, *this);
    rules::clearStatus(run);
}

void DataCenter::endBattle() {
    SceneRun run(services_, *this);
    rules::endBattle(run);
}

void DataCenter::PlayerAttack(bool _combo) {
    SceneRun run(services_, *this);
    rules::PlayerAttack(run, _combo);
}

void DataCenter::PlayerNormalAttack(bool _combo) {
    SceneRun run(services_, *this);
    rules::PlayerNormalAttack(run, _combo);
}

void DataCenter::MonsterAttack() {
    SceneRun run(services_, *this);
    rules::MonsterAttack(run);
}

// ---- the scene's side of the battle rules ----------------------------------------------------

SceneRun::SceneRun(const platform::Services& services) : services_(services), battle_(DataCenter::instance) {}

SceneRun::SceneRun(DataCenter& battle) : services_(battle.services_), battle_(&battle) {}

DataCenter& SceneRun::battle() {
    assert(battle_ != nullptr && "the rules need the scene's battle (DataCenter)");
    return *battle_;
}

Player& SceneRun::hero() {
    return thePlayer();
}

Monster& SceneRun::monster() {
    return theMonster();
}

rules::BattleSide& SceneRun::heroSide() {
    return battle().hero;
}

rules::BattleSide& SceneRun::monsterSide() {
    return battle().monster;
}

bool SceneRun::hasBattleBeforeMana() const {
    return services_.store.hasKey("BattleBeforeMana");
}

bool SceneRun::hasDoubleDamage() const {
    return services_.store.hasKey("DoubleDamage");
}

bool SceneRun::specialsOn() const {
    return Skill::instance != nullptr;
}

void SceneRun::stats(std::initializer_list<rules::Stat> stats) {
    thePlayer().raiseStatsChanged(stats);
}

void SceneRun::damage(rules::Side to, int amount) {
    battle().damageDealt.raise({to == rules::Side::monster, amount});
}

void SceneRun::monsterHpChanged() {
    battle().monsterHpChanged.raise();
}

void SceneRun::turnStarted() {
    ++battle().battleTurns;
    battle().turnStarted.raise();
}

void SceneRun::battleEnded(rules::Outcome outcome) {
    battle().battleEnded.raise(outcome == rules::Outcome::lost);
}

void SceneRun::cue(rules::Cue cue) {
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
        case Cue::rewardSkill: rewardSkillStyle(); break;
        case Cue::rewardArmor: playSound(Sound::blackSmith); break;
        case Cue::rewardHeal:
        case Cue::rewardMana: playSound(Sound::potion11); break;
        case Cue::levelUpCard: playSound(Sound::page10); break;
        case Cue::goldCharge: playSound(Sound::zingle2); break;
    }
}

void SceneRun::row(const rules::LogRow& row) {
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

void SceneRun::skillRow(const rules::LogRow& row, const Skill& skill) {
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

void SceneRun::battleCard(rules::Picture picture) {
    DataCenter& dc = battle();
    switch (picture) {
        case rules::Picture::monster:
            dc.showOnBattleCard(mainCardPicture());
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

void SceneRun::battleCardSkill(const Skill& skill) {
    battle().showOnBattleCard(skill.skillImg);
}

void SceneRun::noHeroSkill() {
    services_.log.once("battle:no hero skill", platform::Log::Level::warning,
                       "battle: the hero owns no skill to cast; a 6 counts as a normal attack");
}

void SceneRun::noMonsterSkill() {
    services_.log.once("battle:no monster skill", platform::Log::Level::warning,
                       "battle: the monster has no fighting skill; a 6 counts as a normal attack");
}

void SceneRun::battleShown() {
    DataCenter& dc = battle();
    setShown(dc.LoadSecondCardPanel, true);
    dc.showOnBattleCard(mainCardPicture());
    setText(dc.LoadSecondCardTitle, text(&LanguageManager::dataCenterStr1));
    setText(dc.LoadSecondCardDes, "");
}

void SceneRun::battleLogCleared() {
    DataCenter& dc = battle();
    setText(dc.LevelUpPageTitle, "");
    setText(dc.PageTitle, "BATTLE");
    if (BattleLog::instance) {
        BattleLog::instance->BattleLogDestory();
    }
}

void SceneRun::battleUnderWay() {
    DataCenter& dc = battle();
    if (dc.ExitBtn) {
        dc.ExitBtn->setInteractable(false);
    }
    services_.store.setInt(kBattleKey, theMonster().BossMonster ? kEliteBattle : kOrdinaryBattle);
}

void SceneRun::battleEnding() {
    DataCenter& dc = battle();
    // In the same frame as everything the end stores, so a close never sees half an end.
    services_.store.deleteKey(kBattleKey);
    setShown(dc.LoadSecondCardPanel, false);
    setShown(dc.SecondCardPanel, true);
    setShown(dc.BattleLogBtn, true);
    if (dc.ExitBtn) {
        dc.ExitBtn->setInteractable(true);
    }
}

void SceneRun::battleLost() {
    DataCenter& dc = battle();
    playSound(Sound::endingMusic);
    if (dc.GreyCardImg) {
        dc.GreyCardImg->setColor(kLostColour);
        dc.GreyCardImg->setSprite(dc.sprite(kLostPicture));
    }
    setText(dc.GreyCardTitle, text(&LanguageManager::dataCenterStr3));
    setText(dc.GreyCardDes, text(&LanguageManager::dataCenterStr4));
    // Filed before the info panel opens, so the panel knows whether this is the best record.
    if (RecordCon::instance) {
        RecordCon::instance->InsertRecord();
    }
    if (GoldFullCharge::instance) {
        GoldFullCharge::instance->InfoDisplay(text(&LanguageManager::dataCenterStr5), 1);
    }
}

void SceneRun::battleWon() {
    DataCenter& dc = battle();
    dc.winCheck = true;
    playSound(Sound::calmMusic);
    playSound(Sound::zingle1);
    if (dc.GreyCardImg) {
        dc.GreyCardImg->setColor(kWonColour);
        dc.GreyCardImg->setSprite(dc.sprite(kWonPicture));
    }
    setText(dc.GreyCardTitle, text(&LanguageManager::dataCenterStr6));
}

void SceneRun::wonShown() {
    DataCenter& dc = battle();
    setText(dc.GreyCardDes, theMonster().BossMonster ? text(&LanguageManager::dataCenterStr7) : std::string());
}

void SceneRun::adOffer(const rules::AdOfferSpec& offer) {
    battle().adOfferEarned.raise(offer.item);
}

void DataCenter::SkillLogGenerator(platform::Sprite _skillImg, std::string _skillName, std::string _skillDes,
                                   bool _combo) {
    fillRow(playerSkillLogUnitTemplate, _skillImg, std::move(_skillName), std::move(_skillDes), _combo);
}

void DataCenter::MonsterSkillLogGenerator(platform::Sprite _skillImg, std::string _skillName,
                                          std::string _skillDes) {
    fillRow(monsterSkillLogUnitTemplate, _skillImg, std::move(_skillName), std::move(_skillDes), false);
}

void DataCenter::fillRow(platform::Node* unitTemplate, platform::Sprite skillImg, std::string skillName,
                         std::string skillDes, bool combo) {
    if (unitTemplate == nullptr || tf == nullptr) {
        return;
    }
    // The grid lays the new row out after the rows before it.
    platform::Node* row = unitTemplate->instantiate(*tf);
    platform::SceneBinder binder(*row, "battle log row");
    const SkillLogUnit unit = SkillLogUnit::bind(binder);
    if (!binder.ok()) {
        services_.log.once("battle:log row", platform::Log::Level::error, binder.report());
    }
    if (unit.SkillImg) {
        unit.SkillImg->setSprite(skillImg);
    }
    setText(unit.SkillName, std::move(skillName));
    setText(unit.SkillDes, std::move(skillDes));
    setText(unit.SkillCombo, combo ? "Combo" : "");
    if (unit.PlayerImg) {
        unit.PlayerImg->setSprite(sprite(kHeroPortrait));
    }
    // Read now: every caller writes its row after the change it reports.
    setText(unit.PlayerHp, statusText(thePlayer().playerHp(), thePlayer().playerArmor()));
    if (unit.MonsterImg) {
        unit.MonsterImg->setSprite(mainCardPicture());
    }
    setText(unit.MonsterHp, statusText(theMonster().monsterHp(), theMonster().monsterArmor()));
}

}  // namespace deepdeck
