// A headless engine (320x240, 16 bits) for the painting tests, so that
// canvases get the screen's pixel format without starting the whole program.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "paint/canvas.h"
#include "support/test_support.h"

class PaintEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        useHeadlessDrivers();
        engine = std::make_unique<Engine>(resources, "test", 320, 240, 16, false, true, "", 255, 0, 255);
    }
    void TearDown() override {
        canvas.release();
        engine.reset();
    }

    // Raw 16-bit value of a canvas or screen pixel.
    static Uint16 raw(const SDL_Surface* s, int x, int y) {
        return static_cast<Uint16>(readRawPixel(s, x, y));
    }

    ResourceManager resources;
    std::unique_ptr<Engine> engine;
    Canvas canvas;
};
