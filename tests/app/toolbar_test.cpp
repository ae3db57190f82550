// The toolbar and status line on the real Application: click boxes, debounces, readout.
#include <gtest/gtest.h>

#include "app/control_modes.h"
#include "app/document.h"
#include "app/window_title.h"
#include "app/controls.h"
#include "app/mode_messages.h"
#include "app/toolbar.h"
#include "app/toolbar_layout.h"
#include "engine/drawing.h"
#include "engine/platform.h"

#include <SDL_ttf.h>
#include <cstdio>
#include <functional>
#include <fstream>
#include <set>
#include "support/app_harness.h"

namespace {

struct Toolbar : ::testing::Test {
    AppHarness h;
    Application& app = h.app;
    void clickAt(int x, int y) {
        h.clickAt(x, y);
        app.pointer.pressed = false;
    }
};

}  // namespace

TEST_F(Toolbar, ToolClickBoxesAndTheSharedColumn) {
    struct Case {
        int x, y, tool;
    };
    // Column c = 8 + j / 2 spans x 39 + 13c .. 52 + 13c; x = 52 + 13c belongs to
    // two tools and the earlier one wins.
    const Case cases[] = {{143, 214, TOOL_PENCIL},  {156, 226, TOOL_PENCIL}, {143, 227, TOOL_PICKER},
                          {157, 214, TOOL_ERASER},  {160, 230, TOOL_ZOOM},   {183, 220, TOOL_FILL},
                          {182, 220, TOOL_COLORS},  {195, 239, TOOL_INVERT}, {208, 220, TOOL_AIRBRUSH},
                          {169, 226, TOOL_ERASER}};
    for (const Case& c : cases) {
        app.tools.current = c.tool == TOOL_PENCIL ? TOOL_AIRBRUSH : TOOL_PENCIL;
        h.clock.advance(400);
        clickAt(c.x, c.y);
        EXPECT_EQ(app.tools.current, c.tool) << c.x << "," << c.y;
    }
    // Outside every box, and within 400 ms of the last choice: nothing.
    app.tools.current = TOOL_PENCIL;
    h.clock.advance(400);
    clickAt(221, 220);  // between the tools and the jukebox buttons
    EXPECT_EQ(app.tools.current, TOOL_PENCIL);
    clickAt(157, 215);
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
    clickAt(183, 215);
    EXPECT_EQ(app.tools.current, TOOL_ERASER);  // debounced
    // No clicks while an overlay is open or the right button is held.
    h.clock.advance(400);
    app.pointer.rightHeld = true;
    clickAt(183, 215);
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
}

TEST_F(Toolbar, PaletteClicksAndTheRightButton) {
    app.pointer.rightHeld = true;
    clickAt(31 + 13 * 2, 228);  // entry 5, red
    EXPECT_EQ(app.pen.firstColor, (Rgb{255, 255, 255}));
    app.pen.activeColour = 2;
    clickAt(31 + 13 * 2, 228);
    EXPECT_EQ(app.pen.secondColor, (Rgb{255, 0, 0}));
    app.pointer.rightHeld = false;
    clickAt(42 + 13 * 7, 226);  // the last pixel of entry 14's box
    EXPECT_EQ(app.pen.secondColor, (Rgb{128, 64, 0}));
    clickAt(43 + 13 * 7, 226);  // the gap after it: entry 14's box ends at 42 + 13c
    EXPECT_EQ(app.pen.secondColor, (Rgb{128, 64, 0}));
    // A swatch chosen with the zoom tool in use brings the pencil back.
    app.tools.previous = TOOL_FILL;
    app.tools.current = TOOL_ZOOM;
    clickAt(31, 215);
    EXPECT_EQ(app.tools.current, TOOL_PENCIL);
    EXPECT_EQ(app.tools.previous, TOOL_FILL);
    EXPECT_EQ(app.pen.secondColor, (Rgb{0, 0, 0}));
    app.tools.current = TOOL_ERASER;
    clickAt(31, 228);
    EXPECT_EQ(app.tools.current, TOOL_ERASER);
}

