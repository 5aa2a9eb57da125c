#pragma once

#include <list>
#include <string>

#include "game/rules/Tables.h"
#include "platform/Event.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"

namespace deepdeck {

/// A skill record, and the catalog of all of them.
///
/// The scene object (made from the services, and made `instance` by the scene) holds the fifteen
/// records in `skillList`, named in the device language of its creation. The records are further
/// `Skill` objects made by the record constructor; they are never `instance`, and their own
/// `skillList` stays empty. The catalog never changes after creation, so the hero's and the monster's lists
/// keep plain pointers into it.
class Skill {
public:
    // The rules' own enumerations (game/rules/Tables.h), under the names the game has always used.
    using SkillType = rules::SkillType;
    using SkillProperty = rules::SkillProperty;
    using SkillSpecial = rules::SkillSpecial;

    static Skill* instance;

    /// The catalog holder of the scene.
    explicit Skill(const platform::Services& services);
    /// One record; loads "SpellBook/SpellBookPreface_<image>" from the sprite library.
    Skill(const platform::SpriteLibrary& sprites, int skillId, std::string skillName, int skillValue,
          int skillClass, int skillPercent, SkillType skillType, SkillProperty skillProperty, int image,
          SkillSpecial skillSpecial);
    ~Skill();
    // Records are shared by address, never copied.
    Skill(const Skill&) = delete;
    Skill& operator=(const Skill&) = delete;

    /// The shown name of an element; the empty text for a value outside the enumeration.
    std::string SkillPropertyExpert(SkillProperty property) const;
    /// "[ Lv5 Enhanced skill ]" (or its Korean form) followed by the special's own line, which
    /// starts with a newline; the first line alone for a value outside the enumeration.
    std::string SkillSpecialDes(SkillSpecial special) const;

    /// The first record of the catalog with this id, or null: ids are not contiguous.
    const Skill* findSkill(int id) const;

    /// The hero's special effect of a skill cast at its enhanced level, on the battle under way:
    /// most add 1 to a counter of DataCenter's `hero` side, four change a stat at once and write a
    /// hero log row (never marked as a combo). A value outside the enumeration does nothing.
    /// Uses only the argument and the singletons, whichever record it is called on: it raises the
    /// catalog's specialCast, which the battle applies.
    void SkillSpecialRun(SkillSpecial _ss) const;
    /// The same effect cast by an elite monster: on the `monster` side, the monster's stats where the
    /// hero's changed, and monster rows. Both run one and the same table of effects.
    void MonsterSkillSpecialRun(SkillSpecial _ss) const;
    /// Raised on the catalog holder by SkillSpecialRun (true: by the hero) and MonsterSkillSpecialRun
    /// (false); the battle (DataCenter) subscribes when it is made. The catalog sits below the
    /// battle, so it tells it instead of calling it; with no battle (a test of the catalog alone)
    /// nobody listens and nothing happens.
    platform::Event<SkillSpecial, bool> specialCast;

    int skillId = 0;
    std::string skillName;
    int skillValue = 0;
    int skillClass = 0;
    platform::Sprite skillImg;
    int skillPercent = 0;
    SkillType skillType = SkillType::attack;
    SkillProperty skillProperty = SkillProperty::physics;
    SkillSpecial skillSpecial = SkillSpecial::freeze;
    /// The catalog, in table order (on the catalog holder only). A const list: no record is added,
    /// removed or moved after creation, so pointers to records stay valid as long as the holder.
    const std::list<Skill> skillList;

private:
    const platform::SpriteLibrary& spriteLibrary() const { return *sprites_; }

    // The library the pictures came from; the special effects' rows take theirs from it too.
    const platform::SpriteLibrary* sprites_;
};

}  // namespace deepdeck
