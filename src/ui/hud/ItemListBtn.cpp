#include "ui/hud/ItemListBtn.h"

#include <string>

#include "audio/AudioController.h"
#include "game/catalog/Item.h"
#include "game/state/Player.h"
#include "platform/Instance.h"
#include "ui/hud/ItemSlot.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {

using platform::instanceOf;

void ItemListBtn::OnClick() {
    if (!menus_.toggle(ItemBox, instanceOf<AudioController>().inventory2)) {
        return;
    }
    tf->destroyChildren();
    ItemBox->setShown(true);
    for (const Item* item : instanceOf<Player>().playerItemList) {
        auto slot = MenuFrame::addRow<ItemSlot>(*ItemSlotTemplate, *tf, services_.log);
        if (!slot) {
            continue;
        }
        slot->ItemImg->setSprite(item->itemImg);
        slot->ItemName->setText(item->itemName);
        slot->ItemDes->setText(instanceOf<Item>().ItemTypeExpert(item->itemType) +
                               (item->itemProperty == Item::ItemProperty::down ? " - " : " + ") +
                               std::to_string(item->itemValue));
    }
}

}  // namespace deepdeck
