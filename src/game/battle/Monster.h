#pragma once

#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/StatOps.h"
#include "game/sound/Sound.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/SliderNode.h"
#include "platform/SpriteLibrary.h"
#include "platform/TextNode.h"

namespace deepdeck {

class Player;
class Skill;
class BattleRun;

/// The opponent of every battle, and the monster catalog.
///
/// The scene object (made from the services, and made `instance` by the scene) owns the catalog in
/// `monsterList`, the monster's skill lists, the elite flag and the drawing of a monster card. The
/// catalog entries are further `Monster` objects made by the record constructor: plain records whose
/// lists stay empty and which are never `instance` and never touch the store.
///
/// The monster's stats belong to the singleton, not to the entry drawn, and live in the store like
/// the hero's: `monsterHp()` reads the key "monsterHp" (with its default while the key is missing)
/// and `monsterHp(v)` writes it at once. Stat operations come in add/sub pairs: add caps at the
/// matching maximum, sub floors at 0, neither checks the sign of its argument.
class Monster : public rules::MonsterStatOps<Monster> {
public:
    static Monster* instance;

    /// The English name of a catalog entry, or empty for an id the catalog does not list. Static: the
    /// simulator's rows name the monster without a scene.
    static std::string_view englishName(int monsterId);

    /// The scene object.
    explicit Monster(const platform::Services& services);
    /// One catalog entry; loads "SIMPLE Avatars Icons/512X512/<picture>" from the sprite library.
    Monster(const platform::SpriteLibrary& sprites, int monsterId, std::string monsterText, int Dmg, int Hp,
            std::string_view picture);
    ~Monster();
    // Entries live in the catalog list and are never copied.
    Monster(const Monster&) = delete;
    Monster& operator=(const Monster&) = delete;

    /// The scene-start step: each stored stat back in the range the game keeps it in (a damaged
    /// store is corrected and logged, key by key), then the known skills, from the stored
    /// `monsterSkillId`. The catalog is built later, by the new-game reset or by the loading of a
    /// saved game.
    void start();

    // Persisted properties. "monsterHp" and "monsterMp" read as their maximum while missing.
    int monsterMaxHp() const;
    void monsterMaxHp(int value);
    int monsterHp() const;
    void monsterHp(int value);
    int monsterMaxMp() const;
    void monsterMaxMp(int value);
    int monsterMp() const;
    void monsterMp(int value);
    /// Nothing in the game writes this key: only its default, 3, is ever read.
    int monsterMaxArmor() const;
    int monsterArmor() const;
    void monsterArmor(int value);
    int monsterDmg() const;
    void monsterDmg(int value);
    /// Nothing in the game writes this key: only its default, 30, is ever read.
    int monsterMaxHitRatio() const;
    /// In 36ths of a draw of two numbers from 1 to 6.
    int monsterHitRatio() const;
    void monsterHitRatio(int value);
    int monsterLevel() const;
    void monsterLevel(int value);
    std::string monsterSkillId() const;
    void monsterSkillId(std::string_view value);

    // The stat operations (addMonsterHp, subMonsterArmorHp, ...) come from MonsterStatOps, the
    // rules the simulator's monster plays by too.

    /// Appends the ids of the stored `monsterSkillId` to `monsterSkillIdList` (not cleared first).
    /// A piece the game never writes is skipped and logged once; the stored text stays as it is.
    void MonsterSkillIdSplit();
    /// Appends to `monsterSkillList` the catalog record of each id, by first match; an id without a
    /// record adds nothing. Not cleared first.
    void SkillBox();
    /// Teaches the monster one skill; a known one is ignored.
    void addSkill(int _id);

    /// Appends the 24 entries, named in the device language (not cleared first).
    void CreateMonster();
    /// Draws the monster of a monster card: the entry, the elite flag, the card's face, full hit
    /// points and the skills it fights with.
    void SelectMonster();
    /// The monster of a monster card a run was closed on, from its stored page: catalog entry
    /// `index`, the elite flag and the ids of the skills it fights with. Draws nothing. False when the
    /// entry is not in the catalog or an id is not a skill the monster knows.
    bool ResumeCard(int index, bool elite, const std::vector<int>& fightingSkillIds);
    /// After every won battle, once killCount has been raised: every tenth kill raises the level,
    /// the stats and the known skills, and announces it.
    void monsterLevelUp();
    /// The new-game rebuild of the catalog and the known skills from the (already reset) store.
    void monsterDataReset();

    // Scene references of the singleton. Nothing shows the two monster gauges.
    platform::SliderNode* MonsterHpSlider = nullptr;
    platform::TextNode* MonsterHpText = nullptr;
    /// The card's skill grid (the same node as PanelController::CardSkillGrid).
    platform::GridNode* CardSkillGrid = nullptr;
    /// One skill icon of the card: an image template instantiated under CardSkillGrid.
    platform::ImageNode* CardSkillIconTemplate = nullptr;
    /// The opened card's face a drawn monster is painted on (the same nodes as PanelController's).
    platform::ImageNode* MainCardImage = nullptr;
    platform::TextNode* CardTitle = nullptr;
    platform::TextNode* CardDes = nullptr;
    platform::TextNode* BossDes = nullptr;
    platform::TextNode* CardValue = nullptr;
    platform::TextNode* CardHp = nullptr;
    platform::TextNode* CardLevel = nullptr;
    platform::Node* CardDmgBg = nullptr;
    platform::Node* CardHpBg = nullptr;

    // Catalog entry.
    std::string monsterText;
    platform::Sprite monsterImg;
    int Dmg = 0;
    int Hp = 0;
    int monsterId = 0;

    /// The catalog (singleton only).
    std::list<Monster> monsterList;
    /// The skills the current monster fights with, in the order drawn; records of the skill catalog.
    std::vector<const Skill*> monsterPickSkillList;
    /// The current monster is an elite. Memory only: a new scene starts with an ordinary monster.
    bool BossMonster = false;
    std::vector<int> monsterSkillIdList;
    /// Records of the skill catalog, not owned.
    std::vector<const Skill*> monsterSkillList;

private:
    friend class BattleRun;
    /// The voice of a catalog entry's id, a goblin's for an unknown one.
    static Sound voiceOf(int monsterId);
    int readInt(std::string_view key, int fallback) const;
    void writeInt(std::string_view key, int value);
    void showCardSkills();
    /// Writes "Monster Lv N" into the hero's MonsterLevelDisplay (Player::updated).
    void showLevel();

    // Null on catalog entries.
    const platform::Services* services_ = nullptr;
    // The hero whose header line shows this monster's level, and the listener there.
    Player* hero_ = nullptr;
    std::size_t heroListener_ = 0;
};

}  // namespace deepdeck
