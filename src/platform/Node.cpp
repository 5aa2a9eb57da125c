#include "platform/Node.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/Animator.h"
#include "platform/Scene.h"

namespace deepdeck::platform {

namespace {

// Read in both directions, by kindName() and parseKind(), so a new kind needs its entry here.
constexpr std::array<std::pair<NodeKind, std::string_view>, 6> kKindNames{{
    {NodeKind::panel, "panel"},
    {NodeKind::text, "text"},
    {NodeKind::image, "image"},
    {NodeKind::button, "button"},
    {NodeKind::slider, "slider"},
    {NodeKind::grid, "grid"},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The casts matter because std::tolower is undefined for negative values, which a plain char
    // can hold.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Splits "A/B/C" into its names; nullopt for an empty path or an empty name ("A//B", "/A", "A/").
std::optional<std::vector<std::string_view>> splitPath(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        std::string_view name =
            path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
        // After a trailing slash, start equals path.size(); substr() then gives an empty name
        // rather than throwing, and the path is refused here.
        if (name.empty()) {
            return std::nullopt;
        }
        names.push_back(name);
        if (slash == std::string_view::npos) {
            return names;
        }
        start = slash + 1;
    }
}

// The number a name spells the way std::to_string writes it ("0", "17", not "017"), or nullopt.
std::optional<std::size_t> nameNumber(std::string_view name) {
    // Eighteen digits at most stay below 2^64, so the sum below cannot overflow a 64-bit size_t.
    if (name.empty() || name.size() > 18 || (name.size() > 1 && name.front() == '0')) {
        return std::nullopt;
    }
    std::size_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

std::string joinPaths(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& p : paths) {
        if (!out.empty()) {
            out += ", ";
        }
        out += p;
    }
    return out;
}

// Walks a subtree depth first and sorts the nodes whose name fits the path's last name into full
// matches, suffix matches and near misses. The search base itself is not on the stack, so a stack
// as long as names means a full path. The views in names must outlive the walk.
struct Lookup {
    const std::vector<std::string_view>& names;
    std::vector<const std::string*> stack;  // names from the search base down to the current node
    std::vector<Node*> exact;
    std::vector<Node*> suffix;
    std::vector<Node*> sameLastName;

    void visit(Node* node) {
        stack.push_back(&node->name());
        // Case is ignored only for this list, which feeds the error text; real matches compare
        // exactly.
        if (equalsIgnoringCase(node->name(), names.back())) {
            sameLastName.push_back(node);
        }
        if (node->name() == names.back() && stack.size() >= names.size()) {
            bool match = true;
            // Compares the end of the stack with the names, except the last, which is already
            // known to match. For "B/C" at a node A/B/C the offset is 3 - 2 = 1, so stack[1], "B",
            // is compared with names[0], and the node counts as a suffix match.
            for (std::size_t i = 0; match && i + 1 < names.size(); ++i) {
                match = *stack[stack.size() - names.size() + i] == names[i];
            }
            if (match) {
                (stack.size() == names.size() ? exact : suffix).push_back(node);
            }
        }
        for (Node* child : node->children()) {
            visit(child);
        }
        stack.pop_back();
    }
};

// Edits (insert, delete, replace, ignoring case) that turn a into b, or `limit` + 1 once it is
// certain to be more than `limit`.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) {
        return limit + 1;
    }
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        std::size_t best = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
            best = std::min(best, row[j]);
        }
        if (best > limit) {
            return limit + 1;
        }
    }
    return row.back();
}

// The names, among the nodes whose path ends as `names` does but for its last name, nearest to
// that last name: a slip of a letter or two. Looked for only once a lookup has failed.
struct NearNames {
    const std::vector<std::string_view>& names;
    std::size_t limit;
    std::vector<const std::string*> stack;
    std::vector<std::string> nearest;
    std::size_t distance = 0;

