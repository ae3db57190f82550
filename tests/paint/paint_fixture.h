// A headless engine (320x240, 16 bits) for the painting tests, so that
// canvases get the screen's pixel format without starting the whole
// program, and the pen, pointer and timer a tool step reads, on a fake clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/clock.h"
#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/timer.h"
#include "paint/canvas.h"
#include "paint/pens.h"
#include "support/test_support.h"

class PaintEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        engine = std::make_unique<Engine>(resources, "test", 320, 240, 16, false, true, "", 255, 0, 255);
        repeatTimer.reset();
    }
    void TearDown() override {
        canvas.release();
        engine.reset();
    }

    // Raw 16-bit value of a canvas or screen pixel.
    static Uint16 raw(const SDL_Surface* s, int x, int y) {
        return static_cast<Uint16>(readRawPixel(s, x, y));
    }

    ToolContext context() {
        return ToolContext{*engine, canvas, pen, pointer, toolbarShown, repeatTimer};
    }
    // One step of tool on this fixture's canvas, pen and pointer.
    ToolResult step(int tool) { return toolStep(tool, context()); }

    clockseam::FakeClock clock{100000};
    ResourceManager resources;
    std::unique_ptr<Engine> engine;
    Canvas canvas;
    PenSettings pen;
    PointerState pointer;
    bool toolbarShown = true;
    Timer repeatTimer;
};
