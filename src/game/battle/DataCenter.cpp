#include "game/battle/DataCenter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <string_view>
#include <utility>

#include "audio/AudioController.h"
#include "audio/BgAudioController.h"
#include "game/battle/AdOffer.h"
#include "game/battle/BattleLog.h"
#include "game/battle/Monster.h"
#include "game/battle/SkillLogUnit.h"
#include "game/catalog/LanguageManager.h"
#include "game/catalog/Skill.h"
#include "game/flow/GoldFullCharge.h"
#include "game/flow/PanelController.h"
#include "game/options/GameOptions.h"
#include "game/records/RecordCon.h"
#include "game/state/Player.h"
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

// Of the 36 pairs (a, b) with a from 1 to 5, exactly h hit: every a up to q = h / 6, and for
// a = q + 1 every b up to the remainder.
bool isHit(int a, int b, int hitRatio) {
    const long long h = hitRatio;
    const long long q = h >= 0 ? h / 6 : -((-h + 5) / 6);  // rounded down, also below 0
    const long long r = h - 6 * q;
    return a <= q || (a == q + 1 && b <= r);
}

std::string statusText(int hp, int armor) {
    return std::to_string(hp) + " ( " + std::to_string(armor) + " )";
}

platform::Sprite mainCardPicture() {
    PanelController* card = PanelController::instance;
    return card && card->MainCardImage ? card->MainCardImage->sprite() : platform::Sprite();
}

}  // namespace

DataCenter::DataCenter(const platform::Services& services) : services_(services) {}

