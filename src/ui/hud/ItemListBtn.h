#pragma once

#include "platform/ButtonNode.h"
#include "platform/Node.h"
#include "platform/Services.h"

namespace deepdeck {

/// The item button of the menu bar: opens the item box, listing the hero's items, or closes it.
class ItemListBtn {
public:
    explicit ItemListBtn(const platform::Services& services) : services_(services) {}

    /// Closes the other boxes; then closes the item box if it is open, or rebuilds its rows from
    /// the hero's items, in list order, and opens it.
    void OnClick();

    platform::Node* MainPagePanel = nullptr;
    platform::Node* SecondPagePanel = nullptr;
    platform::Node* ThirdPagePanel = nullptr;
    platform::Node* ItemBox = nullptr;
    platform::Node* ItemGridBox = nullptr;
    platform::Node* ItemGrid = nullptr;
    platform::Node* SkillBox = nullptr;
    platform::Node* RecordGridBox = nullptr;
    platform::Node* SetBox = nullptr;
    platform::ButtonNode* ItemBtn = nullptr;
    platform::ButtonNode* SkillBtn = nullptr;
    platform::ButtonNode* RecordBtn = nullptr;
    platform::ButtonNode* SettingBtn = nullptr;
    /// The row template, carrying an ItemSlot.
    platform::Node* ItemSlotTemplate = nullptr;
    /// The row container.
    platform::Node* tf = nullptr;

private:
    const platform::Services& services_;
};

}  // namespace deepdeck
