#pragma once

#include "platform/Node.h"
#include "platform/TextNode.h"

namespace deepdeck {

/// The legend: what the monster card's badges (level, damage, hit points) and the battle log's
/// columns ("6 ( 1 )") mean, in the device language. The small "?" buttons beside the card and on
/// the battle log's button open and close it; so does its own close button.
class Legend {
public:
    Legend() = default;
    Legend(const Legend&) = delete;
    Legend& operator=(const Legend&) = delete;

    /// Writes the texts in the device language.
    void Start();
    /// Opens the legend, or closes it when it shows.
    void Toggle();
    void Close();

    // Scene references.
    platform::Node* LegendBox = nullptr;
    platform::TextNode* LegendTitle = nullptr;
    /// The badges' part, a blank line, then the log's part.
    platform::TextNode* LegendBody = nullptr;
    platform::TextNode* LegendCloseText = nullptr;
};

}  // namespace deepdeck
