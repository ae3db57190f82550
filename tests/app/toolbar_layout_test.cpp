// The toolbar's layout: the tool grid's cells, click boxes and pages for
// any number of tools, and the real toolbar's tools found where drawn.
#include <gtest/gtest.h>

#include "app/toolbar_layout.h"
#include "support/app_harness.h"

namespace {

// The palette's last column ends here; the tool grid starts after it.
constexpr int kPaletteRight = 30 + 13 * 7 + 12;

int width(const Box& b) { return b.x1 - b.x0 + 1; }

bool holds(const Box& outer, const Box& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

}  // namespace

// For today's tools and for counts a later tool table may have: each tool
// on one page, every page's cells apart from each other and from the page
// mark, inside the room between the palette and the jukebox, and each click
// box holding its cell and meeting a neighbour's in one shared column at most.
TEST(ToolbarLayout, ToolCellsAndPagesForAnyNumberOfTools) {
    for (int count : {kToolCount, 1, kToolCells, kToolCells + 1, 2 * (kToolCells - 1), 2 * kToolCells - 1, 40}) {
        SCOPED_TRACE(count);
        const bool paged = count > kToolCells;
        EXPECT_EQ(toolsPaged(count), paged);
        const int pages = toolPageCount(count);
        EXPECT_EQ(pages, paged ? (count + kToolCells - 2) / (kToolCells - 1) : 1);
        const Box mark = toolOutline(toolCellIcon(kPageMarkCell));
        std::vector<int> onPage(static_cast<size_t>(pages), 0);
        for (int a = 0; a < count; ++a) {
            const ToolCell ca = toolCell(a, count);
            ASSERT_GE(ca.page, 0);
            ASSERT_LT(ca.page, pages);
            ++onPage[static_cast<size_t>(ca.page)];
            // Tools keep the tool table's order, page after page.
            if (a > 0) {
                EXPECT_GE(ca.page, toolCell(a - 1, count).page);
            }
            const Box outline = toolOutline(ca.icon), frame = toolFrame(ca.icon);
            EXPECT_TRUE(holds(ca.click, outline)) << a;
            EXPECT_GT(frame.x0, kPaletteRight) << a;
            EXPECT_LT(ca.click.x1, kJukeboxX) << a;
            EXPECT_GE(frame.y0, kToolbarTop) << a;
            EXPECT_LE(ca.click.y1, 239) << a;
            if (paged) {
                EXPECT_FALSE(boxesOverlap(frame, mark)) << a;
            }
            for (int b = a + 1; b < count; ++b) {
                const ToolCell cb = toolCell(b, count);
                if (cb.page != ca.page) continue;
                EXPECT_FALSE(boxesOverlap(outline, toolOutline(cb.icon))) << a << " " << b;
                if (boxesOverlap(ca.click, cb.click)) {
                    // Side by side: the earlier box reaches the later cell's first column.
                    EXPECT_EQ(cb.click.x0, ca.click.x1) << a << " " << b;
                    EXPECT_EQ(cb.click.y0, ca.click.y0) << a << " " << b;
                }
            }
        }
        for (int p = 0; p < pages; ++p) {
            EXPECT_GE(onPage[static_cast<size_t>(p)], 1) << p;
            EXPECT_LE(onPage[static_cast<size_t>(p)], paged ? kToolCells - 1 : kToolCells) << p;
        }
    }
}

// Ten tools lie where they always have: column c from x 143 + 13c, two to a
// column, 12x12 outlines with the icon inside, clicked from the outline's
// corner to two pixels past its right edge and one below it.
TEST(ToolbarLayout, TenToolsKeepTheirPlaces) {
    for (int j = 0; j < kToolCells; ++j) {
        const int x = 143 + 13 * (j / 2), y = kToolbarTop + 1 + 13 * (j % 2);
        const ToolCell c = toolCell(j, kToolCells);
        EXPECT_EQ(c.page, 0);
        EXPECT_EQ(c.icon.x, x + 1);
        EXPECT_EQ(c.icon.y, y + 1);
        EXPECT_EQ(c.icon.size, 10);
        const Box click = c.click;
        EXPECT_EQ(click.x0, x);
        EXPECT_EQ(click.y0, y);
        EXPECT_EQ(click.x1, x + 13);
        EXPECT_EQ(click.y1, y + 12);
        EXPECT_EQ(width(toolOutline(c.icon)), 12);
    }
}

// The real toolbar: the tools of the page shown are drawn in their cells
// (and the page mark when the grid pages), and a click anywhere on a
// tool's icon, while its page is shown, finds that tool (the outline's left
// column is the shared one, which the tool before takes).
TEST(ToolbarLayout, EveryToolIsFoundWhereItIsDrawn) {
    AppHarness h;
    h.pass();
    const int shownPage = toolCell(h.app.tools.current, kToolCount).page;
    std::vector<Box> drawnOutlines;
    if (toolsPaged(kToolCount)) drawnOutlines.push_back(toolOutline(toolCellIcon(kPageMarkCell)));
    for (int j = 0; j < kToolCount; ++j) {
        SCOPED_TRACE(j);
        const ToolCell cell = toolCell(j, kToolCount);
        if (cell.page == shownPage) drawnOutlines.push_back(toolOutline(cell.icon));
        const Box drawn = cell.icon.box();
        for (int y = drawn.y0; y <= drawn.y1; ++y)
            for (int x = drawn.x0; x <= drawn.x1; ++x) {
                const ToolbarItem item = toolbarItemAt(x, y, j);
                ASSERT_EQ(item, (ToolbarItem{ToolbarItem::Kind::Tool, j})) << x << "," << y;
            }
    }
    for (const Box& outline : drawnOutlines)
        for (const auto& corner : {std::pair<int, int>{outline.x0, outline.y0}, {outline.x1, outline.y1}}) {
            const SDL_Color c = h.screenPixel(corner.first, corner.second);
            EXPECT_EQ(c.r + c.g + c.b, 0) << corner.first << "," << corner.second;
        }
    // The pixels just before the first cell and after the grid are no tool's.
    EXPECT_NE(toolbarItemAt(kToolGridX - 1, kToolGridY + 5, TOOL_PENCIL).kind, ToolbarItem::Kind::Tool);
    const Box last = toolClick(toolCellIcon(kToolCells - 1));
    EXPECT_EQ(toolbarItemAt(last.x1 + 1, last.y0, TOOL_PENCIL).kind, ToolbarItem::Kind::None);
}
