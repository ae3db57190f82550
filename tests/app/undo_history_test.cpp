// The undo history on the real Application: Ctrl+Z and Ctrl+Y walk through mixed actions, compared with the canvas saved after each; the messages; the undoMemory option.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/controls.h"
#include "engine/drawing.h"
#include "support/app_harness.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

Picture copyOf(const SDL_Surface* s) {
    return Picture(SDL_ConvertSurface(const_cast<SDL_Surface*>(s), s->format, 0));
}

// Whether the canvas holds exactly the picture.
bool same(const SDL_Surface* canvas, const SDL_Surface* picture) {
    if (canvas->w != picture->w || canvas->h != picture->h) return false;
    for (int y = 0; y < canvas->h; ++y)
        for (int x = 0; x < canvas->w; ++x)
            if (readRawPixel(canvas, x, y) != readRawPixel(picture, x, y)) return false;
    return true;
}

struct UndoHistory : ::testing::Test {
    AppHarness h;
    Application& app = h.app;

    void key(SDLKey k, SDLMod mod = KMOD_LCTRL) {
        h.pushKey(k, true, mod);
        h.pushKey(k, false, mod);
        h.pass();
    }
    void stroke(int tool, int x0, int y0, int x1, int y1) {
        app.tools.current = tool;
        h.clickAt(x0, y0);
        app.pointer.x = x1;
        app.pointer.y = y1;
        h.pass();
        h.release();
    }
};

}  // namespace

TEST_F(UndoHistory, CtrlZAndCtrlYWalkThroughMixedActions) {
    std::vector<Picture> states;
    states.push_back(copyOf(app.document.canvas.surface));
    auto done = [&] { states.push_back(copyOf(app.document.canvas.surface)); };

    stroke(TOOL_PENCIL, 10, 10, 200, 150);
    done();
    h.clickAt(313, 232);  // save this picture in slot 0
    h.release();
    app.pen.firstColor = Rgb{255, 0, 0};
    app.tools.current = TOOL_FILL;
    h.clickAt(300, 10);
    h.release();
    done();
    app.tools.previous = TOOL_ERASER;
    app.tools.current = TOOL_INVERT;
    h.pass();
    done();
    stroke(TOOL_ERASER, 100, 20, 20, 100);
    done();
    app.newImage.width = 150;
    app.newImage.height = 90;
    app.overlays.open(Overlay::NewImageDialog);
    h.clickAt(110, 125);
    h.release();
    done();
    app.tools.current = TOOL_AIRBRUSH;
    h.clickAt(160, 120);
    for (int i = 0; i < 20; ++i) h.pass();
    h.release();
    done();
    h.loadSlotFromGallery();
    done();
    ASSERT_EQ(app.document.history.steps(), 7u);
    for (size_t k = 1; k < states.size(); ++k)
        ASSERT_FALSE(same(states[k - 1].get(), states[k].get())) << "action " << k << " changed nothing";

    for (int k = 7; k >= 1; --k) {
        key(SDLK_z);
        EXPECT_EQ(app.status.text, "Undo " + std::to_string(k) + " of 7");
        EXPECT_TRUE(same(app.document.canvas.surface, states[static_cast<size_t>(k - 1)].get())) << k;
    }
    key(SDLK_z);
    EXPECT_EQ(app.status.text, "Nothing more to undo.");
    EXPECT_TRUE(same(app.document.canvas.surface, states[0].get()));
    for (int k = 1; k <= 7; ++k) {
        if (k % 2) key(SDLK_y);
        else key(SDLK_z, static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT));
        EXPECT_EQ(app.status.text, "Redo " + std::to_string(k) + " of 7");
        EXPECT_TRUE(same(app.document.canvas.surface, states[static_cast<size_t>(k)].get())) << k;
    }
    key(SDLK_y);
    EXPECT_EQ(app.status.text, "Nothing more to redo.");
    // Ctrl+Y is not also the Y button (which would start scrolling mode).
    EXPECT_FALSE(app.modes.scrolling);

    // Three steps back, then a new action: the steps ahead are gone.
    key(SDLK_z);
    key(SDLK_z);
    key(SDLK_z);
    stroke(TOOL_PENCIL, 5, 5, 6, 6);
    EXPECT_EQ(app.document.history.steps(), 5u);
    key(SDLK_y);
    EXPECT_EQ(app.status.text, "Nothing more to redo.");
}

// Ctrl+Z in the middle of a stroke ends the stroke and takes it back; the
// pen, still down, paints no more until it is pressed again.
TEST_F(UndoHistory, UndoInTheMiddleOfAStrokeTakesItBack) {
    h.clickAt(50, 50);
    app.pointer.x = 60;
    h.pass();
    ASSERT_EQ(h.canvasPixel(55, 50).r, 255);
    key(SDLK_z);
    EXPECT_EQ(h.canvasPixel(55, 50).r, 0);
    app.pointer.x = 70;
    h.pass();
    h.release();
    EXPECT_EQ(h.canvasPixel(70, 50).r, 0);
    EXPECT_EQ(app.document.history.steps(), 1u);
}

// Undo restores every pixel where it was on a picture whose rows are not
// one colour: a part saved for undo and put back one column or row off
// shows. The stroke crosses the saved parts' borders on a picture larger
// than the screen.
TEST_F(UndoHistory, UndoAfterAStrokeOnAPictureOfManyColoursRestoresEveryPixel) {
    ASSERT_TRUE(app.document.canvas.newCanvas(700, 500));
    SDL_Surface* s = app.document.canvas.surface;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            writeRawPixel(s, x, y, static_cast<uint32_t>((x * 7 + y * 131) & 0xFFFF));
    const Picture before = copyOf(s);
    app.pen.boxWidth = app.pen.boxHeight = 5;
    app.pen.firstColor = Rgb{255, 255, 255};
    h.clickAt(5, 5);
    for (int i = 0; i < 20; ++i) {
        app.pointer.x += 14;
        app.pointer.y += 9;
        h.pass();
    }
    h.release();
    ASSERT_FALSE(same(app.document.canvas.surface, before.get()));
    ASSERT_EQ(app.document.history.steps(), 1u);
    key(SDLK_z);
    EXPECT_TRUE(same(app.document.canvas.surface, before.get()));
}

// undoMemory sets the budget in MiB; what is not a number leaves the
// default, which is 32 on a desktop.
TEST(UndoMemory, TheOptionSetsTheBudget) {
    struct Case { const char* value; size_t mib; };
    const Case cases[] = {{"4", 4}, {"0", 0}, {"-3", 0}, {"lots", 32}, {"999999", 1024}};
    for (const Case& c : cases) {
        AppHarness h(std::string("<?xml version=\"1.0\" ?><settings><option name=\"undoMemory\" value=\"") +
                     c.value + "\"/></settings>");
        EXPECT_EQ(h.app.document.history.budget(), c.mib << 20) << c.value;
    }
    AppHarness h;
    EXPECT_EQ(h.app.document.history.budget(), size_t{32} << 20);
}
