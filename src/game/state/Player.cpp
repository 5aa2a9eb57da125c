#include "game/state/Player.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/state/StoredIdList.h"
#include "game/state/StoredNumbers.h"

namespace deepdeck {

Player* Player::instance = nullptr;

namespace {

constexpr std::string_view kSkillIdKey = "playerSkillId";
constexpr std::string_view kUpgradeSkillIdKey = "playerUpgradeSkillId";
constexpr std::string_view kItemIdKey = "playerItemId";

// A long damaged string can skip a piece in every few characters: the first few are reported one
// by one, the rest in one line, so the log neither floods nor copies the text once per piece.
constexpr int kReportedPieces = 10;

// The stored text as log lines quote it: whole while short, otherwise its start and its length.
// Built by appending: GCC 12's optimiser warns (-Wrestrict, falsely) about "\"" + std::string.
std::string inQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.append(1, '"').append(text).append(1, '"');
    return out;
}

// Texts of up to 60 bytes are quoted whole. One of 75 becomes its first 60 and "..." inside the
// quotes, followed by " (75 characters)".
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) {
        return inQuotes(text);
    }
    std::string out = inQuotes(std::string(text.substr(0, kShown)) + "...");
    return out.append(" (").append(std::to_string(text.size())).append(" characters)");
}

// The skipped piece as log lines name it.
std::string badPiece(std::string_view piece, SkippedPiece why) {
    const std::string p = inQuotes(piece);
    switch (why) {
        case SkippedPiece::malformed:
            break;
        case SkippedPiece::duplicate:
            return "a duplicate piece " + p + " (its id is listed before it)";
        case SkippedPiece::levelBelowOne:
            return "a piece " + p + " with a level below 1";
    }
    return "a malformed piece " + p;
}

// A new hero's numbers (what a missing key reads as) are the balance table's.
const rules::HeroStart& newHero() {
    return rules::gameTable().hero;
}

}  // namespace

// Keeps a reference, not a copy, so the services must outlive the player. Nothing is loaded here;
// the lists stay empty until start().
Player::Player(const platform::Services& services) : services_(services) {}

Player::~Player() = default;

void Player::raiseStatsChanged(std::initializer_list<Stat> stats) const {
    for (const Stat stat : stats) {
        statChanged.raise(stat);
    }
}

// The numbers are put in range before the lists are built. Each Split must come before its Box,
// since the Box walks the id list the Split fills. Both append, so a second start() without the
// clearing in playerDataReset would list the skill and item records twice.
void Player::start() {
    keepInRange(kPlayerRanges, services_.store, services_.log, "player");
    PlayerSkillIdSplit();
    SkillBox();
    PlayerItemIdSplit();
    ItemBox();
    PlayerUpgradeSkillIdSplit();
}

namespace {

// An unassigned label is skipped, so a scene may carry only some of the texts. Value 4 of maximum
// 6 shows as "[ 4/6 ]  HP".
void showGauge(platform::TextNode* label, int value, int maximum, std::string_view name) {
    if (label) {
        label->setText("[ " + std::to_string(value) + "/" + std::to_string(maximum) + " ]  " +
                       std::string(name));
    }
}

}  // namespace

void Player::Update() {
    showGauge(HpDisplay, playerHp(), playerMaxHp(), "HP");
    showGauge(MpDisplay, playerMp(), playerMaxMp(), "MP");
    showGauge(ArmorDisplay, playerArmor(), playerMaxArmor(), "Armor");
    showGauge(GoldDisplay, gold(), maxGold(), "Gold");
    if (KillCountDisplay) {
        KillCountDisplay->setText("Kill Count " + std::to_string(killCount()));
    }
    updated.raise();
}

int Player::readInt(std::string_view key, int fallback) const {
    return services_.store.getInt(key, fallback);
}

void Player::writeInt(std::string_view key, int value) {
    services_.store.setInt(key, value);
}

