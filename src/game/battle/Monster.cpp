#include "game/battle/Monster.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "game/catalog/LanguageManager.h"
#include "game/catalog/Item.h"
#include "game/catalog/Skill.h"
#include "game/rules/PresentationDraws.h"
#include "game/rules/Rules.h"
#include "game/sound/Sound.h"
#include "game/battle/BattleRun.h"
#include "game/state/Player.h"
#include "game/state/RunPage.h"
#include "game/state/StoredNumbers.h"
#include "platform/ImageNode.h"

namespace deepdeck {

Monster* Monster::instance = nullptr;

namespace {

constexpr std::string_view kSkillIdKey = "monsterSkillId";
// Joined directly with a row's picture, so it must keep its trailing slash: row 1 gives "SIMPLE
// Avatars Icons/512X512/Dragon_1".
constexpr std::string_view kPictureFolder = "SIMPLE Avatars Icons/512X512/";

// One catalog row, known at compile time. The texts are views of string literals, so they stay
// valid for the whole program; CreateMonster copies the name of the language in use into each
// entry. The id counts from 1 and also locates the monster's numbers in the balance table.
struct MonsterRow {
    int id;
    std::string_view korean;
    std::string_view english;
    std::string_view picture;
    // The voice played when the entry is drawn.
    Sound voice;
};

constexpr std::array<MonsterRow, 24> kMonsters{{
    {1, "레드드래곤", "Red Dragon", "Dragon_1", Sound::dragon2},
    {2, "그린드래곤", "Green Dragon", "Dragon_2", Sound::dragon1},
    {3, "주술걸린 드워프", "Hell Fortress Dwarf", "Dwarf_2", Sound::manAttack4},
    {4, "지옥요새 감시병", "Hell Fortress Sentinel", "Dwarf_4", Sound::onIt},
    {5, "그리핀", "Griffin", "Eagle", Sound::randomGoblin},
    {6, "다크엘프", "Dark Elf", "Elf_3", Sound::comeHere},
    {7, "나무정령", "Tree Spirit", "Ent", Sound::randomGoblin},
    {8, "그리핀", "Griffin", "Griffin", Sound::randomGoblin},
    {9, "하피", "Harpy", "Harpy", Sound::randomGoblin},
    {10, "바다요괴", "Elf", "Man_3", Sound::randomGoblin},
    {11, "악령숲 요괴", "Elf", "Man_4", Sound::comeOver},
    {12, "바람정령", "Mermaid", "Mermaid", Sound::randomGoblin},
    {13, "영혼약탈자", "Monster", "Monster", Sound::randomGoblin},
    {14, "자객", "Assassin", "Ninja", Sound::goAway},
    {15, "해골악령", "Skeleton", "Scull", Sound::randomGoblin},
    {16, "악령숲 방랑자", "Shadow", "Shadow_2", Sound::randomGoblin},
    {17, "거대거미", "Giant Spider", "Spider", Sound::randomGoblin},
    {18, "트롤", "Troll", "Troll", Sound::randomGoblin},
    {19, "지옥요새 군마", "Hell Fortress Horse", "Unicorn", Sound::randomGoblin},
    {20, "지옥요새 전투병", "Hell Fortress Warrior", "Warrior_1", Sound::onMyWay},
    {21, "주술걸린 전사", "Hell Fortress Warrior", "Warrior_2", Sound::laugh},
    {22, "전쟁늑대", "War Wolf", "Werwolf", Sound::randomGoblin},
    {23, "마녀", "Witch", "Witch", Sound::lookOverThere},
    {24, "지옥요새 마법사", "Hell Fortress Wizard", "Wizard", Sound::whatWant},
}};

// Compares each id with its position plus one, so the row at index 9 must have id 10.
// CreateMonster relies on this when it turns an id into a table index; a gap or a swapped row
// stops the build instead of pairing a monster with another's numbers.
consteval bool idsRunFromOne() {
    for (std::size_t i = 0; i < kMonsters.size(); ++i) {
        const MonsterRow& row = kMonsters[i];
        if (row.id != static_cast<int>(i) + 1 || row.korean.empty() || row.english.empty() ||
            row.picture.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(idsRunFromOne(),
              "the monster catalog must list ids 1 to 24 in order, each with names and a picture");

// Checks both directions for each row: id 3 plays manAttack4, so the rules must list it as voiced,
// and id 5 plays randomGoblin, so they must not. Changing a voice here to or from randomGoblin
// therefore needs the matching change in the rules.
consteval bool voicesAsTheRulesExpect() {
    for (const MonsterRow& row : kMonsters) {
        if ((row.voice != Sound::randomGoblin) != rules::hasOwnVoice(row.id)) {
            return false;
        }
    }
    return true;
}
// A run without a scene draws for a goblin voice exactly where this table has none.
static_assert(voicesAsTheRulesExpect(), "the monsters with a voice must be rules::kVoicedMonsters");


// Searches by id rather than by index and returns null for an id the table lacks, so callers need
// a fallback.
const MonsterRow* rowOf(int monsterId) {
    for (const MonsterRow& row : kMonsters) {
        if (row.id == monsterId) {
            return &row;
        }
    }
    return nullptr;
}

// A new monster's numbers (what a missing key reads as) are the balance table's.
const rules::MonsterStart& newMonster() {
    return rules::gameTable().monster;
}

}  // namespace

Monster::Monster(const platform::Services& services) : services_(&services) {
    // The hero is made before the monster; its texts include this monster's level.
    if (Player::instance != nullptr) {
        hero_ = Player::instance;
        heroListener_ = hero_->updated.add([this] { showLevel(); });
    }
}

// Builds a catalog entry. It takes the sprite library only to look up the picture and does not set
// services_, so the stat accessors, which go through the store, must not be called on an entry.
Monster::Monster(const platform::SpriteLibrary& sprites, int monsterId, std::string monsterText, int Dmg,
                 int Hp, std::string_view picture)
    : monsterText(std::move(monsterText)),
      monsterImg(sprites.sprite(std::string(kPictureFolder) + std::string(picture))),
      Dmg(Dmg),
      Hp(Hp),
      monsterId(monsterId) {}

Monster::~Monster() {
    if (hero_ != nullptr && Player::instance == hero_) {
        hero_->updated.remove(heroListener_);
    }
}

void Monster::showLevel() {
    if (hero_->MonsterLevelDisplay && instance) {
        hero_->MonsterLevelDisplay->setText("Monster Lv " + std::to_string(instance->monsterLevel()));
    }
}

// SkillBox turns the ids that MonsterSkillIdSplit has just read into skills, so the split must
// come first. Both append, so running this again without clearing the lists would double them.
void Monster::start() {
    keepInRange(kMonsterRanges, services_->store, services_->log, "monster");
    MonsterSkillIdSplit();
    SkillBox();
}

// Only the scene object has stats; a catalog entry is a plain record.
int Monster::readInt(std::string_view key, int fallback) const {
    assert(services_ != nullptr);
    return services_->store.getInt(key, fallback);
}

void Monster::writeInt(std::string_view key, int value) {
    assert(services_ != nullptr);
    services_->store.setInt(key, value);
}

int Monster::monsterMaxHp() const {
    return readInt("monsterMaxHp", newMonster().monsterMaxHp);
}
void Monster::monsterMaxHp(int value) {
    writeInt("monsterMaxHp", value);
}
// With no stored value the monster reads as being at full health, because the fallback is the
// current maximum and not a fixed number. Until monsterHp is written, a change of the maximum
// moves this value too.
int Monster::monsterHp() const {
    return readInt("monsterHp", monsterMaxHp());
}
void Monster::monsterHp(int value) {
    writeInt("monsterHp", value);
}
int Monster::monsterMaxMp() const {
    return readInt("monsterMaxMp", newMonster().monsterMaxMp);
}
void Monster::monsterMaxMp(int value) {
    writeInt("monsterMaxMp", value);
}
int Monster::monsterMp() const {
    return readInt("monsterMp", monsterMaxMp());
}
void Monster::monsterMp(int value) {
    writeInt("monsterMp", value);
}
int Monster::monsterMaxArmor() const {
    return readInt("monsterMaxArmor", newMonster().monsterMaxArmor);
}
// Unlike monsterHp and monsterMp, a missing key gives the table's own starting value, not the
// maximum.
int Monster::monsterArmor() const {
    return readInt("monsterArmor", newMonster().monsterArmor);
}
void Monster::monsterArmor(int value) {
    writeInt("monsterArmor", value);
}
int Monster::monsterDmg() const {
    return readInt("monsterDmg", newMonster().monsterDmg);
}
void Monster::monsterDmg(int value) {
    writeInt("monsterDmg", value);
}
int Monster::monsterMaxHitRatio() const {
    return readInt("monsterMaxHitRatio", newMonster().monsterMaxHitRatio);
}
int Monster::monsterHitRatio() const {
    return readInt("monsterHitRatio", newMonster().monsterHitRatio);
}
void Monster::monsterHitRatio(int value) {
    writeInt("monsterHitRatio", value);
}
int Monster::monsterLevel() const {
    return readInt("monsterLevel", newMonster().monsterLevel);
}
void Monster::monsterLevel(int value) {
    writeInt("monsterLevel", value);
}
// The ids are one text joined by dots. A missing key reads as ids 1 to 5, so a new run has skills
// without anything being written.
std::string Monster::monsterSkillId() const {
    return services_->store.getString(kSkillIdKey, "1.2.3.4.5");
}
void Monster::monsterSkillId(std::string_view value) {
    services_->store.setString(kSkillIdKey, value);
}

// Cuts the text at each dot: "1.2.3.4.5" yields "1" with start moving to 2, then "2", and so on
// until no dot is left. The last piece runs to the end of the text and ends the loop. A malformed
// piece is skipped with a warning and the rest are still read.
void Monster::MonsterSkillIdSplit() {
    const std::string text = monsterSkillId();
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // The piece is a view into text, which must stay alive and unchanged while the loop runs.
        // After a trailing dot, start equals the length, which substr accepts and answers with an
        // empty piece.
        const std::string_view piece = std::string_view(text).substr(
            start, dot == std::string::npos ? std::string_view::npos : dot - start);
        if (const std::optional<int> id = parseInt(piece)) {
            monsterSkillIdList.push_back(*id);
        } else {
            services_->log.once(
                "monster:skill piece \"" + std::string(piece) + "\"", platform::Log::Level::warning,
                "monster: stored \"monsterSkillId\" = \"" + text + "\" has a malformed piece \"" +
                    std::string(piece) + "\"; skipping it and leaving the stored text as it is");
        }
        if (dot == std::string::npos) {
            return;
        }
        start = dot + 1;
    }
}

// Ids without a matching skill are left out, so monsterSkillList can be shorter than
// monsterSkillIdList and positions in the two need not match.
void Monster::SkillBox() {
    if (Skill::instance == nullptr) {
        return;
    }
    for (int id : monsterSkillIdList) {
        if (const Skill* skill = Skill::instance->findSkill(id)) {
            monsterSkillList.push_back(skill);
        }
    }
}

// Adds a skill once, to the stored text and to both lists, so no rebuild is needed: "1.2.3.4.5"
// with 7 becomes "1.2.3.4.5.7". Duplicates are looked for in the in-memory list only, so
// MonsterSkillIdSplit must have run before, or an id already stored would be appended again.
void Monster::addSkill(int _id) {
    if (std::find(monsterSkillIdList.begin(), monsterSkillIdList.end(), _id) != monsterSkillIdList.end()) {
        return;
    }
    monsterSkillId(monsterSkillId() + "." + std::to_string(_id));
    monsterSkillIdList.push_back(_id);
    if (Skill::instance != nullptr) {
        if (const Skill* skill = Skill::instance->findSkill(_id)) {
            monsterSkillList.push_back(skill);
        }
    }
}

std::string_view Monster::englishName(int monsterId) {
    const MonsterRow* row = rowOf(monsterId);
    return row != nullptr ? row->english : std::string_view{};
}

void Monster::CreateMonster() {
    const bool korean = services_->language == platform::Language::korean;
    // The numbers are the balance table's; the names and pictures are the scene's.
    for (const MonsterRow& row : kMonsters) {
        const rules::MonsterNumbers& numbers =
            rules::gameTable().monsters[static_cast<std::size_t>(row.id - 1)];
        monsterList.emplace_back(services_->sprites, row.id, std::string(korean ? row.korean : row.english),
                                 numbers.Dmg, numbers.Hp, row.picture);
    }
}

void Monster::SelectMonster() {
    BattleRun run(*services_);
    rules::SelectMonster(run);
}

bool Monster::ResumeCard(int index, bool elite, const std::vector<int>& fightingSkillIds) {
    if (index < 0 || index >= static_cast<int>(monsterList.size())) {
        return false;
    }
    std::vector<const Skill*> picked;
    for (int id : fightingSkillIds) {
        const auto known = std::find_if(monsterSkillList.begin(), monsterSkillList.end(),
                                        [id](const Skill* s) { return s->skillId == id; });
        if (known == monsterSkillList.end()) {
            return false;
        }
        picked.push_back(*known);
    }
    BossMonster = elite;
    monsterPickSkillList = std::move(picked);
    return true;
}

void Monster::showCardSkills() {
    if (CardSkillGrid == nullptr) {
        return;
    }
    CardSkillGrid->setShown(true);
    // Removes the icons of the previous card; without this each new monster would add its icons
    // after the old ones.
    CardSkillGrid->destroyChildren();
    if (CardSkillIconTemplate == nullptr) {
        return;
    }
    for (const Skill* skill : monsterPickSkillList) {
        // The grid places the icon in its next cell.
        platform::Node* icon = CardSkillIconTemplate->instantiate(*CardSkillGrid);
        if (auto* image = dynamic_cast<platform::ImageNode*>(icon)) {
            image->setSprite(skill->skillImg);
        }
    }
}

void Monster::monsterLevelUp() {
    if (Player::instance == nullptr) {
        return;
    }
    BattleRun run(*services_);
    rules::monsterLevelUp(run);
}

Sound Monster::voiceOf(int monsterId) {
    const MonsterRow* row = rowOf(monsterId);
    return row != nullptr ? row->voice : Sound::randomGoblin;
}

// Clears each list before its builder refills it; otherwise the catalog would grow from 24 to 48
// entries. The skill ids are read back from the store as it stands, so the run's keys must be
// deleted before this call for the new run to get the default skills.
void Monster::monsterDataReset() {
    // An elite drawn in the abandoned run must not carry over to the new run's first monster.
    BossMonster = false;
    monsterPickSkillList.clear();
    monsterList.clear();
    monsterSkillIdList.clear();
    monsterSkillList.clear();
    CreateMonster();
    MonsterSkillIdSplit();
    SkillBox();
}

}  // namespace deepdeck
