/*
 * Fills an item row's node pointers by looking up each field's own name through the binder.
 */
#include "ui/hud/ItemSlot.h"

namespace deepdeck {

ItemSlot ItemSlot::bind(platform::SceneBinder& binder, const std::string& prefix) {
    // With the prefix "Row" the picture is sought at "Row/ItemImg", without one at "ItemImg".
    auto at = [&prefix](const char* field) {
        return prefix.empty() ? std::string(field) : prefix + "/" + field;
    };
    ItemSlot slot;
    slot.ItemImg = binder.bind<platform::ImageNode>(at("ItemImg"));
    slot.ItemName = binder.bind<platform::TextNode>(at("ItemName"));
    slot.ItemDes = binder.bind<platform::TextNode>(at("ItemDes"));
    return slot;
}

}  // namespace deepdeck
