#include "platform/SceneBinder.h"

namespace deepdeck::platform {

std::string SceneBinder::report() const {
    if (errors_.empty()) {
        return {};
    }
    std::string out = source_ + ": " + std::to_string(errors_.size()) +
                      (errors_.size() == 1 ? " node the game needs is" : " nodes the game needs are") +
                      " missing or of the wrong kind; fix the scene file or the paths:";
    for (const auto& e : errors_) {
        out += "\n  " + e;
    }
    return out;
}

const std::string* SceneBinder::pathOf(std::string_view owner, std::string_view name) {
    const std::string key = std::string(owner) + "." + std::string(name);
    if (paths_) {
        if (const auto table = paths_->find(owner); table != paths_->end()) {
            if (const auto row = table->second.find(name); row != table->second.end()) {
                used_.insert(key);
                return &row->second;
            }
        }
    }
    errors_.push_back("cannot bind " + key + ": " + (paths_ ? pathsSource_ : std::string("the scene's set-up")) +
                      " gives no node for it; add \"" + std::string(name) + "\": \"<node path>\" under \"" +
                      std::string(owner) + "\"");
    return nullptr;
}

std::vector<std::string> SceneBinder::unusedPaths() const {
    std::vector<std::string> out;
    if (!paths_) {
        return out;
    }
    for (const auto& [owner, table] : *paths_) {
        for (const auto& [name, path] : table) {
            if (std::string key = owner + "." + name; !used_.contains(key)) {
                out.push_back(std::move(key));
            }
        }
    }
    return out;
}

}  // namespace deepdeck::platform