    void visit(const Node* node) {
        stack.push_back(&node->name());
        if (stack.size() >= names.size()) {
            bool match = true;
            for (std::size_t i = 0; match && i + 1 < names.size(); ++i) {
                match = *stack[stack.size() - names.size() + i] == names[i];
            }
            const std::size_t d = match ? editDistance(node->name(), names.back(), limit) : limit + 1;
            if (d <= limit && (nearest.empty() || d < distance)) {
                nearest = {node->name()};
                distance = d;
            } else if (d <= limit && d == distance &&
                       std::find(nearest.begin(), nearest.end(), node->name()) == nearest.end()) {
                nearest.push_back(node->name());
            }
        }
        for (const Node* child : node->children()) {
            visit(child);
        }
        stack.pop_back();
    }
};

// A name in quotes. Built by appending: GCC 12's optimiser warns (-Wrestrict, falsely) about
// "\"" + std::string(...), a literal before a temporary string.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

}  // namespace

std::string_view kindName(NodeKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) {
            return name;
        }
    }
    return "panel";
}

std::optional<NodeKind> parseKind(std::string_view name) {
    for (const auto& [kind, n] : kKindNames) {
        if (n == name) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string wrongKindMessage(std::string_view path, NodeKind found, NodeKind wanted) {
    auto withArticle = [](NodeKind kind) {
        return std::string(kind == NodeKind::image ? "an " : "a ") + std::string(kindName(kind));
    };
    return quoted(path) + " is " + withArticle(found) + ", wanted " + withArticle(wanted);
}

// Members left out of this list start from their defaults, so the copy has a fresh id, no parent,
// no children and no listeners. A new field that copies should carry must be added here. The
// animator is built anew because it has to refer to the new node.
Node::Node(const Node& other)
    : name_(other.name_),
      kind_(other.kind_),
      shown_(other.shown_),
      template_(other.template_),
      position_(other.position_),
      size_(other.size_),
      rotation_(other.rotation_),
      alpha_(other.alpha_),
      style_(other.style_),
      animator_(other.animator_ ? std::make_unique<Animator>(*other.animator_, *this) : nullptr) {}

Node::~Node() = default;

std::uint64_t Node::nextId() {
    // Atomic, so nodes made on different threads still get different ids; the first one is 1.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void Node::setName(std::string name) {
    name_ = std::move(name);
    if (parent_) {
        parent_->noteChildName(name_);
    }
}

// Raises the bound just past a numeric name: "7" makes it at least 8. It never lowers it, so after
// a rename the bound may be higher than needed, which costs only extra lookups in indexName().
void Node::noteChildName(const std::string& name) {
    if (const std::optional<std::size_t> number = nameNumber(name)) {
        numberedNameBound_ = std::max(numberedNameBound_, *number + 1);
    }
}

// Counts afresh after a removal, since the maximum cannot be lowered without looking at the
// remaining names.
void Node::recountChildren() {
    templateChildren_ = 0;
    numberedNameBound_ = 0;
    for (const auto& c : children_) {
        templateChildren_ += c->template_ ? 1 : 0;
        noteChildName(c->name_);
    }
}

Node* Node::child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<Node*> Node::children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) {
        out.push_back(c.get());
    }
    return out;
}

