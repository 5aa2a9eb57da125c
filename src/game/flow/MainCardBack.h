#pragma once

namespace deepdeck {

/// The face-down card of the main page. A scene object without `instance`: the scene set-up wires
/// the card's tap to OnClick.
class MainCardBack {
public:
    /// Draws the event card and flips it open.
    void OnClick();
};

}  // namespace deepdeck