int Player::playerMaxHp() const {
    return readInt("playerMaxHp", newHero().playerMaxHp);
}
void Player::playerMaxHp(int value) {
    writeInt("playerMaxHp", value);
}
// The fallback is itself a store read, made even when "playerHp" exists. With no such key and a
// maximum of 6 this gives 6, and 8 once the maximum is written as 8; the first write of "playerHp"
// ends that link.
int Player::playerHp() const {
    return readInt("playerHp", playerMaxHp());
}
void Player::playerHp(int value) {
    writeInt("playerHp", value);
}
int Player::playerMaxMp() const {
    return readInt("playerMaxMp", newHero().playerMaxMp);
}
void Player::playerMaxMp(int value) {
    writeInt("playerMaxMp", value);
}
int Player::playerMp() const {
    return readInt("playerMp", playerMaxMp());
}
void Player::playerMp(int value) {
    writeInt("playerMp", value);
}
int Player::playerMaxArmor() const {
    return readInt("playerMaxArmor", newHero().playerMaxArmor);
}
void Player::playerMaxArmor(int value) {
    writeInt("playerMaxArmor", value);
}
int Player::playerArmor() const {
    return readInt("playerArmor", playerMaxArmor());
}
void Player::playerArmor(int value) {
    writeInt("playerArmor", value);
}
int Player::playerMaxDmg() const {
    return readInt("playerMaxDmg", newHero().playerMaxDmg);
}
void Player::playerMaxDmg(int value) {
    writeInt("playerMaxDmg", value);
}
int Player::playerDmg() const {
    return readInt("playerDmg", newHero().playerDmg);
}
void Player::playerDmg(int value) {
    writeInt("playerDmg", value);
}
int Player::maxGold() const {
    return readInt("maxGold", newHero().maxGold);
}
void Player::maxGold(int value) {
    writeInt("maxGold", value);
}
int Player::gold() const {
    return readInt("gold", newHero().gold);
}
void Player::gold(int value) {
    writeInt("gold", value);
}
int Player::maxHitRatio() const {
    return readInt("maxHitRatio", newHero().maxHitRatio);
}
void Player::maxHitRatio(int value) {
    writeInt("maxHitRatio", value);
}
int Player::hitRatio() const {
    return readInt("hitRatio", newHero().hitRatio);
}
void Player::hitRatio(int value) {
    writeInt("hitRatio", value);
}
int Player::killCount() const {
    return readInt("killCount", 0);
}
void Player::killCount(int value) {
    writeInt("killCount", value);
}
int Player::playerLevel() const {
    return readInt("playerLevel", newHero().playerLevel);
}
void Player::playerLevel(int value) {
    writeInt("playerLevel", value);
}
// The dot separates ids, so "1.5" means skills 1 and 5. The default is a literal that does not
// follow the balance table's hero.skills, so a change of starting skills has to be made in both.
std::string Player::playerSkillId() const {
    return services_.store.getString(kSkillIdKey, "1.5");
}
void Player::playerSkillId(std::string_view value) {
    services_.store.setString(kSkillIdKey, value);
}
std::string Player::playerUpgradeSkillId() const {
    return services_.store.getString(kUpgradeSkillIdKey, "1u1.5u1");
}
void Player::playerUpgradeSkillId(std::string_view value) {
    services_.store.setString(kUpgradeSkillIdKey, value);
}
std::string Player::playerItemId() const {
    return services_.store.getString(kItemIdKey, "1");
}
void Player::playerItemId(std::string_view value) {
    services_.store.setString(kItemIdKey, value);
}
int Player::IceBurf() const {
    return readInt("IceBurf", 0);
}
void Player::IceBurf(int value) {
    writeInt("IceBurf", value);
}
int Player::FireBurf() const {
    return readInt("FireBurf", 0);
}
void Player::FireBurf(int value) {
    writeInt("FireBurf", value);
}
int Player::LightningBurf() const {
    return readInt("LightningBurf", 0);
}
void Player::LightningBurf(int value) {
    writeInt("LightningBurf", value);
}
int Player::HolyBurf() const {
    return readInt("HolyBurf", 0);
}
void Player::HolyBurf(int value) {
    writeInt("HolyBurf", value);
}
int Player::PhysicsBurf() const {
    return readInt("PhysicsBurf", 0);
}
void Player::PhysicsBurf(int value) {
    writeInt("PhysicsBurf", value);
}
int Player::ArcaneBurf() const {
    return readInt("ArcaneBurf", 0);
}
void Player::ArcaneBurf(int value) {
    writeInt("ArcaneBurf", value);
}
int Player::NatureBurf() const {
    return readInt("NatureBurf", 0);
}
void Player::NatureBurf(int value) {
    writeInt("NatureBurf", value);
}
// A missing key and a stored 0 both read as 0, so this value cannot tell whether the key exists,
// which is what the battle goes by. DoubleDamage is the same.
int Player::BattleBeforeMana() const {
    return readInt("BattleBeforeMana", 0);
}
void Player::BattleBeforeMana(int value) {
    writeInt("BattleBeforeMana", value);
}
int Player::DoubleDamage() const {
    return readInt("DoubleDamage", 0);
}
void Player::DoubleDamage(int value) {
    writeInt("DoubleDamage", value);
}