Node* Node::findChild(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

Node* Node::addChild(std::unique_ptr<Node> child) {
    if (!child) {
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    // Only the top of a tree holds the scene pointer; scene() finds it from there.
    raw->scene_ = nullptr;
    // Subtrees it destroyed while it stood alone now wait for this tree's collection.
    if (!raw->graveyard_.empty()) {
        // parent_ is already set, so top() reaches the top of the tree being joined.
        Node* t = top();
        for (auto& dead : raw->graveyard_) {
            t->graveyard_.push_back(std::move(dead));
        }
        raw->graveyard_.clear();
    }
    children_.push_back(std::move(child));
    // Both counters are updated before the layout hook, so an override that asks laidOutCount()
    // sees the new child included.
    templateChildren_ += raw->template_ ? 1 : 0;
    noteChildName(raw->name_);
    layoutAddedChild(*raw);
    raw->markChanged();
    return raw;
}

std::string Node::path() const {
    std::vector<const std::string*> names;
    // Stops at the node without a parent, which leaves the root's own name out; the names come
    // leaf first and are reversed below.
    for (const Node* n = this; n->parent_; n = n->parent_) {
        names.push_back(&n->name_);
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) {
            out += '/';
        }
        out += **it;
    }
    return out;
}

Node* Node::find(std::string_view path, std::string* error) const {
    const Scene* owner = parent_ ? nullptr : scene_;
    const std::string where =
        owner ? "in " + owner->source() : "under \"" + (parent_ ? this->path() : name_) + "\"";
    auto names = splitPath(path);
    if (!names) {
        if (error) {
            *error = quoted(path) + " is not a node path " + where +
                     ": give node names joined by single \"/\"";
        }
        return nullptr;
    }
    Lookup lookup{*names, {}, {}, {}, {}};
    for (Node* c : children()) {
        lookup.visit(c);
    }
    if (lookup.exact.size() == 1) {
        return lookup.exact.front();
    }
    if (lookup.exact.empty() && lookup.suffix.size() == 1) {
        return lookup.suffix.front();
    }
    if (!error) {
        return nullptr;
    }
    // Candidate paths are given from the search base, the way the caller wrote the path.
    auto relative = [this](const std::vector<Node*>& nodes) {
        std::vector<std::string> out;
        for (const Node* n : nodes) {
            std::string rel;
            for (const Node* m = n; m && m != this; m = m->parent_) {
                rel = rel.empty() ? m->name_ : m->name_ + "/" + rel;
            }
            out.push_back(rel);
        }
        return out;
    };
    const std::string quotedPath = quoted(path);
    if (lookup.exact.empty() && lookup.suffix.empty()) {
        const std::string last(names->back());
        *error = "no node " + quotedPath + " " + where;
        if (lookup.sameLastName.empty()) {
            *error += ", and no node there is named \"" + last + "\"";
            // Two slips at most, and fewer than half the name's letters: "BackCrd" for "BackCard".
            NearNames near{*names, std::min<std::size_t>(2, (last.size() - 1) / 2), {}, {}};
            for (const Node* c : children()) {
                near.visit(c);
            }
            std::vector<std::string> guesses;
            for (std::size_t i = 0; i < near.nearest.size() && i < 3; ++i) {
                std::string guess(path.substr(0, path.size() - last.size()));
                guesses.push_back(guess + near.nearest[i]);
            }
            if (!guesses.empty()) {
                *error += "; did you mean " + joinPaths(guesses) + (near.nearest.size() > 3 ? ", ..." : "") + "?";
            }
        } else {
            *error += "; nodes named \"" + last + "\": " + joinPaths(relative(lookup.sameLastName));
        }
        return nullptr;
    }
    // Reached only with several candidates: two exact ones (duplicate sibling names) or, with no
    // exact one, several suffix matches.
    const auto& candidates = lookup.exact.size() > 1 ? lookup.exact : lookup.suffix;
    *error = quotedPath + " is ambiguous " + where + ": it names " + joinPaths(relative(candidates)) +
             "; give more of the path";
    return nullptr;
}

Node* Node::top() {
    Node* n = this;
    while (n->parent_) {
        n = n->parent_;
    }
    return n;
}

const Node* Node::top() const {
    const Node* n = this;
    while (n->parent_) {
        n = n->parent_;
    }
    return n;
}

void Node::destroy() {
    if (destroyed_ || !parent_) {
        return;
    }
    // Must come before detaching: the walk to the scene needs parent_, and so does top() below.
    markChanged();
    Node* parent = parent_;
    Node* t = top();
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    // Ownership is taken out before the erase, which would otherwise delete this node while its
    // own method runs.
    std::unique_ptr<Node> self = std::move(*it);
    parent->children_.erase(it);
    parent->recountChildren();
    destroyed_ = true;
    parent_ = nullptr;
    t->graveyard_.push_back(std::move(self));
    // Runs last, when the child list and counters no longer include the node.
    parent->layoutChildren();
}

void Node::destroyChildren(std::size_t keep) {
    if (keep >= children_.size()) {
        return;
    }
    // One report for the container covers all the removed children.
    markChanged();
    Node* t = top();
    // With keep = 2 and five children, those at 2, 3 and 4 move to the graveyard; the erase then
    // drops only the emptied pointers.
    for (std::size_t i = keep; i < children_.size(); ++i) {
        children_[i]->destroyed_ = true;
        children_[i]->parent_ = nullptr;
        t->graveyard_.push_back(std::move(children_[i]));
    }
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(keep), children_.end());
    recountChildren();
    layoutChildren();
}

