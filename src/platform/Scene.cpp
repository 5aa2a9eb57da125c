#include "platform/Scene.h"

#include "platform/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace deepdeck::platform {

Scene::Scene() {
    adopt(std::make_unique<Node>("Canvas"), kReferenceLayout, "scene");
}

Scene::~Scene() = default;

bool Scene::load(const std::string& file, const SpriteLibrary& sprites, std::string& error) {
    SceneLoader loader(sprites);
    std::optional<LoadedScene> doc = loader.loadFile(file, error);
    if (!doc) {
        return false;
    }
    // adopt() applies the bound parameters, so the new animations must be in place first. Nothing
    // of the old scene is touched until the document has loaded.
    animations_ = std::move(doc->animations);
    adopt(std::move(doc->root), doc->layout, file);
    return true;
}

bool Scene::loadText(std::string_view text, std::string source, const SpriteLibrary& sprites,
                     std::string& error) {
    SceneLoader loader(sprites);
    std::optional<LoadedScene> doc = loader.parse(text, source, error);
    if (!doc) {
        return false;
    }
    animations_ = std::move(doc->animations);
    adopt(std::move(doc->root), doc->layout, std::move(source));
    return true;
}

void Scene::setRoot(std::unique_ptr<Node> root) {
    if (root) {
        adopt(std::move(root), layout_, "scene");
    }
}

void Scene::adopt(std::unique_ptr<Node> root, Vec2 layout, std::string source) {
    // A new tree is laid out for the layout alone: it takes the stretch the scene shows.
    const float stretch = std::exchange(stretch_, 0.0f);
    root_ = std::move(root);
    root_->scene_ = this;
    root_->origin_ = {layout.x / 2, layout.y / 2};
    layout_ = layout;
    source_ = std::move(source);
    applyBindings(*root_);
    markChanged();
    setStretch(stretch);
}

void Scene::setStretch(float stretch) {
    stretch = std::isfinite(stretch) ? std::clamp(stretch, 0.0f, kMaxStretch) : 0.0f;
    const float by = stretch - stretch_;
    if (by == 0) {
        return;
    }
    stretch_ = stretch;
    // The root grows with the screen, whatever the file says: the pointer finds what is on it.
    root_->setSize({root_->size().x, root_->size().y + 2 * by});
    for (Node* child : root_->children()) {
        stretchNode(*child, by);
    }
    markChanged();
}

void Scene::stretchNode(Node& node, float by) {
    switch (node.anchor()) {
        case Anchor::top:
            node.setPosition({node.position().x, node.position().y + by, node.position().z});
            break;
        case Anchor::bottom:
            node.setPosition({node.position().x, node.position().y - by, node.position().z});
            break;
        case Anchor::fill: node.setSize({node.size().x, node.size().y + 2 * by}); break;
        case Anchor::none: break;
    }
    for (Node* child : node.children()) {
        stretchNode(*child, by);
    }
}

float Scene::stretchFor(Vec2 layout, float width, float height) {
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) {
        return 0;
    }
    const float tall = layout.x * height / width;
    return std::clamp((tall - layout.y) / 2, 0.0f, kMaxStretch);
}

void Scene::applyBindings(Node& node) {
    if (Animator* animator = node.animator()) {
        animator->applyBindings();
    }
    for (const auto& child : node.children_) {
        applyBindings(*child);
    }
}

void Scene::setAnimations(AnimationSet animations) {
    animations_ = std::move(animations);
    applyBindings(*root_);
}

// playingIn_ names the scene whose list holds the animator, so it is listed at most once and
// leaves another scene's list before joining this one.
void Scene::startPlaying(Animator& animator) {
    if (animator.playingIn_ == this) {
        return;
    }
    if (animator.playingIn_) {
        animator.playingIn_->stopPlaying(animator);
    }
    playing_.push_back(&animator);
    animator.playingIn_ = this;
}

void Scene::stopPlaying(Animator& animator) {
    std::erase(playing_, &animator);
    animator.playingIn_ = nullptr;
}

void Scene::animate() {
    const Micros now = clock_ ? clock_->now() : 0;
    // Applying a clip only sets drawn properties: nothing starts or stops playing meanwhile.
    std::erase_if(playing_, [now](Animator* animator) {
        if (animator->animate(now)) {
            return false;
        }
        // Cleared as the entry goes, or startPlaying() would take the animator for one still
        // listed and ignore it.
        animator->playingIn_ = nullptr;
        return true;
    });
}

void Scene::setTextScale(float scale) {
    if (scale != textScale_) {
        textScale_ = scale;
        markChanged();
    }
}

void Scene::markChanged() {
    ++revision_;
    changedAll_ = true;
    changed_.clear();
}

void Scene::markChanged(const Node& node) {
    ++revision_;
    // With takes_ at 0 a listed node is stamped 1; after takeChanges() the test looks for 2, so
    // old stamps lapse without a visit to the nodes.
    if (changedAll_ || node.listedIn_ == takes_ + 1) {
        return;
    }
    // Past this many, listing costs more than redrawing everything would save.
    constexpr std::size_t kMostListed = 4096;
    if (changed_.size() >= kMostListed) {
        markChanged();
        return;
    }
    node.listedIn_ = takes_ + 1;
    changed_.push_back(node.id());
}

Scene::Changes Scene::takeChanges() {
    Changes out;
    out.nodes.swap(changed_);
    out.all = changedAll_;
    out.take = ++takes_;
    changedAll_ = false;
    return out;
}

void Scene::walk(const std::function<void(const std::string& path, const Node& node)>& visit) const {
    std::function<void(const Node&, const std::string&)> step = [&](const Node& node,
                                                                    const std::string& prefix) {
        for (const Node* c : node.children()) {
            const std::string path = prefix.empty() ? c->name() : prefix + "/" + c->name();
            visit(path, *c);
            step(*c, path);
        }
    };
    step(*root_, "");
}

std::size_t Scene::collectGarbage() {
    return root_->collectGarbage();
}

}  // namespace deepdeck::platform
