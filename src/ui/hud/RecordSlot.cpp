#include "ui/hud/RecordSlot.h"

namespace deepdeck {

RecordSlot RecordSlot::bind(platform::SceneBinder& binder, const std::string& prefix) {
    auto at = [&prefix](const char* field) {
        return prefix.empty() ? std::string(field) : prefix + "/" + field;
    };
    RecordSlot slot;
    slot.KillCount = binder.bind<platform::TextNode>(at("KillCount"));
    slot.RecordDate = binder.bind<platform::TextNode>(at("RecordDate"));
    slot.WatchBtn = binder.bind<platform::ButtonNode>(at("WatchBtn"));
    slot.ReplayNote = binder.bind<platform::TextNode>(at("ReplayNote"));
    return slot;
}

}  // namespace deepdeck
