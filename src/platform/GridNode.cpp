#include "platform/GridNode.h"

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

float GridNode::endShift(std::size_t count) const {
    if (!followEnd_) {
        return 0;
    }
    const auto columns = static_cast<std::size_t>(columns_);
    const auto rows = static_cast<float>((count + columns - 1) / columns);
    const float height = rows * cellSize_.y + (rows > 0 ? rows - 1 : 0) * spacing_.y;
    return height > size().y ? height - size().y : 0;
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
    return std::unique_ptr<Node>(new GridNode(*this));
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