std::size_t Node::collectGarbage() {
    // Move the list out first: a freed subtree's destructor must not find it half-cleared.
    std::vector<std::unique_ptr<Node>> dead = std::move(graveyard_);
    graveyard_.clear();
    // The count is of detached subtrees, not of nodes within them; they are freed as dead goes out
    // of scope.
    return dead.size();
}

bool Node::visible() const {
    for (const Node* n = this; n; n = n->parent_) {
        // Alpha plays no part here, unlike in markChangedFrom(): a fully faded node still counts
        // as visible.
        if (!n->shown_ || n->template_ || n->destroyed_) {
            return false;
        }
    }
    return true;
}

void Node::setTemplate(bool isTemplate) {
    if (template_ == isTemplate) {
        return;
    }
    // Turning a hidden node into a template, or back, alters nothing on screen. For a shown one
    // only the ancestors are tested, because the node's own template flag would stop the walk.
    if (shown_) {
        markChangedAbove();
    }
    template_ = isTemplate;
    if (parent_) {
        if (isTemplate) {
            ++parent_->templateChildren_;
        } else {
            --parent_->templateChildren_;
        }
        parent_->layoutChildren();
    }
}

std::string Node::indexName() const {
    // Starts at the number of laid-out children. With a template "Row" and children "0" and "2",
    // index is 2 and the bound 3; "2" is taken, so the name becomes "3".
    std::size_t index = laidOutCount();
    // No child is named by a number at or past the bound: only below it can the index be taken.
    while (index < numberedNameBound_ && findChild(std::to_string(index))) {
        ++index;
    }
    return std::to_string(index);
}

Node* Node::instantiate(Node& parent) const {
    std::unique_ptr<Node> copy = cloneTree();
    // Flag and name are set before addChild(), so that the copy is counted as a laid-out child and
    // is not itself counted when its index is chosen.
    copy->template_ = false;
    copy->madeFrom_ = name_;
    copy->name_ = parent.indexName();
    return parent.addChild(std::move(copy));
}

// The virtual cloneSelf() keeps each node's class, and addChild() rebuilds the counters on the
// copy. Templates below the top stay templates.
std::unique_ptr<Node> Node::cloneTree() const {
    std::unique_ptr<Node> copy = cloneSelf();
    for (const auto& c : children_) {
        copy->addChild(c->cloneTree());
    }
    return copy;
}

std::unique_ptr<Node> Node::cloneSelf() const {
    // Uses new because the copy constructor is protected, out of std::make_unique's reach. A
    // derived class has to override this, or its copies would be plain nodes.
    return std::unique_ptr<Node>(new Node(*this));
}

void Node::layoutAddedChild(Node&) {
    layoutChildren();
}

std::vector<Node*> Node::laidOutChildren() const {
    std::vector<Node*> out;
    for (const auto& c : children_) {
        if (!c->template_) {
            out.push_back(c.get());
        }
    }
    return out;
}

void Node::setSize(Vec2 size) {
    if (size == size_) {
        return;
    }
    size_ = size;
    markChanged();
    // After size_ is stored, since a layout may depend on it.
    layoutChildren();
}

void Node::setShown(bool shown) {
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    // Tests only the ancestors: once shown_ is false, a walk starting at this node would stop at
    // once and the hiding would go unreported.
    markChangedAbove();
}

