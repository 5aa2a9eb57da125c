#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Animator.h"
#include "platform/Event.h"
#include "platform/Math.h"

namespace deepdeck::platform {

class Scene;

/// What a node is, as scene files and dumps name it.
enum class NodeKind { panel, text, image, button, slider, grid };

/// The kind's name in files and dumps: "panel", "text", "image", "button", "slider", "grid".
std::string_view kindName(NodeKind kind);
/// The kind a file names, or nullopt for a name that is none of them.
std::optional<NodeKind> parseKind(std::string_view name);

/// How the renderer draws a node's own rectangle, under its content and children. The default draws
/// nothing: most panels only group their children.
struct NodeStyle {
    std::optional<Color> fill;    ///< background colour
    std::optional<Color> border;  ///< frame colour
    float borderWidth = 3;        ///< frame width, reference units
    float radius = 0;             ///< corner radius, reference units
    bool shadow = false;          ///< a soft drop shadow below and to the right, as under a card
    bool clip = false;            ///< children are drawn only inside the node's rectangle

    friend bool operator==(const NodeStyle&, const NodeStyle&) = default;
};

/// Shows or hides a node that may be unbound (null): controllers built without a scene in tests.
inline void setShown(Node* node, bool shown);
/// Whether a possibly unbound node is shown; an unbound one is not.
inline bool isShown(const Node* node);

/// The layout's reference size: 720 x 1280 units, portrait, y up, origin at the bottom-left.
inline constexpr Vec2 kReferenceLayout{720, 1280};

/// What a node follows when the screen is taller than the layout (Scene::setStretch()): nothing
/// (it stays where the layout puts it, with the cards), the screen's top or bottom edge (it moves
/// up or down with it), or both (it grows to the screen's full height about its own centre).
enum class Anchor { none, top, bottom, fill };

/// One node of the scene tree: a named panel with children in drawing order (later ones on top).
/// Every other kind derives from it. A plain Node is a "panel".
///
/// Geometry: a node's position is its centre, local to its parent; its screen position is its
/// parent's screen position plus the local x and y, and the root of a tree sits at the screen centre.
/// Rotation is drawn only; it never moves children.
///
/// Lifetime: the parent owns its children. destroy() detaches at once but frees only at the next
/// Scene::collectGarbage(), so pointers taken earlier in the frame stay valid until then.
class Node {
public:
    /// The kind this class stands for in typed lookups; a plain Node accepts every kind.
    static constexpr NodeKind kKind = NodeKind::panel;

    /// A panel with this name, shown, 100 x 100, at its parent's centre.
    explicit Node(std::string name) : Node(std::move(name), NodeKind::panel) {}
    /// Frees the children and whatever this tree still holds for collection.
    virtual ~Node();
    Node& operator=(const Node&) = delete;

    /// What the node is.
    NodeKind kind() const { return kind_; }
    /// A number no other node of the process has, copies included: what keeps a record of a node
    /// (where a renderer drew it) apart from a later node made at the same address.
    std::uint64_t id() const { return id_; }
    /// The name paths use.
    const std::string& name() const { return name_; }
    /// Renames the node. Sibling names should stay unique, or paths through them become ambiguous.
    void setName(std::string name);

