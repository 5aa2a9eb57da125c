#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/ButtonNode.h"
#include "platform/GridNode.h"
#include "platform/ImageNode.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "platform/SliderNode.h"
#include "platform/TextNode.h"

namespace deepdeck::platform {

/// One row of a controller's binding table: a node field of Owner and the path of its node. The
/// field's type is the node kind the binding checks for.
///
///     constexpr NodeField<Header> kHeaderNodes[] = {
///         {&Header::HpBarGrid, "HeaderPanel/HpBarGrid"},
///         {&Header::HpUnitTemplate, "HeaderPanel/HpUnitTemplate"},
///     };
///     binder.bindAll(header, kHeaderNodes);
template <typename Owner>
class NodeField {
public:
    template <typename T>
    constexpr NodeField(T* Owner::*field, std::string_view path) : field_(field), path_(path) {}

    std::string_view path() const { return path_; }

private:
    friend class SceneBinder;
    std::variant<Node * Owner::*, ImageNode * Owner::*, TextNode * Owner::*, GridNode * Owner::*,
                 SliderNode * Owner::*, ButtonNode * Owner::*>
        field_;
    std::string_view path_;
};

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

    /// Binds every field of the table on owner, in table order; a field that fails is left null and
    /// recorded, and the rest are still bound.
    template <typename Owner>
    void bindAll(Owner& owner, std::span<const NodeField<std::type_identity_t<Owner>>> table) {
        for (const NodeField<Owner>& row : table) {
            std::visit(
                [&](auto field) {
                    using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(owner.*field)>>;
                    owner.*field = bind<Kind>(row.path_);
                },
                row.field_);
        }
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
