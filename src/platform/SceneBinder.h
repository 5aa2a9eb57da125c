#pragma once

#include <map>
#include <set>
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

/// Node paths kept in a data file rather than in code: for each owner (a binding table's name), its
/// fields' names and the paths of their nodes.
using NodePaths = std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

/// A binding table whose paths are data: each row gives a field and its name (in NodeField's path),
/// and the binder finds the node path under owner in the NodePaths it was given (usePaths).
template <typename Owner>
struct NamedNodeFields {
    std::string_view owner;
    std::span<const NodeField<Owner>> rows;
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
            bindRow(owner, row, row.path_);
        }
    }

    /// Where NamedNodeFields find their paths; source names the file in messages. The paths must
    /// outlive the binder.
    void usePaths(const NodePaths& paths, std::string source) {
        paths_ = &paths;
        pathsSource_ = std::move(source);
    }
    /// As bindAll() above, each path found under the table's owner and the row's name. A name the
    /// paths lack is recorded as a failed binding, naming the file and what to add to it.
    template <typename Owner>
    void bindAll(Owner& owner, const NamedNodeFields<std::type_identity_t<Owner>>& table) {
        for (const NodeField<Owner>& row : table.rows) {
            if (const std::string* path = pathOf(table.owner, row.path_)) {
                bindRow(owner, row, *path);
            } else {
                std::visit([&](auto field) { owner.*field = nullptr; }, row.field_);
            }
        }
    }
    /// The paths given that no table asked for, as "owner.name": a misspelt name, most likely.
    std::vector<std::string> unusedPaths() const;

    /// Records a failure the caller found (a list of nodes of the wrong length, say), reported
    /// with the failed bindings.
    void fail(std::string error) { errors_.push_back(std::move(error)); }

    /// True while every binding so far succeeded.
    bool ok() const { return errors_.empty(); }
    /// One line per failed binding, in binding order.
    const std::vector<std::string>& errors() const { return errors_; }
    /// A start-up message listing every failed binding under a line naming the file; empty when
    /// every binding succeeded.
    std::string report() const;

private:
    template <typename Owner>
    void bindRow(Owner& owner, const NodeField<Owner>& row, std::string_view path) {
        std::visit(
            [&](auto field) {
                using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(owner.*field)>>;
                owner.*field = bind<Kind>(path);
            },
            row.field_);
    }
    // The path of owner's field name in the paths given, or null after recording why not.
    const std::string* pathOf(std::string_view owner, std::string_view name);

    const Node& base_;
    std::string source_;
    std::vector<std::string> errors_;
    const NodePaths* paths_ = nullptr;
    std::string pathsSource_;
    std::set<std::string, std::less<>> used_;
};

}  // namespace deepdeck::platform
