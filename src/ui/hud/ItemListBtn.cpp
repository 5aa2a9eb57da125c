#include "ui/hud/ItemListBtn.h"

#include <string>

#include "audio/AudioController.h"
#include "game/catalog/Item.h"
#include "game/state/Player.h"
#include "ui/hud/ItemSlot.h"
#include "ui/hud/MenuFrame.h"

namespace deepdeck {

void ItemListBtn::OnClick() {
    if (!MenuFrame::toggle(ItemBox, ItemBtn, {SkillBox, RecordGridBox, SetBox},
                           {SkillBtn, RecordBtn, SettingBtn}, AudioController::instance->inventory2)) {
        return;
    }
    tf->destroyChildren();
    ItemBox->setShown(true);
    for (const Item* item : Player::instance->playerItemList) {
        auto slot = MenuFrame::addRow<ItemSlot>(*ItemSlotTemplate, *tf, services_.log);
        if (!slot) {
            continue;
        }
        slot->ItemImg->setSprite(item->itemImg);
        slot->ItemName->setText(item->itemName);
        slot->ItemDes->setText(Item::instance->ItemTypeExpert(item->itemType) +
                               (item->itemProperty == Item::ItemProperty::down ? " - " : " + ") +
                               std::to_string(item->itemValue));
    }
}

}  // namespace deepdeck
