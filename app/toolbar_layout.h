// The toolbar's layout, worked out when the program is built: icons placed
// along rows, click boxes made from each icon's place and size, and the
// tool grid's cells and pages for any number of tools.
#pragma once
#include "app/buttons.h"
#include "app/toolbar.h"

// An icon's square: its top-left corner and its side.
struct IconPlace {
    int x, y, size;
    // The pixels it covers.
    constexpr Box box() const { return Box{x, y, x + size - 1, y + size - 1}; }
};

// box grown by the given pixels on each side (a negative count shrinks it).
constexpr Box grown(const Box& box, int left, int top, int right, int bottom) {
    return Box{box.x0 - left, box.y0 - top, box.x1 + right, box.y1 + bottom};
}

// box moved down by rows pixels.
constexpr Box movedDown(const Box& box, int rows) { return grown(box, 0, -rows, 0, rows); }

// Icons of one size placed left to right along a row, step pixels apart.
struct IconRow {
    int x, y;  // the first icon's top-left corner
    int step;  // from one icon's left edge to the next one's
    int size;
    constexpr IconPlace at(int n) const { return IconPlace{x + step * n, y, size}; }
};

// Whether two boxes share a pixel.
constexpr bool boxesOverlap(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The toolbar's two icon rows.
constexpr int kUpperRow = kToolbarTop + 2;
constexpr int kLowerRow = kToolbarTop + 14;
// The jukebox's first column: the tool grid ends before it.
constexpr int kJukeboxX = 218;

// The tool grid, between the palette and the jukebox: cells of a 10x10
// icon inside a 12x12 outline, 13 pixels apart, filled column by column.
constexpr int kToolGridX = 39 + 13 * 8;  // the first cell's outline
constexpr int kToolGridY = kToolbarTop + 1;
constexpr int kToolPitch = 13;
constexpr int kToolGridRows = 2;
constexpr int kToolGridColumns = 5;
constexpr int kToolCells = kToolGridColumns * kToolGridRows;
constexpr int kToolIconSize = 10;

// The icon in cell (0 .. kToolCells - 1).
constexpr IconPlace toolCellIcon(int cell) {
    return IconPlace{kToolGridX + kToolPitch * (cell / kToolGridRows) + 1,
                     kToolGridY + kToolPitch * (cell % kToolGridRows) + 1, kToolIconSize};
}
// A cell's outline: a pixel round its icon.
constexpr Box toolOutline(const IconPlace& icon) { return grown(icon.box(), 1, 1, 1, 1); }
// The frame round the chosen tool's cell, in the gap round its outline.
constexpr Box toolFrame(const IconPlace& icon) { return grown(icon.box(), 2, 2, 2, 2); }
// A cell's click box: the outline and the gap below it, and on the right
// the gap and the next column's first pixel column, where the earlier tool
// wins the click.
constexpr Box toolClick(const IconPlace& icon) { return grown(icon.box(), 1, 1, 3, 2); }

// The last column's click box and the chosen tool's frame end before the jukebox.
static_assert(toolClick(toolCellIcon(kToolCells - 1)).x1 < kJukeboxX, "the tool grid fits");

// More tools than cells: the grid pages. Each page holds kToolCells - 1
// tools in toolbar order, and its last cell the page mark, whose click
// turns to the next page (after the last, the first). The page shown is
// the one holding the tool in use. While every tool fits, there is one
// page and no mark.
constexpr bool toolsPaged(int toolCount) { return toolCount > kToolCells; }
constexpr int toolsPerPage(int toolCount) { return toolsPaged(toolCount) ? kToolCells - 1 : kToolCells; }
constexpr int toolPageCount(int toolCount) {
    return (toolCount + toolsPerPage(toolCount) - 1) / toolsPerPage(toolCount);
}
constexpr int kPageMarkCell = kToolCells - 1;

// Where a tool is: its page, its icon and its click box.
struct ToolCell {
    int page;
    IconPlace icon;
    Box click;
};

// Tool `tool` (0 .. toolCount - 1) of toolCount tools.
constexpr ToolCell toolCell(int tool, int toolCount) {
    const int perPage = toolsPerPage(toolCount);
    const IconPlace icon = toolCellIcon(tool % perPage);
    return ToolCell{tool / perPage, icon, toolClick(icon)};
}

// Every tool's cell, laid out once for Count tools.
template <int Count>
struct ToolGridLayout {
    ToolCell cells[Count];
    // The tools on page p: first(p) .. end(p) - 1.
    constexpr int first(int page) const { return page * toolsPerPage(Count); }
    constexpr int end(int page) const {
        return first(page) + toolsPerPage(Count) < Count ? first(page) + toolsPerPage(Count) : Count;
    }
    // The page holding tool; the first when tool is none.
    constexpr int pageOf(int tool) const { return tool >= 0 && tool < Count ? cells[tool].page : 0; }
};

template <int Count>
constexpr ToolGridLayout<Count> layoutToolGrid() {
    ToolGridLayout<Count> layout{};
    for (int tool = 0; tool < Count; ++tool) layout.cells[tool] = toolCell(tool, Count);
    return layout;
}