void Player::PlayerLevelUp() {
    levelUpOn(rules::gameTable().progression);
}

void Player::levelUpOn(const rules::Progression& progression) {
    const int before = playerLevel();
    HeroStatOps::levelUpOn(progression);
    if (playerLevel() > before) {
        leveledUp.raise();
    }
}

// The lists are emptied first because start() appends to them. The store must already be reset, or
// the old run's strings would be read back in. The last level found by checkUpgradeSkill is kept.
void Player::playerDataReset() {
    playerUpgradeSkillIdList.clear();
    upgradeSkillLevelList.clear();
    playerSkillIdList.clear();
    playerSkillList.clear();
    playerItemIdList.clear();
    playerItemList.clear();
    start();
}

// Chooses the parser by whether levels is given and hands either one the same callback, which
// counts each skipped piece and reports the first ten. With 14 different bad pieces that makes ten
// reports and a closing one saying 14; with exactly 10 there is no closing one.
void Player::splitIds(std::string_view key, const std::string& text, std::vector<int>& ids,
                      std::vector<int>* levels) const {
    int skipped = 0;
    const SkipPiece report = [&](std::string_view piece, SkippedPiece why) {
        if (++skipped > kReportedPieces) {
            return;
        }
        const std::string k(key);
        services_.log.once("player:" + k + " piece \"" + std::string(piece) + "\"",
                           platform::Log::Level::warning,
                           "player: stored \"" + k + "\" = " + quoted(text) + " has " + badPiece(piece, why) +
                               "; skipping it and leaving the stored text as it is");
    };
    if (levels != nullptr) {
        parseUpgradeList(text, ids, *levels, report);
    } else {
        parseIdList(text, ids, report);
    }
    if (skipped > kReportedPieces) {
        const std::string k(key);
        services_.log.once("player:" + k + " skipped " + std::to_string(skipped),
                           platform::Log::Level::warning,
                           "player: stored \"" + k + "\" had " + std::to_string(skipped) +
                               " pieces the game never writes in all; skipped every one, the stored text "
                               "is left as it is");
    }
}

void Player::PlayerSkillIdSplit() {
    splitIds(kSkillIdKey, playerSkillId(), playerSkillIdList);
}

void Player::PlayerItemIdSplit() {
    splitIds(kItemIdKey, playerItemId(), playerItemIdList);
}

void Player::PlayerUpgradeSkillIdSplit() {
    splitIds(kUpgradeSkillIdKey, playerUpgradeSkillId(), playerUpgradeSkillIdList, &upgradeSkillLevelList);
}