DataCenter::~DataCenter() {
    services_.routines.stopAll(this);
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

void DataCenter::loadHeroBonuses() {
    const Player& p = thePlayer();
    hero.iceBurf = p.IceBurf();
    hero.fireBurf = p.FireBurf();
    hero.lightningBurf = p.LightningBurf();
    hero.holyBurf = p.HolyBurf();
    hero.physicsBurf = p.PhysicsBurf();
    hero.arcaneBurf = p.ArcaneBurf();
    hero.natureBurf = p.NatureBurf();
}

void DataCenter::ReadyBattle() {
    battleTurns = 0;
    if (BgAudioController::instance) {
        BgAudioController::instance->RandomBattleBgm();
    }
    loadHeroBonuses();

    setShown(LoadSecondCardPanel, true);
    showOnBattleCard(mainCardPicture());
    setText(LoadSecondCardTitle, text(&LanguageManager::dataCenterStr1));
    setText(LoadSecondCardDes, "");

    Monster& m = theMonster();
    m.addMonsterMp(m.monsterMaxMp());

    setText(LevelUpPageTitle, "");
    setText(PageTitle, "BATTLE");

    if (BattleLog::instance) {
        BattleLog::instance->BattleLogDestory();
    }

    if (services_.store.hasKey("BattleBeforeMana")) {
        Player& p = thePlayer();
        AudioController::playSlot(&AudioController::magic10);
        const int mana = p.BattleBeforeMana();
        p.addPlayerMp(mana);
        // The row shows the item's full amount, also when the cap cut it.
        SkillLogGenerator(sprite(kManaPicture), text(&LanguageManager::dataCenterStr2), std::to_string(mana),
                          false);
    }

    if (ExitBtn) {
        ExitBtn->setInteractable(false);
    }
    services_.store.setInt(kBattleKey, theMonster().BossMonster ? kEliteBattle : kOrdinaryBattle);
    monsterHpChanged.raise();
    Battle();
}

void DataCenter::Battle() {
    if (thePlayer().playerHp() >= 1 && theMonster().monsterHp() >= 1) {
        ++battleTurns;
        showOnBattleCard(mainCardPicture());
        PlayerAttack(false);
        if (theMonster().monsterHp() >= 1) {
            MonsterAttack();
        }
        startWait();
        return;
    }
    endBattle();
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
    hero.clear();
    loadHeroBonuses();
    monster.clear();
}

void DataCenter::endBattle() {
    // In the same frame as everything the end stores, so a close never sees half an end.
    services_.store.deleteKey(kBattleKey);
    setShown(LoadSecondCardPanel, false);
    setShown(SecondCardPanel, true);
    setShown(BattleLogBtn, true);
    if (ExitBtn) {
        ExitBtn->setInteractable(true);
    }
    clearStatus();

    if (thePlayer().playerHp() <= 0) {
        lostBattle();
        battleEnded.raise(true);
    } else if (theMonster().monsterHp() <= 0) {
        wonBattle();
        battleEnded.raise(false);
    }
}

void DataCenter::lostBattle() {
    if (BgAudioController::instance) {
        BgAudioController::instance->RandomEndingBgm();
    }
    if (GreyCardImg) {
        GreyCardImg->setColor(kLostColour);
        GreyCardImg->setSprite(sprite(kLostPicture));
    }
    setText(GreyCardTitle, text(&LanguageManager::dataCenterStr3));
    setText(GreyCardDes, text(&LanguageManager::dataCenterStr4));
    // Filed before the info panel opens, so the panel knows whether this is the best record.
    if (RecordCon::instance) {
        RecordCon::instance->InsertRecord();
    }
    if (GoldFullCharge::instance) {
        GoldFullCharge::instance->InfoDisplay(text(&LanguageManager::dataCenterStr5), 1);
    }
    theMonster().BossMonster = false;
}

void DataCenter::wonBattle() {
    winCheck = true;
    if (BgAudioController::instance) {
        BgAudioController::instance->RandomBgm();
    }
    AudioController::playSlot(&AudioController::zingle1);
    if (GreyCardImg) {
        GreyCardImg->setColor(kWonColour);
        GreyCardImg->setSprite(sprite(kWonPicture));
    }
    setText(GreyCardTitle, text(&LanguageManager::dataCenterStr6));

    Player& p = thePlayer();
    const int killsBefore = p.killCount();
    p.killCount(killsBefore < std::numeric_limits<int>::max() ? killsBefore + 1 : killsBefore);
    // The elite flag stays set: the reward page reads and clears it.
    setText(GreyCardDes, theMonster().BossMonster ? text(&LanguageManager::dataCenterStr7) : std::string());

    if (const AdOffer* offer = adOfferAt(p.killCount())) {
        adOfferEarned.raise(offer->item);
    }

    theMonster().monsterMp(0);
    theMonster().monsterLevelUp();
    p.PlayerLevelUp();
}

void DataCenter::PlayerAttack(bool _combo) {
    Player& p = thePlayer();
    Monster& m = theMonster();
    // Also what ends a combo chain once the monster has died.
    if (m.monsterHp() <= 0) {
        return;
    }
    if (!_combo) {
        // The other side's freeze: this half-turn is skipped, ticks and all.
        if (monster.freeze >= 1) {
            --monster.freeze;
            SkillLogGenerator(sprite(kFreezePicture), text(&LanguageManager::dataCenterStr8), "0", false);
            return;
        }
        // The three ticks run even when the fire tick has just killed the monster.
        if (hero.fireDot >= 1) {
            --hero.fireDot;
            m.subMonsterArmorHp(1);
            damageDealt.raise({true, 1});
            showOnBattleCard(sprite(kFirePicture));
            SkillLogGenerator(sprite(kFirePicture), text(&LanguageManager::dataCenterStr9), "1", false);
        }
        if (hero.healDot >= 1) {
            --hero.healDot;
            p.addPlayerHp(1);
            showOnBattleCard(sprite(kHealPicture));
            SkillLogGenerator(sprite(kHealPicture), text(&LanguageManager::dataCenterStr10), "1", false);
        }
        if (hero.manaDot >= 1) {
            --hero.manaDot;
            p.addPlayerMp(1);
            showOnBattleCard(sprite(kManaPicture));
            SkillLogGenerator(sprite(kManaPicture), text(&LanguageManager::dataCenterStr11), "1", false);
        }
    }

    // Both draws are made every time, even when the first decides.
    const int a = services_.random.range(1, 7);
    const int b = services_.random.range(1, 7);

    if (a == 6 && !p.playerSkillList.empty()) {
        const int count = static_cast<int>(p.playerSkillList.size());
        const int index = std::clamp(services_.random.range(0, count), 0, count - 1);
        const Skill& skill = *p.playerSkillList[static_cast<std::size_t>(index)];
        const int v = hero.skillValue(skill);
        if (p.playerMp() <= 0) {
            AudioController::playSlot(&AudioController::specialClick1);
            SkillLogGenerator(skill.skillImg, text(&LanguageManager::dataCenterStr12), "0", _combo);
        } else {
            showOnBattleCard(skill.skillImg);
            if (skill.skillType == Skill::SkillType::heal) {
                AudioController::playSlot(&AudioController::magic1);
                // At full hit points the heal costs nothing and does nothing.
                if (p.playerHp() != p.playerMaxHp()) {
                    p.subPlayerMp(1);
                    p.addPlayerHp(v);
                }
            } else {
                AudioController::playSlot(&AudioController::spell2);
                p.subPlayerMp(1);
                m.subMonsterArmorHp(v);
                damageDealt.raise({true, v});
            }
            SkillLogGenerator(skill.skillImg, skill.skillName, std::to_string(v), _combo);
            if (p.GetSkillLevel(skill.skillId) >= skillLevelUpLevel && Skill::instance) {
                Skill::instance->SkillSpecialRun(skill.skillSpecial);
            }
        }
        if (b == 6) {
            PlayerAttack(true);
        }
    } else {
        if (a == 6) {
            // A hero without skills (a stored list the game never writes) has nothing to cast:
            // the 6 is judged like any other number, which makes it a miss.
            services_.log.once("battle:no hero skill", platform::Log::Level::warning,
                               "battle: the hero owns no skill to cast; a 6 counts as a normal attack");
        }
        if (isHit(a, b, p.hitRatio())) {
            PlayerNormalAttack(_combo);
        } else {
            if (AudioController::instance) {
                AudioController::instance->RandomHitMiss();
            }
            SkillLogGenerator(sprite(kAttackRowPicture), text(&LanguageManager::dataCenterStr13), "0",
                              _combo);
        }
    }

    thePlayer().raiseStatsChanged({Stat::hp, Stat::mp, Stat::armor});
    monsterHpChanged.raise();
}

void DataCenter::PlayerNormalAttack(bool _combo) {
    Player& p = thePlayer();
    Monster& m = theMonster();
    if (AudioController::instance) {
        AudioController::instance->RandomHit();
    }
    showOnBattleCard(sprite(kAttackCardPicture));
    const int damage = p.playerDmg();
    m.subMonsterArmorHp(damage);
    damageDealt.raise({true, damage});
    SkillLogGenerator(sprite(kAttackRowPicture), text(&LanguageManager::dataCenterStr14),
                      std::to_string(damage), _combo);

    // Only the presence of the key grants the attack; its value is the chance in sixths.
    if (m.monsterHp() >= 1 && services_.store.hasKey("DoubleDamage")) {
        const int d = services_.random.range(1, 7);
        if (d <= p.DoubleDamage()) {
            const int again = p.playerDmg();
            m.subMonsterArmorHp(again);
            damageDealt.raise({true, again});
            SkillLogGenerator(sprite(kAttackRowPicture), text(&LanguageManager::dataCenterStr15),
                              std::to_string(again), _combo);
        }
    }
}

void DataCenter::MonsterAttack() {
    Player& p = thePlayer();
    Monster& m = theMonster();
    if (p.playerHp() <= 0) {
        return;
    }
    // The other side's freeze: this half-turn is skipped, ticks and all.
    if (hero.freeze >= 1) {
        --hero.freeze;
        MonsterSkillLogGenerator(sprite(kFreezePicture), text(&LanguageManager::dataCenterStr8), "0");
        return;
    }
    // The ticks, and the rest of the half-turn, run even when the fire tick has just killed the hero.
    if (monster.fireDot >= 1) {
        --monster.fireDot;
        p.subPlayerArmorHp(1);
        damageDealt.raise({false, 1});
        MonsterSkillLogGenerator(sprite(kFirePicture), text(&LanguageManager::dataCenterStr9), "1");
    }
    if (monster.healDot >= 1) {
        --monster.healDot;
        m.addMonsterHp(1);
        MonsterSkillLogGenerator(sprite(kHealPicture), text(&LanguageManager::dataCenterStr10), "1");
    }
    if (monster.manaDot >= 1) {
        --monster.manaDot;
        m.addMonsterMp(1);
        MonsterSkillLogGenerator(sprite(kManaPicture), text(&LanguageManager::dataCenterStr11), "1");
    }

    // A blow that leaves the hero on the last hit point without armor makes the hero cry for help.
    auto cryCheck = [&p] {
        if (p.playerHp() == 1 && p.playerArmor() == 0 && AudioController::instance) {
            AudioController::instance->RandomHelp();
        }
    };

    const int a = services_.random.range(1, 7);
    const int b = services_.random.range(1, 7);

    if (a == 6 && !m.monsterPickSkillList.empty()) {
        const int count = static_cast<int>(m.monsterPickSkillList.size());
        const int index = std::clamp(services_.random.range(0, count), 0, count - 1);
        const Skill& skill = *m.monsterPickSkillList[static_cast<std::size_t>(index)];
        const int v = monster.skillValue(skill);
        if (m.monsterMp() <= 0) {
            MonsterSkillLogGenerator(skill.skillImg, text(&LanguageManager::dataCenterStr12), "0");
        } else {
            // Every monster skill costs 1 mana, a heal at full hit points too.
            m.subMonsterMp(1);
            if (skill.skillType == Skill::SkillType::heal) {
                m.addMonsterHp(v);
            } else {
                p.subPlayerArmorHp(v);
                damageDealt.raise({false, v});
                cryCheck();
            }
            MonsterSkillLogGenerator(skill.skillImg, skill.skillName, std::to_string(v));
            if (m.BossMonster && Skill::instance) {
                Skill::instance->MonsterSkillSpecialRun(skill.skillSpecial);
            }
        }
    } else {
        if (a == 6) {
            // A card always picks at least one fighting skill from the known ones; a monster that
            // knows none (a stored list the game never writes) judges the 6 like any other number.
            services_.log.once("battle:no monster skill", platform::Log::Level::warning,
                               "battle: the monster has no fighting skill; a 6 counts as a normal attack");
        }
        if (isHit(a, b, m.monsterHitRatio())) {
            const int damage = m.monsterDmg();
            p.subPlayerArmorHp(damage);
            damageDealt.raise({false, damage});
            cryCheck();
            MonsterSkillLogGenerator(sprite(kMonsterAttackPicture), text(&LanguageManager::dataCenterStr16),
                                     std::to_string(damage));
        } else {
            MonsterSkillLogGenerator(sprite(kMonsterAttackPicture), text(&LanguageManager::dataCenterStr17),
                                     "0");
        }
    }

    thePlayer().raiseStatsChanged({Stat::armor, Stat::hp});
    monsterHpChanged.raise();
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
