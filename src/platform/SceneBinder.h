#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace deepdeck::platform {

/// Binds the controllers' fields to scene nodes at start-up, collecting every failure so one
/// message lists them all:
///
///     SceneBinder binder(scene);
///     view.CardTitle = binder.bind<TextNode>("MainOpenCard/CardTitle");
///     view.BackCard = binder.bind<ImageNode>("BackCard");
///     if (!binder.ok()) { log.error(binder.report()); return false; }
class SceneBinder {
public:
    /// Binds paths from the scene's root; messages name the scene's file.
    explicit SceneBinder(const Scene& scene) : base_(scene.root()), source_(scene.source()) {}
    /// Binds paths below base (an instance, say); messages name source.
    SceneBinder(const Node& base, std::string source) : base_(base), source_(std::move(source)) {}

    /// The node of kind T that the path names (see Node::find), or null after recording an error
    /// naming the path and, for a node of another kind, the kind found and the kind wanted.
    template <typename T>
    T* bind(std::string_view path) {
        std::string error;
        T* node = base_.findAs<T>(path, &error);
        if (!node) {
            errors_.push_back("cannot bind " + std::string(kindName(T::kKind)) + " \"" + std::string(path) +
                              "\": " + error);
        }
        return node;
    }

    /// True while every binding so far succeeded.
    bool ok() const { return errors_.empty(); }
    /// One line per failed binding, in binding order.
    const std::vector<std::string>& errors() const { return errors_; }
    /// A start-up message listing every failed binding under a line naming the file; empty when
    /// every binding succeeded.
    std::string report() const;

private:
    const Node& base_;
    std::string source_;
    std::vector<std::string> errors_;
};

}  // namespace deepdeck::platform
