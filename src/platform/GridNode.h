#pragma once

#include <string>

#include "platform/Node.h"

namespace deepdeck::platform {

/// A container that lays its children out in cells of a fixed size: a fixed number of columns,
/// filled from the top-left corner, left to right and then down, with spacing between cells. Every
/// live child that is not a template takes a cell, shown or not, in child order; the layout sets
/// its local x and y (z is kept) whenever a child is added or destroyed, and when the grid's size,
/// cells, spacing or columns change, and when it scrolls. Adding a child places that child alone
/// unless the others move too (a grid that follows its end and has run past its box), so n rows are
/// laid out in O(n). Rows scrolled out of the box are drawn only when the grid does not clip.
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

    /// A scrollable grid lets the player move its rows up and down within its box: by a drag (or a
    /// touch) on the grid, the mouse wheel and the scroll keys. Scrolling up stops a grid that follows
    /// its end from following; scrolling back to the bottom (or scrollToEnd()) makes it follow again,
    /// so new rows are brought into view only while the player is reading the newest ones.
    bool scrollable() const { return scrollable_; }
    void setScrollable(bool scrollable);
    /// How far the rows are scrolled, in reference units: 0 shows the first row at the top, and
    /// maxScroll() the last row at the bottom. A grid that follows its end and is at the bottom
    /// reports maxScroll().
    float scrollOffset() const;
    /// How far the rows reach past the bottom of the box; 0 when they all fit.
    float maxScroll() const { return contentOverflow(laidOutCount()); }
    /// Whether the last row is in view at the bottom (also when every row fits).
    bool atEnd() const;
    /// Scrolls to an offset, clamped to 0 .. maxScroll(). Reaching maxScroll() follows the end again.
    void scrollTo(float offset);
    /// Scrolls by delta units (positive: towards the last row).
    void scrollBy(float delta) { scrollTo(scrollOffset() + delta); }
    /// The first row at the top.
    void scrollToStart() { scrollTo(0); }
    /// The last row at the bottom; a grid that follows its end follows again.
    void scrollToEnd() { scrollTo(maxScroll()); }
    /// The height of one row and the gap below it: what one step of the scroll keys moves.
    float rowStep() const { return cellSize_.y + spacing_.y; }
    /// One notch of a mouse wheel, positive towards the last row: three rows.
    void wheel(float notches) { scrollBy(notches * 3 * rowStep()); }

    /// The local centre of cell index, given the grid's current size and children.
    Vec2 cellCentre(std::size_t index) const;

protected:
    GridNode(const GridNode&) = default;
    std::unique_ptr<Node> cloneSelf() const override;
    /// A scrollable grid adds "scroll": {"offset", "max", "atEnd"} to dumps.
    void writeJson(nlohmann::json& out) const override;
    void layoutChildren() override;
    void layoutAddedChild(Node& child) override;

private:
    // How far every row moves up so that the last of count cells sits at the bottom; 0 unless the
    // grid follows its end and the rows run past its box.
    float endShift(std::size_t count) const;
    Vec2 cellCentre(std::size_t index, std::size_t count) const;
    // Height of count rows past the box's own height, 0 when they fit.
    float contentOverflow(std::size_t count) const;
    // Drags on the grid move its rows with the pointer.
    void dragStep(Vec2 at);

    Vec2 cellSize_{100, 100};
    Vec2 spacing_{0, 0};
    int columns_ = 1;
    bool followEnd_ = false;
    bool scrollable_ = false;
    bool hooked_ = false;  // the drag listeners are added once
    // Where the rows stand while the grid does not follow its end (or has been scrolled off it).
    float scroll_ = 0;
    bool pinnedToEnd_ = true;
    float lastDragY_ = 0;
};

}  // namespace deepdeck::platform
