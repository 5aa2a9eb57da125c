#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/ButtonNode.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/SceneBinder.h"

namespace deepdeck {

/// What the four box buttons of the menu bar share: at most one box is open, the button of the open
/// box is white and the others grey. Which box is open lives only in the boxes' shown flags.
struct MenuFrame {
    static constexpr platform::Color kSelected{255, 255, 255, 255};
    static constexpr platform::Color kNotSelected{118, 118, 118, 255};

    /// Hides the other boxes, greys their buttons and plays the clip once. Then, if the own box
    /// shows, hides it, greys its button and returns false; otherwise whitens its button and returns
    /// true, and the caller builds and shows the box.
    static bool toggle(platform::Node* box, platform::ButtonNode* button,
                       std::initializer_list<platform::Node*> otherBoxes,
                       std::initializer_list<platform::ButtonNode*> otherButtons, const std::string& clip);
    /// Colours the image a menu button carries (its first image child).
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
