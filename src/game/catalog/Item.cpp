#include "game/catalog/Item.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "game/catalog/LanguageManager.h"
#include "platform/Instance.h"

namespace deepdeck {

// Null until it is assigned from outside; neither constructor sets it.
Item* Item::instance = nullptr;

namespace {


// The names and pictures of the catalog; the numbers are the balance table's, paired by id.
struct ItemRow {
    // Never 0: a row left out of the fixed-size array below is zero-filled, and its id of 0 is how
    // the compile-time check finds it.
    int id;
    std::string_view korean;
    std::string_view english;
    std::string_view image;
};

// Each id equals its position in the list, but callers look items up by id all the same.
constexpr std::array<ItemRow, 13> kItems{{
    {1, "용사의 갑옷", "Warrior's Armor", "RPG_inventory/armor"},
    {2, "용사의 투구", "Warrior's Helmets", "RPG_inventory/helmets"},
    {3, "용사의 신발", "Warrior's Boots", "RPG_inventory/boots"},
    {4, "용사의 망토", "Warrior's Cloaks", "RPG_inventory/cloaks"},
    {5, "용사의 장갑", "Warrior's Gloves", "RPG_inventory/gloves"},
    {6, "용사의 바지", "Warrior's Pants", "RPG_inventory/pants"},
    {7, "고블린의 목걸이", "Goblin's Necklace", "RPG_inventory/necklace"},
    {8, "용사의 검", "Warrior's Sword", "RPG_inventory/sword"},
    {9, "고블린의 반지", "Goblin's Ring", "IconBronze/Icons/Ring_01"},
    {10, "잃어버린 마법서", "Lost Spellbook", "RPG_inventory/book"},
    {11, "고블린의 보석", "Goblin's Jewel", "RPG_inventory/gem"},
    {12, "신비로운 횃불", "Mysterious Torch", "MedievalSigns/torch"},
    {13, "불타는 도끼", "Burning Ax", "MedievalSigns/bloody-axe"},
}};

consteval bool everyRowFilled() {
    for (const ItemRow& row : kItems) {
        if (row.id == 0 || row.english.empty() || row.korean.empty() || row.image.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(everyRowFilled(), "the item catalog has a row without an id, a name or a picture");

// The game's own balance table lists the same items in the same order; a designer's table is held
// to the game's when it is read (BalanceTable::sameEntriesAs).
consteval bool sameIdsAsTheBalanceTable() {
    if (kItems.size() != rules::kBuiltInItems.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        if (kItems[i].id != rules::kBuiltInItems[i].itemId) {
            return false;
        }
    }
    return true;
}
static_assert(sameIdsAsTheBalanceTable(),
              "the item names (kItems) and the balance table (rules::kBuiltInItems) must list the same ids in "
              "the same order");

std::list<Item> makeCatalog(const platform::Services& services) {
    const bool korean = services.language == platform::Language::korean;
    std::list<Item> list;
    for (const ItemRow& row : kItems) {
        // By id, so that no name is ever shown with another item's numbers.
        const rules::ItemNumbers* n = rules::gameTable().findItem(row.id);
        if (n == nullptr) {
            services.log.error("item catalog: the balance table has no item " + std::to_string(row.id) +
                               "; it is left out of the game (give the table every item the game names)");
            continue;
        }
        list.emplace_back(services.sprites, row.id, std::string(korean ? row.korean : row.english), n->itemType,
                          n->itemValue, n->itemClass, n->itemProperty, n->itemShape, row.image);
    }
    return list;
}

}  // namespace

Item::Item(const platform::Services& services) : itemList(makeCatalog(services)) {}

// Inside the parentheses the names mean the parameters, not the fields. The record's own list is
// not initialized here and so stays empty, which also keeps a record from building a catalog in
// turn.
Item::Item(const platform::SpriteLibrary& sprites, int itemId, std::string itemName, ItemType itemType,
           int itemValue, int itemClass, ItemProperty itemProperty, ItemShape itemShape,
           std::string_view imagePath)
    : itemId(itemId),
      itemName(std::move(itemName)),
      itemImg(sprites.sprite(imagePath)),
      itemType(itemType),
      itemValue(itemValue),
      itemClass(itemClass),
      itemProperty(itemProperty),
      itemShape(itemShape) {}

// The text numbers do not follow the order of the cases (Damage takes itemStr2, Armor itemStr1),
// so match them by meaning.
std::string Item::ItemTypeExpert(ItemType type) const {
    // The text table is made before the catalogs and outlives them.
    const LanguageManager& t = platform::instanceOf<LanguageManager>();
    switch (type) {
        case ItemType::Hp:
            return {};
        case ItemType::Damage:
            return t.itemStr2;
        case ItemType::Armor:
            return t.itemStr1;
        case ItemType::Fire:
            return t.itemStr3;
        case ItemType::Ice:
            return t.itemStr4;
        case ItemType::Lightning:
            return t.itemStr5;
        case ItemType::Holy:
            return t.itemStr6;
        case ItemType::Arcane:
            return t.itemStr8;
        case ItemType::Physics:
            return t.itemStr7;
        case ItemType::Nature:
            return t.itemStr9;
        case ItemType::BattleBeforeMana:
            return t.itemStr10;
        case ItemType::DoubleDamage:
            return t.itemStr11;
    }
    // Reached only by a value outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new type lacks a case.
    return {};
}

// A linear search that compares ids, not positions; id 0 matches no record and gives null.
const Item* Item::findItem(int id) const {
    for (const Item& item : itemList) {
        if (item.itemId == id) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace deepdeck
