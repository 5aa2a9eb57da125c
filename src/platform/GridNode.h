#pragma once

#include <string>

#include "platform/Node.h"

namespace deepdeck::platform {

/// A container that lays its children out in cells of a fixed size: a fixed number of columns,
/// filled from the top-left corner, left to right and then down, with spacing between cells. Every
/// live child that is not a template takes a cell, shown or not, in child order; the layout sets
/// its local x and y (z is kept) whenever a child is added or destroyed, and when the grid's size,
/// cells, spacing or columns change. Adding a child places that child alone unless the others move
/// too (a grid that follows its end and has run past its box), so n rows are laid out in O(n).
class GridNode : public Node {
public:
    /// The kind typed lookups want.
    static constexpr NodeKind kKind = NodeKind::grid;

    /// One column of 100 x 100 cells, no spacing.
    explicit GridNode(std::string name) : Node(std::move(name), kKind) {}

    /// Width (x) and height (y) of every cell.
    Vec2 cellSize() const { return cellSize_; }
    /// Resizes the cells and lays out again.
    void setCellSize(Vec2 size);
    /// Gap between columns (x) and between rows (y).
    Vec2 spacing() const { return spacing_; }
    /// Changes the gaps and lays out again.
    void setSpacing(Vec2 spacing);
    /// Cells per row.
    int columns() const { return columns_; }
    /// At least one column; smaller counts are taken as 1.
    void setColumns(int columns);

    /// A grid that follows its end keeps its newest rows in view: once the rows run past the bottom
    /// of its box, every row moves up so the last one sits at the bottom (a log reads like a log).
    /// Rows keep their order; the ones pushed above the box are clipped when the grid clips.
    bool followEnd() const { return followEnd_; }
    void setFollowEnd(bool follow);

    /// The local centre of cell index, given the grid's current size and children.
    Vec2 cellCentre(std::size_t index) const;

protected:
    GridNode(const GridNode&) = default;
    std::unique_ptr<Node> cloneSelf() const override;
    void layoutChildren() override;
    void layoutAddedChild(Node& child) override;

private:
    // How far every row moves up so that the last of count cells sits at the bottom; 0 unless the
    // grid follows its end and the rows run past its box.
    float endShift(std::size_t count) const;
    Vec2 cellCentre(std::size_t index, std::size_t count) const;

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    int columns_ = 1;
    bool followEnd_ = false;
};

}  // namespace deepdeck::platform
