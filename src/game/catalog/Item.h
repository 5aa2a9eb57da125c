#pragma once

#include <list>
#include <string>
#include <string_view>

#include "game/rules/Tables.h"
#include "platform/Services.h"
#include "platform/SpriteLibrary.h"

namespace deepdeck {

/// An item record, and the catalog of all of them.
///
/// The scene object (made from the services, and made `instance` by the scene) holds the thirteen
/// records in `itemList`, named in the device language of its creation. The records are further
/// `Item` objects made by the record constructor; they are never `instance`, and their own `itemList`
/// stays empty. The catalog never changes after creation, so the hero's list keeps plain pointers into it.
class Item {
public:
    // The rules' own enumerations (game/rules/Tables.h), under the names the game has always used.
    /// Which stat of the hero an item changes (applied by Player::GetItem).
    using ItemType = rules::ItemType;
    using ItemProperty = rules::ItemProperty;
    using ItemShape = rules::ItemShape;

    static Item* instance;

    /// The catalog holder of the scene.
    explicit Item(const platform::Services& services);
    /// One record; loads the sprite at imagePath from the sprite library.
    Item(const platform::SpriteLibrary& sprites, int itemId, std::string itemName, ItemType itemType,
         int itemValue, int itemClass, ItemProperty itemProperty, ItemShape itemShape,
         std::string_view imagePath);
    // Records are shared by address, never copied.
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    /// The shown name of the stat an item type changes; the empty text for `Hp` and for a value
    /// outside the enumeration. Descriptions append " + " or " - " and the value themselves.
    std::string ItemTypeExpert(ItemType type) const;

    /// The first record of the catalog with this id, or null.
    const Item* findItem(int id) const;

    int itemId = 0;
    std::string itemName;
    platform::Sprite itemImg;
    ItemType itemType = ItemType::Hp;
    int itemValue = 0;
    int itemClass = 0;
    ItemProperty itemProperty = ItemProperty::up;
    ItemShape itemShape = ItemShape::armor;
    /// The catalog, in table order (on the catalog holder only). A const list: no record is added,
    /// removed or moved after creation, so pointers to records stay valid as long as the holder.
    const std::list<Item> itemList;
};

}  // namespace deepdeck