void Node::setPosition(Vec3 position) {
    if (position == position_) {
        return;
    }
    position_ = position;
    markChanged();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) {
        return;
    }
    rotation_ = degrees;
    markChanged();
}

void Node::setStyle(NodeStyle style) {
    if (style == style_) {
        return;
    }
    style_ = style;
    markChanged();
}

void Node::setAlpha(float alpha) {
    // Clamped before the comparison, so setting 1.5 on an opaque node counts as no change.
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == alpha_) {
        return;
    }
    alpha_ = alpha;
    markChangedAbove();
}

void Node::setScaleX(float scale) {
    if (scale == scaleX_) {
        return;
    }
    scaleX_ = scale;
    markChanged();
}

void Node::setCover(const Node* cover) {
    // Compares addresses only; a change inside the same cover is not noticed here.
    if (cover == cover_) {
        return;
    }
    cover_ = cover;
    markChanged();
}

void Node::markChangedFrom(const Node* from) const {
    // Any hidden, template or fully transparent node on the way means that the picture cannot have
    // changed. The node reported is always this one, even when the walk starts at its parent.
    for (const Node* n = from; n; n = n->parent_) {
        if (!n->shown_ || n->template_ || n->alpha_ <= 0) {
            return;
        }
    }
    if (Scene* s = scene()) {
        s->markChanged(*this);
    }
}

float Node::screenRotation() const {
    float sum = 0;
    for (const Node* n = this; n; n = n->parent_) {
        sum += n->rotation_;
    }
    return sum;
}

Vec2 Node::screenPosition() const {
    Vec2 sum{0, 0};
    // The loop ends with n at the root, whose own position is added to its origin. With the
    // default origin (360, 640) and a root at zero, a child at (100, -40) holding a node at (10,
    // 5) puts that node at (470, 605). Rotation and scale are not applied.
    const Node* n = this;
    for (; n->parent_; n = n->parent_) {
        sum = sum + Vec2{n->position_.x, n->position_.y};
    }
    return n->origin_ + Vec2{n->position_.x, n->position_.y} + sum;
}

void Node::setScreenPosition(Vec2 screen) {
    // Inverse of screenPosition(): under a parent at (360, 640), a target of (400, 600) gives the
    // local position (40, -40). z is kept.
    const Vec2 base = parent_ ? parent_->screenPosition() : origin_;
    setPosition({screen.x - base.x, screen.y - base.y, position_.z});
}

Animator& Node::addAnimator() {
    if (!animator_) {
        animator_ = std::make_unique<Animator>(*this);
    }
    return *animator_;
}

nlohmann::json Node::toJson() const {
    const Vec2 screen = screenPosition();
    nlohmann::json out = {
        {"kind", kindName(kind_)},        {"shown", shown_},
        {"visible", visible()},           {"pos", {position_.x, position_.y, position_.z}},
        {"screen", {screen.x, screen.y}}, {"rot", rotation_},
        {"children", children_.size()},
    };
    if (template_) {
        out["template"] = true;
    }
    if (alpha_ != 1) {
        out["alpha"] = alpha_;
    }
    if (animator_) {
        out["animator"] = animator_->toJson();
    }
    // Called last, so a derived kind can add to the common fields or replace them.
    writeJson(out);
    return out;
}

void Node::writeJson(nlohmann::json&) const {}

bool Node::contains(Vec2 screen) const {
    const Vec2 c = screenPosition();
    // The position is the centre, so half the size reaches each way, edges included: a 100 x 100
    // node at (360, 640) covers x from 310 to 410 and y from 590 to 690.
    return screen.x >= c.x - size_.x / 2 && screen.x <= c.x + size_.x / 2 && screen.y >= c.y - size_.y / 2 &&
           screen.y <= c.y + size_.y / 2;
}

Scene* Node::scene() const {
    // Null for a detached subtree, whose top holds no scene; changes made to it are then reported
    // to nobody.
    return top()->scene_;
}

}  // namespace deepdeck::platform