// Ids the catalog lacks are passed over, so the two lists need not line up: ids 1, 99, 5 with 99
// unknown give two records, and index 1 holds skill 5. Do not pair them by index.
void Player::SkillBox() {
    if (Skill::instance == nullptr) {
        return;
    }
    for (int id : playerSkillIdList) {
        if (const Skill* skill = Skill::instance->findSkill(id)) {
            playerSkillList.push_back(skill);
        }
    }
}

// Does not call GetItem: the stored stats already include what owned items gave, and a repeat at
// every scene start would pile the bonuses up.
void Player::ItemBox() {
    if (Item::instance == nullptr) {
        return;
    }
    for (int id : playerItemIdList) {
        if (const Item* item = Item::instance->findItem(id)) {
            playerItemList.push_back(item);
        }
    }
}

// Ownership is tested on the list, so start() must have run; otherwise an owned id would be
// appended to the string again. Adding 11 to "1.5" stores "1.5.11". The text is extended rather
// than rebuilt, so pieces the parser skipped stay in it.
void Player::addSkill(int id) {
    if (std::find(playerSkillIdList.begin(), playerSkillIdList.end(), id) != playerSkillIdList.end()) {
        return;
    }
    playerSkillId(playerSkillId() + "." + std::to_string(id));
    playerSkillIdList.push_back(id);
    if (Skill::instance != nullptr) {
        if (const Skill* skill = Skill::instance->findSkill(id)) {
            playerSkillList.push_back(skill);
        }
    }
}

// From "1u1.5u1", skill 11 has no entry and gives "1u1.5u1.11u2", while skill 5 is found at index
// 1 and gives "1u1.5u2". The first case extends the stored text; the second rebuilds it from the
// lists, so pieces that parsing skipped leave the store then.
void Player::addUpgradeSkill(int id) {
    const auto found = std::find(playerUpgradeSkillIdList.begin(), playerUpgradeSkillIdList.end(), id);
    if (found == playerUpgradeSkillIdList.end()) {
        playerUpgradeSkillId(playerUpgradeSkillId() + "." + std::to_string(id) + "u2");
        playerUpgradeSkillIdList.push_back(id);
        upgradeSkillLevelList.push_back(2);
        return;
    }
    const auto index = static_cast<std::size_t>(found - playerUpgradeSkillIdList.begin());
    int& level = upgradeSkillLevelList[index];
    level = saturate(wide(level) + 1);
    // The string is written out again from the lists, entry by entry.
    std::string text;
    for (std::size_t i = 0; i < playerUpgradeSkillIdList.size(); ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(playerUpgradeSkillIdList[i]) + "u" + std::to_string(upgradeSkillLevelList[i]);
    }
    playerUpgradeSkillId(text);
}

// The id's index is also its level's index, so both lists must grow together, as in
// addUpgradeSkill. Each hit replaces what skillLevel() returns.
bool Player::checkUpgradeSkill(int skillId) {
    for (std::size_t i = 0; i < playerUpgradeSkillIdList.size(); ++i) {
        if (playerUpgradeSkillIdList[i] == skillId) {
            skillLevel_ = upgradeSkillLevelList[i];
            return true;
        }
    }
    return false;
}

// Answers 1 itself on a miss, since skillLevel_ may still hold another skill's level: after a hit
// at level 3, an unlisted skill gives 1 while skillLevel() still says 3.
int Player::GetSkillLevel(int skillId) {
    return checkUpgradeSkill(skillId) ? skillLevel_ : 1;
}

void Player::addItem(int id) {
    // An item is owned at most once, so its effect is applied at most once.
    if (std::find(playerItemIdList.begin(), playerItemIdList.end(), id) != playerItemIdList.end()) {
        return;
    }
    playerItemId(playerItemId() + "." + std::to_string(id));
    playerItemIdList.push_back(id);
    // A missing catalog and an unknown id both end below with the id already saved, so adding it
    // again later is refused and its effect is not made up for.
    const Item* item = Item::instance != nullptr ? Item::instance->findItem(id) : nullptr;
    if (item == nullptr) {
        return;
    }
    playerItemList.push_back(item);
    GetItem(*item);
}

}  // namespace deepdeck
