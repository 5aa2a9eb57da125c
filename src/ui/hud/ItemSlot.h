#pragma once

#include <string>

#include "platform/ImageNode.h"
#include "platform/SceneBinder.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// One row of the item box: the item's picture, name and description.
struct ItemSlot {
    platform::ImageNode* ItemImg = nullptr;
    platform::TextNode* ItemName = nullptr;
    platform::TextNode* ItemDes = nullptr;

    /// Binds the fields at prefix + "/" + field name (the field name alone for an empty prefix);
    /// each failure is recorded in the binder and leaves its field null.
    static ItemSlot bind(platform::SceneBinder& binder, const std::string& prefix = {});
};

}  // namespace deepdeck