TEST_F(Toolbar, CoordinateReadoutTruncatesEachQuotient) {
    app.document.canvas.zoom = 2.0;
    app.document.canvas.scrollX = -3;
    app.document.canvas.scrollY = 5;
    app.pointer.x = 6;
    app.pointer.y = 9;
    SDL_WarpMouse(100, 100);
    h.pass();
    // X = trunc(6/2) + trunc(-3/2) = 2 (not trunc(3 - 1.5) = 1);
    // Y = trunc(9/2) + trunc(5/2) = 6 (not trunc(4.5 + 2.5) = 7).
    SDL_Surface* screen = app.engine->getScreen();
    SDL_Surface* drawn = SDL_ConvertSurface(screen, screen->format, 0);
    // The readout sits on the row just above the toolbar, at its right end.
    auto readoutMatches = [&](const char* text) {
        app.engine->drawRect(Engine::makeRect(230, 196, 90, kToolbarTop - 196), 0, 0, 0, 1);
        app.text->drawText("font", text, 318, kToolbarTop - 9, SDL_Color{255, 255, 255, 0},
                           ALIGN_RIGHT, TEXT_SHADED, SDL_Color{0, 0, 0, 0});
        for (int y = 196; y < kToolbarTop; ++y)
            for (int x = 230; x < 320; ++x)
                if (readRawPixel(screen, x, y) != readRawPixel(drawn, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(readoutMatches("X: 2 Y: 6"));
    EXPECT_FALSE(readoutMatches("X: 1 Y: 7"));
    SDL_FreeSurface(drawn);
    // With the mouse resting over the toolbar, no readout is drawn.
    SDL_WarpMouse(100, 213);
    h.pass();
    int lit = 0;
    for (int y = 196; y < kToolbarTop; ++y)
        for (int x = 230; x < 320; ++x) lit += h.screenPixel(x, y).r > 100;
    EXPECT_EQ(lit, 0);
}

// The settings by mouse alone: real button events through one pass each.
TEST_F(Toolbar, EverySettingChangesByAClickOrTheWheel) {
    auto click = [&](int x, int y, int button = SDL_BUTTON_LEFT) {
        SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
        h.pushMouseAt(button, true, x, y);
        h.pushMouseAt(button, false, x, y);
        h.pass();
    };
    app.pen.boxWidth = app.pen.boxHeight = 3;
    app.pen.circleRadius = 1;
    app.pen.eraserSize = 3;
    struct Case {
        const char* what;
        int x, y, button;
        int tool;
        std::function<int()> value;
        int after;
        const char* message;
    };
    const Case cases[] = {
        {"pen type", 246, 220, SDL_BUTTON_LEFT, TOOL_PENCIL, [&] { return int(app.pen.shape); },
         int(PenShape::Circle), "Circle mode."},
        {"circle size +", 279, 216, SDL_BUTTON_LEFT, TOOL_PENCIL, [&] { return app.pen.circleRadius; },
         app.pen.circleRadius + 1, "Circle size: 2"},
        {"eraser size -", 258, 225, SDL_BUTTON_LEFT, TOOL_ERASER, [&] { return app.pen.eraserSize; },
         app.pen.eraserSize - 1, nullptr},
        {"wheel grows", 100, 230, SDL_BUTTON_WHEELUP, TOOL_AIRBRUSH, [&] { return app.pen.airbrushSize; },
         app.pen.airbrushSize + 1, nullptr},
        {"wheel shrinks", 20, 214, SDL_BUTTON_WHEELDOWN, TOOL_AIRBRUSH,
         [&] { return app.pen.airbrushSize; }, app.pen.airbrushSize, nullptr},
        {"shape figure", 242, 226, SDL_BUTTON_LEFT, TOOL_SHAPES, [&] { return int(app.pen.shapeKind); },
         int(app.pen.shapeKind) + 1, nullptr},
        {"slot", 250, 232, SDL_BUTTON_LEFT, TOOL_PENCIL, [&] { return app.slot.id; }, 1, "S/L id:1"},
        {"format", 290, 220, SDL_BUTTON_LEFT, TOOL_PENCIL,
         [&] { return int(app.slot.format == PictureFormat::Png); }, 1, "Mirsel will load/save in PNG now."},
    };
    for (const Case& c : cases) {
        app.tools.current = c.tool;
        click(c.x, c.y, c.button);
        EXPECT_EQ(c.value(), c.after) << c.what;
        if (c.message) {
            EXPECT_EQ(app.status.text, c.message) << c.what;
        }
        EXPECT_EQ(app.document.canvas.zoom, 1.0) << c.what;
    }
    // The limits are the keys': no size below 1; the pen type wraps; the
    // slot wraps to 0 after 99 when clicked; a tool without a size ignores
    // the marks.
    app.tools.current = TOOL_ERASER;
    app.pen.eraserSize = 1;
    click(258, 220);
    EXPECT_EQ(app.pen.eraserSize, 1);
    app.tools.current = TOOL_PENCIL;
    for (int i = 0; i < 3; ++i) click(246, 220);
    EXPECT_EQ(app.pen.shape, PenShape::Box);
    app.slot.id = kLastClickedSlot;
    click(250, 232);
    EXPECT_EQ(app.slot.id, 0);
    app.tools.current = TOOL_PICKER;
    const PenSettings before = app.pen;
    click(279, 220);
    EXPECT_EQ(app.pen.boxWidth, before.boxWidth);
    EXPECT_EQ(app.pen.circleRadius, before.circleRadius);
    // Nothing was painted by any of these clicks.
    EXPECT_EQ(app.document.history.steps(), 0u);
}

TEST_F(Toolbar, StatusLineLivesThreeSeconds) {
    h.pass();
    EXPECT_TRUE(app.status.visible);
    h.clock.advance(2999);
    h.pass();
    EXPECT_TRUE(app.status.visible);
    h.clock.advance(1);
    h.pass();
    EXPECT_FALSE(app.status.visible);
    h.clock.advance(5000);
    app.showStatus("Zoom+");
    h.clock.advance(2000);
    app.showStatus("Zoom+");  // a new message restarts the three seconds
    h.clock.advance(2500);
    h.pass();
    EXPECT_TRUE(app.status.visible);
}

TEST_F(Toolbar, SkipButtonsAreDebouncedAndEveryButtonActsOncePerPress) {
    app.jukebox.setTracks({"a.ogg", "b.ogg", "c.ogg"});
    h.clock.advance(800);
    clickAt(235, 220);  // forward
    clickAt(235, 220);
    EXPECT_EQ(app.jukebox.index(), 1);
    h.clock.advance(800);
    clickAt(220, 216);  // backward
    EXPECT_EQ(app.jukebox.index(), 0);
    h.clickAt(310, 230);  // save
    EXPECT_EQ(app.status.text, "Image saved in \"save/img_0.bmp\"");
    std::remove("save/img_0.bmp");
    h.pass();  // held: not saved again
    EXPECT_FALSE(std::ifstream("save/img_0.bmp").good());
    app.pointer.pressed = false;
    clickAt(310, 230);  // a new press saves again
    EXPECT_TRUE(std::ifstream("save/img_0.bmp").good());
    clickAt(290, 235);
    EXPECT_TRUE(app.overlays.is(Overlay::NewImageDialog));
}

// Desktops: the mouse moved onto a toolbar item names it on the status
// line; moved off the toolbar, the name goes.
TEST_F(Toolbar, HoverNamesWhatTheMouseRestsOn) {
    if (consoleBuild()) GTEST_SKIP() << "the console has no mouse to rest";
    app.slot.id = 3;
    const struct {
        int x, y;
        const char* text;
    } cases[] = {
        {31, 215, "Palette colour 1: click for the pen colour"},
        {122, 238, "Palette colour 16: click for the pen colour"},
        {144, 215, "Pencil \u2014 click or drag to paint"},
        {156, 226, "Pencil \u2014 click or drag to paint"},  // the column two tools share
        {157, 226, "Eraser \u2014 drag to erase"},
        {160, 230, "Zoom \u2014 click to zoom in, right-click out"},
        {183, 215, "Fill \u2014 click an area to fill it"},
        {208, 235, "Shapes \u2014 drag to draw; click again: next shape"},
        {218, 215, "Previous music"},
        {240, 225, "Next music"},
        {220, 230, "Play the jukebox"},
        {232, 230, "Stop the music"},
        {310, 230, "Save to slot 3 (Ctrl+S)"},
        {298, 230, "Open a picture: the gallery (Ctrl+O)"},
        {286, 239, "New picture: choose its size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        h.pushMotion(c.x, c.y);
        h.pass();
        EXPECT_TRUE(app.status.visible);
        EXPECT_EQ(app.status.text, c.text);
        h.pushMotion(150, 100);
        h.pass();
        EXPECT_FALSE(app.status.visible);
    }
    // No name over the toolbar's gaps, none while it is hidden or a dialog is open.
    for (int step = 0; step < 3; ++step) {
        app.modes.toolbarShown = step != 1;
        if (step == 2) app.overlays.open(Overlay::QuitConfirm);
        app.status.visible = false;
        h.pushMotion(step == 0 ? 5 : 183, 220);
        h.pass();
        EXPECT_FALSE(app.status.visible) << step;
        h.pushMotion(150, 100);
        h.pass();
    }
}

// A message an action shows stays while the mouse rests on the same item;
// the next item's name replaces it. Resting still draws nothing.
TEST_F(Toolbar, AnActionsMessageWinsUntilTheMouseMovesOn) {
    if (consoleBuild()) GTEST_SKIP() << "the console has no mouse to rest";
    h.pushMotion(310, 230);
    h.pass();
    EXPECT_EQ(app.status.text, "Save to slot 0 (Ctrl+S)");
    EXPECT_FALSE(h.app.runPass());  // idle: the name was drawn once
    h.pushMouseAt(SDL_BUTTON_LEFT, true, 310, 230);
    h.pushMouseAt(SDL_BUTTON_LEFT, false, 310, 230);
    h.pass();
    EXPECT_EQ(app.status.text, "Image saved in \"save/img_0.bmp\"");
    h.pushMotion(312, 232);  // still on the save button
    h.pass();
    EXPECT_EQ(app.status.text, "Image saved in \"save/img_0.bmp\"");
    h.pushKey(SDLK_x);  // a key's message while resting stays too
    h.pass();
    EXPECT_EQ(app.status.text, modeMessage("Volume mode."));
    h.pushMotion(150, 100);  // off the toolbar: another message is not taken away
    h.pass();
    EXPECT_TRUE(app.status.visible);
    h.pushMotion(298, 230);
    h.pass();
    EXPECT_EQ(app.status.text, "Open a picture: the gallery (Ctrl+O)");
}

// Every point of the toolbar that a click would find an item at has a
// name, every swatch and tool is found, and each name, the control modes'
// messages and the welcome fit on the status line (from x 18 to the
// screen's edge) in the font it is drawn in.
TEST_F(Toolbar, EveryItemHasANameAndTheTextsFitTheStatusLine) {
    TTF_Font* font = app.resources.getFont("fontbig");
    ASSERT_NE(font, nullptr);
    auto fits = [font](const std::string& text) {
        int w = 0, hgt = 0;
        return TTF_SizeUTF8(font, text.c_str(), &w, &hgt) == 0 && w > 0 && 18 + w <= 320;
    };
    std::set<int> swatches, tools;
    int buttons = 0;
    ToolbarItem last;
    // Each page of the tool grid, shown by the first tool on it.
    std::vector<int> pageFirsts;
    for (int j = 0; j < kToolCount; ++j)
        if (j == 0 || toolCell(j, kToolCount).page != toolCell(j - 1, kToolCount).page) pageFirsts.push_back(j);
    for (const int inUse : pageFirsts) {
        for (int y = kToolbarTop; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const ToolbarItem item = toolbarItemAt(x, y, inUse);
                if (item.kind == ToolbarItem::Kind::None) continue;
                if (item.kind == ToolbarItem::Kind::Swatch) swatches.insert(item.index);
                if (item.kind == ToolbarItem::Kind::Tool) tools.insert(item.index);
                if (item.kind == ToolbarItem::Kind::Button && item != last && inUse == 0) ++buttons;
                last = item;
                const std::string text = toolbarItemText(app, item);
                ASSERT_FALSE(text.empty()) << x << "," << y;
                ASSERT_TRUE(fits(text)) << text;
            }
        }
    }
    EXPECT_EQ(swatches.size(), 16u);
    EXPECT_EQ(tools.size(), static_cast<size_t>(kToolCount));
    EXPECT_GE(buttons, 7);
    for (const char* mode : {"F100 mode.", "F200 mode.", "Volume mode.", "Pentype mode.", "Tool size mode.",
                             "Image saving mode.", "Scrolling mode.", "Hide toolbar.",
                             "Show toolbar & pointer mode."})
        EXPECT_TRUE(fits(modeMessage(mode, true))) << modeMessage(mode, true);
    for (bool console : {false, true})
        EXPECT_TRUE(fits(welcomeMessage(999, console))) << welcomeMessage(999, console);
    EXPECT_TRUE(fits(kReplacedUnsavedMessage));
}
