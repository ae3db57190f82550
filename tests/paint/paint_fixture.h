// A headless engine (320x240, 16 bits) for the painting tests, so that
// canvases get the screen's pixel format without starting the whole
// program, and the pen, pointer, stroke and history a tool step uses, on a
// fake clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/clock.h"
#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/timer.h"
#include "paint/canvas.h"
#include "paint/history.h"
#include "paint/inks.h"
#include "paint/pens.h"
#include "paint/stamps.h"
#include "paint/tools.h"
#include "support/test_support.h"

class PaintEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        engine = openEngine(resources, 1, "test");
    }
    void TearDown() override {
        history.clear();
        canvas.release();
        engine.reset();
    }

    // Raw 16-bit value of a canvas or screen pixel.
    static Uint16 raw(const SDL_Surface* s, int x, int y) {
        return static_cast<Uint16>(readRawPixel(s, x, y));
    }

    // The stamp of the pencil's pen (or the eraser's square) at canvas point
    // (x, y), painted in colour.
    void stampPen(const PenSettings& with, int x, int y, Rgb colour, bool eraser = false) {
        stampAt(paintWith(canvas, colour), stampShapeOf(eraser, with), x, y);
    }
    // The same stamp as the engine's rectangles and circles draw it on
    // surface: what the stamps must stay pixel for pixel.
    void engineStamp(SDL_Surface* surface, const PenSettings& with, int x, int y, Rgb colour,
                     bool eraser = false) {
        const auto c = [](int v) { return static_cast<uint16_t>(v); };
        if (eraser) {
            engine->drawRect(surface, Engine::makeRect(x, y, with.eraserSize, with.eraserSize),
                             c(colour.r), c(colour.g), c(colour.b), 1);
        } else if (isBoxShape(with.shape)) {
            engine->drawRect(surface, Engine::makeRect(x, y, with.boxWidth, with.boxHeight),
                             c(colour.r), c(colour.g), c(colour.b), with.boxFilled ? 1 : 0);
        } else if (with.circleRadius >= 0) {
            engine->drawCircle(surface, x, y, with.circleRadius, c(colour.r), c(colour.g),
                               c(colour.b), with.circleFilled ? 1 : 0);
        }
    }

    ToolContext context() {
        return ToolContext{*engine, canvas, pen, pointer, PaintRows{kToolbarTop, toolbarShown}, stroke,
                           history, band, preview};
    }
    // One step of tool on this fixture's canvas, pen and pointer; a press
    // begun before it is over after it, as at the end of a loop pass.
    ToolResult step(int tool) {
        const ToolResult result = toolStep(tool, context());
        pointer.pressBegan = false;
        return result;
    }
    // The pen goes down on the canvas area: a press begins at the next step.
    void press() {
        pointer.pressed = true;
        pointer.pressBegan = true;
        pointer.pressX = pointer.x;
        pointer.pressY = pointer.y;
        pointer.origin = PressOrigin::Canvas;
    }

    clockseam::FakeClock clock{100000};
    ResourceManager resources;
    std::unique_ptr<Engine> engine;
    Canvas canvas;
    PenSettings pen;
    PointerState pointer;
    bool toolbarShown = true;
    static constexpr int kToolbarTop = 213;  // as the program's toolbar lies
    Stroke stroke;
    History history;
    RubberBand band;
    PreviewLayer preview;
};
