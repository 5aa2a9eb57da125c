#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <cstdint>
#include <vector>

#include "platform/Animation.h"
#include "platform/FrameClock.h"
#include "platform/Node.h"

namespace deepdeck::platform {

class SpriteLibrary;

/// The scene: owns the tree the controllers show, hide, fill and instantiate into. The layout comes
/// from a scene file loaded at start; nothing else creates panels.
///
/// The main loop calls collectGarbage() at the end of each frame, after every handler and routine
/// has run: only then is the memory of destroyed nodes freed.
class Scene {
public:
    /// An empty scene: a root panel named "Canvas" at the centre of the reference layout.
    Scene();
    /// Frees the whole tree, collected or not.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Replaces the tree with the one in a scene file, resolving sprites through the library. On
    /// failure returns false, fills error with one line naming the file and the node, and keeps the
    /// tree it had. Pointers into the old tree are dangling after a successful load: bind after it.
    bool load(const std::string& file, const SpriteLibrary& sprites, std::string& error);
    /// As load(), from the text of a scene file; source names it in messages.
    bool loadText(std::string_view text, std::string source, const SpriteLibrary& sprites,
                  std::string& error);
    /// Replaces the tree with a root built in code.
    void setRoot(std::unique_ptr<Node> root);

    /// The root: its own name is not part of paths.
    Node& root() { return *root_; }
    const Node& root() const { return *root_; }
    /// The file the tree came from ("scene" for a tree built in code), for messages.
    const std::string& source() const { return source_; }
    /// The layout's size in reference units; the root sits at its centre.
    Vec2 layoutSize() const { return layout_; }

    /// The most a screen may add above and below the layout, each: up to a 9:20 screen at the
    /// layout's 720 units across (a taller one shows the rest as a letterbox).
    static constexpr float kMaxStretch = 160;
    /// What the screen shows beyond the layout above it and below it, each, in reference units:
    /// on a screen taller than the layout, the layout's width fills the screen's and the rest of
    /// the height is split between top and bottom. The layout keeps its place (its bottom-left
    /// corner is still 0, 0, so everything the cards do keeps its screen positions); the nodes
    /// anchored to the top or the bottom move out with the screen's edges, those anchored to both
    /// grow, and so does the root. 0 on a screen of the layout's shape or wider.
    float stretch() const { return stretch_; }
    /// Shows the layout stretched by this much (0 to kMaxStretch; outside it is clamped): moves the
    /// anchored nodes by the difference from the stretch they have now.
    void setStretch(float stretch);
    /// The stretch that fills a screen of this width and height (any units, square pixels).
    static float stretchFor(Vec2 layout, float width, float height);
    /// The part of the reference space on screen: the layout and the stretch above and below it,
    /// from (0, -stretch()) to (layout.x, layout.y + stretch()).
    Vec2 shownSize() const { return {layout_.x, layout_.y + 2 * stretch_}; }

    /// The node a path from the root names (see Node::find): null and a one-line error listing the
    /// candidates when the path is unknown or ambiguous.
    Node* find(std::string_view path, std::string* error = nullptr) const { return root_->find(path, error); }
    /// As find(), and null with an error naming the kind found and the kind wanted for a node of
    /// another kind.
    template <typename T>
    T* findAs(std::string_view path, std::string* error = nullptr) const {
        return root_->findAs<T>(path, error);
    }

    /// Calls visit on every node below the root, parents before children, in child order, with its
    /// full path. Templates are included; destroyed nodes are not.
    void walk(const std::function<void(const std::string& path, const Node& node)>& visit) const;

    /// Frees the nodes destroyed since the previous call; returns how many subtrees it freed.
    std::size_t collectGarbage();

    /// The player's text size as a factor of every label's own font size (1, the default: as laid
    /// out). The renderer draws each label at its fitted size (see fittedFontSize). A new size
    /// changes the whole picture.
    float textScale() const { return textScale_; }
    void setTextScale(float scale);

    /// The clock animators read when they start playing; none by default (they record time 0).
    void setClock(const FrameClock* clock) { clock_ = clock; }
    /// The clock animators read, or null.
    const FrameClock* clock() const { return clock_; }

    /// The animations the scene file describes (clips by name, bound parameters).
    const AnimationSet& animations() const { return animations_; }
    /// Replaces them (a scene built in code); bound parameters apply to the tree at once.
    void setAnimations(AnimationSet animations);
    /// Moves every clip under way on to the clock's time; the main loop calls it once per frame,
    /// after the routines. Animators whose clip is over leave the node at rest and drop out.
    void animate();
    /// True while a clip is under way: the picture changes from frame to frame without input.
    bool animating() const { return !playing_.empty(); }

    /// The picture's revision: it moves whenever something drawn changes (a node shown, hidden,
    /// moved, turned, faded, retexted, recoloured, added or destroyed while it is drawn), and
    /// only then. A front end that drew revision r need not draw again while it reads r.
    std::uint64_t revision() const { return revision_; }
    /// Moves the revision on and takes the whole picture as changed (a new tree, a new text size).
    void markChanged();
    /// Moves the revision on and lists the node as changed; nodes call it from their setters.
    void markChanged(const Node& node);

    /// What changed in the picture between two takeChanges() calls: the ids of the nodes whose
    /// drawn state changed (each once, destroyed ones included: their place must be drawn again),
    /// or `all` when the whole picture counts as changed: the tree was replaced, the text size
    /// changed, or more nodes changed than are worth listing. A change to a node inside a
    /// subtree that is not drawn is not listed: showing the subtree lists its top.
    struct Changes {
        std::vector<std::uint64_t> nodes;
        bool all = false;
        /// The calls to takeChanges() so far, this one included: a renderer that finds one it did
        /// not make (two consumers of one scene) must take the whole picture as changed.
        std::uint64_t take = 0;
    };
    /// The changes since the previous call, for the one renderer that redraws only what changed.
    Changes takeChanges();

private:
    friend class Animator;

    void adopt(std::unique_ptr<Node> root, Vec2 layout, std::string source);
    void stretchNode(Node& node, float by);
    void applyBindings(Node& node);
    void startPlaying(Animator& animator);
    void stopPlaying(Animator& animator);

    AnimationSet animations_;
    // Before root_: the tree's animators leave this list as the tree goes.
    std::vector<Animator*> playing_;
    std::uint64_t revision_ = 0;
    // The nodes listed as changed since the last take, and the takes so far (a node's listedIn_
    // holds the number of the listing it is on, takes_ + 1).
    std::vector<std::uint64_t> changed_;
    bool changedAll_ = true;
    std::uint64_t takes_ = 0;
    std::unique_ptr<Node> root_;
    std::string source_ = "scene";
    Vec2 layout_ = kReferenceLayout;
    float stretch_ = 0;
    const FrameClock* clock_ = nullptr;
    float textScale_ = 1;
};

}  // namespace deepdeck::platform
