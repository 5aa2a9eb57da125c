#include "game/battle/DataCenter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string_view>
#include <utility>

#include "game/battle/AdOffer.h"
#include "game/battle/BattleLog.h"
#include "game/battle/Monster.h"
#include "game/battle/RunRecap.h"
#include "game/battle/BattleRun.h"
#include "game/battle/SkillLogUnit.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/options/GameOptions.h"
#include "game/records/RecordCon.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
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

constexpr std::string_view kHeroPortrait = "RPG_inventory/helmets";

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
    BattleRun run(*instance);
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
    RunPage::clear(services_.store);
    RunPage::clearOffer(services_.store);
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

platform::Sprite DataCenter::mainCardPicture() const {
    return MainCardImage ? MainCardImage->sprite() : platform::Sprite();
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
    BattleRun run(services_, *this);
    if (rules::ReadyBattle(run) == rules::Outcome::none) {
        startWait();
    }
}

void DataCenter::Battle() {
    BattleRun run(services_, *this);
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
    BattleRun run(services_, *this);
    rules::clearStatus(run);
}

void DataCenter::endBattle() {
    BattleRun run(services_, *this);
    rules::endBattle(run);
}

void DataCenter::PlayerAttack(bool _combo) {
    BattleRun run(services_, *this);
    rules::PlayerAttack(run, _combo);
}

void DataCenter::PlayerNormalAttack(bool _combo) {
    BattleRun run(services_, *this);
    rules::PlayerNormalAttack(run, _combo);
}

void DataCenter::MonsterAttack() {
    BattleRun run(services_, *this);
    rules::MonsterAttack(run);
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
