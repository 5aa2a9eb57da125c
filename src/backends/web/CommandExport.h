#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace deepdeck::web {

/// The driver protocol, exported to the page's JavaScript as `Module.deepdeckCommand(line)`: one
/// command line in, its answer line out, exactly as the headless driver answers on standard output.
/// Also `Module.deepdeckWake()`, which the page calls on input so that a paused loop runs again, and
/// `Module.deepdeckHidden()`.
class CommandExport {
public:
    using Handler = std::function<std::string(std::string_view)>;
    /// The handler of command lines; without one every command answers an error.
    static void setHandler(Handler handler);
    /// Called when the page reports input or a change of size or visibility.
    static void setWake(std::function<void()> wake);
    /// Called when the page is hidden or closed (`Module.deepdeckHidden()`): the last chance to save.
    static void setHidden(std::function<void()> hidden);
};

}  // namespace deepdeck::web