    /// The parent, or null for the root of a tree and for a destroyed node.
    Node* parent() const { return parent_; }
    /// The live children; destroyed ones no longer count.
    std::size_t childCount() const { return children_.size(); }
    /// The child at index (0 = drawn first); null past the end.
    Node* child(std::size_t index) const;
    /// A snapshot of the children, safe to walk while handlers add or destroy children.
    std::vector<Node*> children() const;
    /// The direct child with this name, or null.
    Node* findChild(std::string_view name) const;
    /// Adopts a node as the last child and returns it; a grid lays it out at once. Null is ignored.
    Node* addChild(std::unique_ptr<Node> child);
    /// Makes a node of type T from the arguments and adopts it.
    template <typename T, typename... Args>
    T* add(Args&&... args) {
        return static_cast<T*>(addChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    /// The names from the root of the tree down to this node, joined with "/", without the root's own
    /// name ("MainPagePanel/MainOpenCard/CardTitle"); the empty text for the root itself.
    std::string path() const;
    /// The node a path names below this one. A path is the names from here down joined with "/", or
    /// any suffix of it that names one node only ("CardTitle" for "MainOpenCard/CardTitle"); a full
    /// path always names its own node, even when it is also the suffix of a deeper one. Returns null
    /// and, when error is given, one line listing the candidates when the path names no node or more
    /// than one.
    Node* find(std::string_view path, std::string* error = nullptr) const;
    /// As find(), and null with an error naming both kinds when the node is not a T.
    template <typename T>
    T* findAs(std::string_view path, std::string* error = nullptr) const;

    /// Detaches the node and its subtree from its parent now: it is no longer a child, no longer
    /// found by paths, drawn or laid out. Its memory lives until the scene collects garbage at the
    /// end of the frame. Destroying the root of a tree, or a node twice, does nothing.
    void destroy();
    /// Destroys every child after the first keep ones, as destroy() does.
    void destroyChildren(std::size_t keep = 0);
    /// True once destroy() has detached this node (directly, not through an ancestor).
    bool destroyed() const { return destroyed_; }

    /// The node's own shown flag: what handlers test.
    bool shown() const { return shown_; }
    /// Shows or hides the node and, with it, its subtree.
    void setShown(bool shown);
    /// Shown in the hierarchy: this node and every ancestor shown, none of them a template and the
    /// node not destroyed. What is drawn.
    bool visible() const;

    /// A template is a prototype subtree: never drawn, never laid out, found by paths, and copied
    /// into a container with instantiate().
    bool isTemplate() const { return template_; }
    /// Makes the node a template or an ordinary node; a grid parent lays out again.
    void setTemplate(bool isTemplate);
    /// Adds a deep copy of this subtree as the last child of parent and returns it. The copy has the
    /// same names below its top, is not a template, and is named by its index among the parent's
    /// laid-out children ("0", "1", ...; the next free number if a sibling already has that name),
    /// so paths through instances stay unique. Data is copied, listeners are not: wire each copy.
    Node* instantiate(Node& parent) const;
    /// The name of the template instantiate() made this node from; empty for a node of the scene
    /// file. Rows made from two templates (a log's two sides) tell which one they came from.
    const std::string& madeFrom() const { return madeFrom_; }

    /// Local position of the centre, relative to the parent (z orders nothing yet; kept for dumps).
    Vec3 position() const { return position_; }
    /// Moves the node relative to its parent.
    void setPosition(Vec3 position);
    /// Width (x) and height (y) in reference units. A grid lays its children out again.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    /// Local rotation in degrees, counter-clockwise positive.
    float rotation() const { return rotation_; }
    /// Turns the node as drawn.
    void setRotation(float degrees);
    /// The rotation the renderer draws: the sum of this node's and its ancestors' rotations.
    float screenRotation() const;
    /// The centre in screen reference units.
    Vec2 screenPosition() const;
    /// Moves the node (its local x and y) so that its centre lands on this screen position.
    void setScreenPosition(Vec2 screen);

    /// The edge the node follows on a screen taller than the layout.
    Anchor anchor() const { return anchor_; }
    void setAnchor(Anchor anchor) { anchor_ = anchor; }

    /// How the node's own rectangle is drawn.
    const NodeStyle& style() const { return style_; }
    void setStyle(NodeStyle style);

    /// Opacity of the node and its subtree as drawn, 0 (nothing drawn) to 1. Drawn only: handlers
    /// and dumps still see the node as shown.
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    /// The opacity the node is drawn with: its alpha, and what its kind adds (a greyed-out button).
    virtual float drawnAlpha() const { return alpha_; }
    /// Horizontal scale of the node and its subtree as drawn, about its centre (a card turning
    /// over narrows to its edge). Like rotation, it moves nothing.
    float scaleX() const { return scaleX_; }
    void setScaleX(float scale);
    /// A tree drawn centred on this node in its place, children and all (a card's back while it
    /// turns), or null to draw the node itself. Not owned: the scene's animations hold it.
    const Node* cover() const { return cover_; }
    void setCover(const Node* cover);

    /// The node's animator, or null when it has none.
    Animator* animator() const { return animator_.get(); }
    /// Gives the node an animator (enabled) if it has none, and returns it.
    Animator& addAnimator();

    /// Pointer hooks of a card or any node the player drags or taps, each given the pointer's screen
    /// position. The input layer raises them on the visible node it hit; raising them here always
    /// calls the listeners.
    void onDragBegin(std::function<void(Vec2)> listener) { dragBegin_.add(std::move(listener)); }
    /// A drag step.
    void onDrag(std::function<void(Vec2)> listener) { drag_.add(std::move(listener)); }
    /// The pointer let go after a drag.
    void onDragEnd(std::function<void(Vec2)> listener) { dragEnd_.add(std::move(listener)); }
    /// A tap without a drag (a face-down card is tapped, not pressed).
    void onTap(std::function<void(Vec2)> listener) { tap_.add(std::move(listener)); }
    /// Raise the hooks above, in the same order.
    void beginDrag(Vec2 screen) const { dragBegin_.raise(screen); }
    void dragTo(Vec2 screen) const { drag_.raise(screen); }
    void endDrag(Vec2 screen) const { dragEnd_.raise(screen); }
    void tap(Vec2 screen) const { tap_.raise(screen); }
    /// Whether anyone listens for drags or taps on this node (what the input layer hit-tests for).
    bool draggable() const { return !dragBegin_.empty() || !drag_.empty() || !dragEnd_.empty(); }
    bool tappable() const { return !tap_.empty(); }
    /// Whether the point (screen units) lies inside the node's rectangle, its rotation ignored.
    bool contains(Vec2 screen) const;

    /// The node's state for dumps: {"kind", "shown", "visible", "pos": [x,y,z], "screen": [x,y],
    /// "rot", "children": count} and the fields of its kind ("text", "color": [r,g,b,a], "sprite",
    /// "interactable", "value"); "template": true, "alpha" and "animator" only when they apply.
    nlohmann::json toJson() const;

    /// The scene that owns this node's tree, or null for a free-standing or destroyed subtree.
    Scene* scene() const;

protected:
    Node(std::string name, NodeKind kind) : name_(std::move(name)), kind_(kind) {}

    /// Tells the owning scene that the picture may have changed, when this node is drawn (it and its
    /// ancestors shown, not a template, not faded out). Every setter of something drawn calls it
    /// once its value really changed, so the picture's revision moves only when the picture does,
    /// and the scene lists the node among its changes (what a renderer redraws).
    void markChanged() const { markChangedFrom(this); }
    /// As markChanged(), for a change that can show even while this node's own flag hides it (its
    /// shown flag, its alpha): only the ancestors must be drawn.
    void markChangedAbove() const { markChangedFrom(parent_); }
    /// Copies the node's own data (not its children, parent or listeners), for cloneSelf().
    Node(const Node& other);

    /// A copy of this node alone, of the same class; instantiate() adds the children.
    virtual std::unique_ptr<Node> cloneSelf() const;
    /// Adds the fields of the node's kind to a dump.
    virtual void writeJson(nlohmann::json& out) const;
    /// Sets the children's positions after a child was removed or made a template, or the node was
    /// resized. Panels leave their children where they are.
    virtual void layoutChildren() {}
    /// Places the child addChild() has just adopted as the last one. The default lays every child
    /// out again; a layout that can place the newcomer without moving the others overrides it, so
    /// that filling a container with n rows costs n placements rather than n squared.
    virtual void layoutAddedChild(Node& child);

    /// Children that take part in layout: live and not templates, in order.
    std::vector<Node*> laidOutChildren() const;
    /// How many they are, without walking them.
    std::size_t laidOutCount() const { return children_.size() - templateChildren_; }

private:
    friend class Scene;

    std::unique_ptr<Node> cloneTree() const;
    // Bumps the scene's revision and lists this node as changed if every node from `from` up is
    // drawn; a null `from` (a root's parent) counts as drawn.
    void markChangedFrom(const Node* from) const;
    Node* top();
    const Node* top() const;
    std::string indexName() const;
    void noteChildName(const std::string& name);
    void recountChildren();
    /// Frees what destroy() detached under this tree; returns how many subtrees it freed.
    std::size_t collectGarbage();

    static std::uint64_t nextId();

    std::uint64_t id_ = nextId();
    // The scene's listing of changes this node was last put on, so that it is listed once however
    // often it changes between two draws.
    mutable std::uint64_t listedIn_ = 0;
    std::string name_;
    std::string madeFrom_;
    NodeKind kind_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    // Kept with children_ so that naming and placing a new child needs no walk over the others:
    // how many children are templates, and a bound above every child name that is a number.
    std::size_t templateChildren_ = 0;
    std::size_t numberedNameBound_ = 0;
    bool shown_ = true;
    bool template_ = false;
    bool destroyed_ = false;
    Vec3 position_;
    Vec2 size_{100, 100};
    float rotation_ = 0;
    float alpha_ = 1;
    float scaleX_ = 1;
    Anchor anchor_ = Anchor::none;
    const Node* cover_ = nullptr;
    NodeStyle style_;
    std::unique_ptr<Animator> animator_;
    Event<Vec2> dragBegin_;
    Event<Vec2> drag_;
    Event<Vec2> dragEnd_;
    Event<Vec2> tap_;

    // Kept by the top node of a tree only: the destroyed subtrees waiting for collectGarbage(), the
    // screen position of the tree's origin, and the scene that owns the tree.
    std::vector<std::unique_ptr<Node>> graveyard_;
    Vec2 origin_{kReferenceLayout.x / 2, kReferenceLayout.y / 2};
    Scene* scene_ = nullptr;
};

/// One line naming the path and both kinds, for a node found by path that is not the kind wanted.
std::string wrongKindMessage(std::string_view path, NodeKind found, NodeKind wanted);

template <typename T>
T* Node::findAs(std::string_view path, std::string* error) const {
    Node* node = find(path, error);
    if (!node) {
        return nullptr;
    }
    if (auto* typed = dynamic_cast<T*>(node)) {
        return typed;
    }
    if (error) {
        *error = wrongKindMessage(node->path(), node->kind(), T::kKind);
    }
    return nullptr;
}

inline void setShown(Node* node, bool shown) {
    if (node) {
        node->setShown(shown);
    }
}

inline bool isShown(const Node* node) { return node && node->shown(); }

}  // namespace deepdeck::platform
