#include "platform/GridNode.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace deepdeck::platform {

void GridNode::setCellSize(Vec2 size) {
    cellSize_ = size;
    layoutChildren();
}

void GridNode::setSpacing(Vec2 spacing) {
    spacing_ = spacing;
    layoutChildren();
}

void GridNode::setColumns(int columns) {
    columns_ = columns < 1 ? 1 : columns;
    layoutChildren();
}

void GridNode::setFollowEnd(bool follow) {
    followEnd_ = follow;
    layoutChildren();
}

Vec2 GridNode::cellCentre(std::size_t index) const {
    return cellCentre(index, laidOutCount());
}

float GridNode::contentOverflow(std::size_t count) const {
    const auto columns = static_cast<std::size_t>(columns_);
    const auto rows = static_cast<float>((count + columns - 1) / columns);
    const float height = rows * cellSize_.y + (rows > 0 ? rows - 1 : 0) * spacing_.y;
    return height > size().y ? height - size().y : 0;
}

float GridNode::endShift(std::size_t count) const {
    const float overflow = contentOverflow(count);
    if (followEnd_ && pinnedToEnd_) {
        return overflow;
    }
    return std::clamp(scroll_, 0.0f, overflow);
}

float GridNode::scrollOffset() const {
    return endShift(laidOutCount());
}

bool GridNode::atEnd() const {
    return scrollOffset() >= maxScroll();
}

void GridNode::scrollTo(float offset) {
    const float overflow = maxScroll();
    scroll_ = std::clamp(offset, 0.0f, overflow);
    // Within a hair of the bottom counts as the bottom: a drag rarely lands on it exactly.
    pinnedToEnd_ = scroll_ >= overflow - 0.5f;
    if (pinnedToEnd_) {
        scroll_ = overflow;
    }
    layoutChildren();
}

void GridNode::setScrollable(bool scrollable) {
    scrollable_ = scrollable;
    if (!scrollable_ || hooked_) {
        return;
    }
    hooked_ = true;
    // The grid's own hooks: a press on it (rows included) is a drag of the grid, which the input
    // layer routes like any other. The listeners do nothing while the grid is not scrollable.
    onDragBegin([this](Vec2 at) { lastDragY_ = at.y; });
    onDrag([this](Vec2 at) { dragStep(at); });
    onDragEnd([this](Vec2 at) { dragStep(at); });
}

void GridNode::dragStep(Vec2 at) {
    if (!scrollable_) {
        return;
    }
    // y grows upwards: a finger moving up pulls the later rows into view.
    const float delta = at.y - lastDragY_;
    lastDragY_ = at.y;
    if (delta != 0) {
        scrollBy(delta);
    }
}

Vec2 GridNode::cellCentre(std::size_t index, std::size_t count) const {
    const auto columns = static_cast<std::size_t>(columns_);
    const auto column = static_cast<float>(index % columns);
    const auto row = static_cast<float>(index / columns);
    const Vec2 topLeft{-size().x / 2, size().y / 2 + endShift(count)};
    return {topLeft.x + column * (cellSize_.x + spacing_.x) + cellSize_.x / 2,
            topLeft.y - row * (cellSize_.y + spacing_.y) - cellSize_.y / 2};
}

std::unique_ptr<Node> GridNode::cloneSelf() const {
    auto copy = std::unique_ptr<GridNode>(new GridNode(*this));
    // Listeners are not copied: the copy hooks its own drags.
    copy->hooked_ = false;
    copy->setScrollable(scrollable_);
    return copy;
}

void GridNode::writeJson(nlohmann::json& out) const {
    if (scrollable_) {
        out["scroll"] = {{"offset", scrollOffset()}, {"max", maxScroll()}, {"atEnd", atEnd()}};
    }
}

void GridNode::layoutChildren() {
    const std::vector<Node*> cells = laidOutChildren();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Vec2 centre = cellCentre(i, cells.size());
        cells[i]->setPosition({centre.x, centre.y, cells[i]->position().z});
    }
}

void GridNode::layoutAddedChild(Node& child) {
    if (child.isTemplate()) {
        return;  // takes no cell
    }
    const std::size_t count = laidOutCount();
    if (endShift(count) != endShift(count - 1)) {
        layoutChildren();  // every row moves up to keep the newest in view
        return;
    }
    const Vec2 centre = cellCentre(count - 1, count);
    child.setPosition({centre.x, centre.y, child.position().z});
}

}  // namespace deepdeck::platform
