#pragma once

#include <optional>
#include <string>

#include "platform/Clipboard.h"

namespace deepdeck::headless {

/// Headless clipboard: keeps the last text put on it, for the driver and tests to read back.
class RecordingClipboard : public platform::Clipboard {
public:
    bool setText(const std::string& text) override;

    /// The last text set, or nullopt before the first.
    const std::optional<std::string>& text() const { return text_; }
    /// How many times a text was set.
    int sets() const { return sets_; }

private:
    std::optional<std::string> text_;
    int sets_ = 0;
};

}  // namespace deepdeck::headless
