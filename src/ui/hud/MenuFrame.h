#pragma once

#include <optional>
#include <string>

#include "platform/ButtonNode.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/SceneBinder.h"

namespace deepdeck {

/// What the menu boxes share: the colours of their buttons (the button of the open box is white,
/// the others grey; MenuGroup keeps them so) and the rows of the list boxes.
struct MenuFrame {
    static constexpr platform::Color kSelected{255, 255, 255, 255};
    static constexpr platform::Color kNotSelected{118, 118, 118, 255};

    /// Colours the image a menu button carries (its first image child); no button, nothing.
    static void tint(platform::ButtonNode* button, platform::Color color);

    /// A new row made from the template and attached as the container's last child (taking its
    /// layout), with the row component's fields bound below it. The scene set-up checks every
    /// template, so a row without its fields is logged once and left empty (nullopt).
    template <typename Slot>
    static std::optional<Slot> addRow(const platform::Node& rowTemplate, platform::Node& container,
                                      platform::Log& log) {
        platform::Node* row = rowTemplate.instantiate(container);
        platform::SceneBinder binder(*row, rowTemplate.path());
        Slot slot = Slot::bind(binder);
        if (!binder.ok()) {
            log.once("menu row " + rowTemplate.path(), platform::Log::Level::error, binder.report());
            return std::nullopt;
        }
        return slot;
    }
};

}  // namespace deepdeck
