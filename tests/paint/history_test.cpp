// The undo history on a canvas of its own: steps keep only what changed, the budget drops the oldest, memory that cannot be had keeps the older steps.
#include <gtest/gtest.h>

#include "paint/colours.h"
#include "paint_fixture.h"

namespace {

const Rgb kWhite{255, 255, 255};

class HistoryTest : public PaintEngineTest {
protected:
    // A recorded stroke of the 1-pixel pencil from (x0, y) to (x1, y).
    RecordOutcome line(int x0, int x1, int y, Rgb colour = kWhite) {
        history.beginChange(canvas);
        history.aboutToChange(std::min(x0, x1), y, std::abs(x1 - x0) + 1, 1);
        stampLine(paintWith(canvas, colour), stampShapeOf(false, pen), x0 - 1, y, x1, y);
        return history.endChange();
    }
    // A copy of the canvas to compare with later.
    SDL_Surface* snapshot() { return SDL_ConvertSurface(canvas.surface, canvas.surface->format, 0); }
    int differences(const SDL_Surface* other) {
        if (other->w != canvas.width() || other->h != canvas.height()) return -1;
        int n = 0;
        for (int y = 0; y < other->h; ++y)
            for (int x = 0; x < other->w; ++x)
                n += readRawPixel(canvas.surface, x, y) != readRawPixel(other, x, y);
        return n;
    }
};

}  // namespace

// A dot costs its pixel and some bookkeeping, not the canvas; a stroke
// across tiles keeps no more than its bounding box; painting a colour onto
// itself records nothing.
TEST_F(HistoryTest, StepsKeepOnlyWhatChanged) {
    ASSERT_TRUE(canvas.newCanvas(4096, 4096));
    for (int i = 0; i < 100; ++i) {
        history.beginChange(canvas);
        history.aboutToChange(37 * i, 41 * i, 1, 1);
        stampPen(pen, 37 * i, 41 * i, kWhite);
        ASSERT_EQ(history.endChange(), RecordOutcome::Recorded);
    }
    EXPECT_EQ(history.steps(), 100u);
    EXPECT_LT(history.bytesHeld(), 100u * 256);

    const size_t before = history.bytesHeld();
    ASSERT_EQ(line(10, 300, 500), RecordOutcome::Recorded);  // five tiles wide, one row high
    EXPECT_LE(history.bytesHeld() - before, 291u * 2 + 512);
    EXPECT_EQ(line(10, 300, 500), RecordOutcome::Nothing);
    EXPECT_EQ(history.steps(), 101u);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(surfacePixel(canvas.surface, 10, 500).r, 0);
    EXPECT_EQ(surfacePixel(canvas.surface, 300, 500).r, 0);
    EXPECT_EQ(surfacePixel(canvas.surface, 37, 41).r, 255);  // the dots stay
}

// Undo after undo walks back, redo forward; a new action after stepping
// back drops the steps ahead; each move counts as a canvas edit.
TEST_F(HistoryTest, WalkBackAndForwardAndBranch) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    std::vector<SDL_Surface*> states{snapshot()};
    for (int y : {10, 20, 30}) {
        ASSERT_EQ(line(5, 100, y), RecordOutcome::Recorded);
        states.push_back(snapshot());
    }
    EXPECT_EQ(history.canvasEdits, 3u);
    for (int k = 3; k > 0; --k) {
        EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
        EXPECT_EQ(history.position(), static_cast<size_t>(k - 1));
        EXPECT_EQ(differences(states[static_cast<size_t>(k - 1)]), 0) << k;
    }
    EXPECT_EQ(history.undo(canvas), UndoOutcome::NothingToUndo);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(history.redo(canvas), UndoOutcome::Redone);
        EXPECT_EQ(differences(states[static_cast<size_t>(k)]), 0) << k;
    }
    EXPECT_EQ(history.redo(canvas), UndoOutcome::NothingToRedo);
    EXPECT_EQ(history.canvasEdits, 9u);
    history.undo(canvas);
    history.undo(canvas);
    ASSERT_EQ(line(5, 100, 40), RecordOutcome::Recorded);
    EXPECT_EQ(history.steps(), 2u);
    EXPECT_EQ(history.redo(canvas), UndoOutcome::NothingToRedo);
    for (SDL_Surface* s : states) SDL_FreeSurface(s);
}

// Beyond the budget the oldest steps go first; the newest always stays.
TEST_F(HistoryTest, TheBudgetDropsTheOldestSteps) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    ASSERT_EQ(line(0, 63, 10), RecordOutcome::Recorded);  // one tile, 64 pixels
    const size_t one = history.bytesHeld();
    history.setBudget(2 * one);
    ASSERT_EQ(line(0, 63, 20), RecordOutcome::Recorded);
    ASSERT_EQ(line(0, 63, 30), RecordOutcome::Recorded);
    EXPECT_EQ(history.steps(), 2u);
    EXPECT_LE(history.bytesHeld(), 2 * one);
    history.undo(canvas);
    history.undo(canvas);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::NothingToUndo);
    EXPECT_EQ(surfacePixel(canvas.surface, 5, 10).r, 255);  // its step was dropped
    EXPECT_EQ(surfacePixel(canvas.surface, 5, 20).r, 0);
    EXPECT_EQ(surfacePixel(canvas.surface, 5, 30).r, 0);

    history.setBudget(0);  // a whole picture over the budget is still the last step
    SDL_Surface* previous = nullptr;
    ASSERT_TRUE(canvas.newCanvas(100, 100, &previous));
    EXPECT_EQ(history.recordReplaced(previous), RecordOutcome::Recorded);
    EXPECT_EQ(history.steps(), 1u);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(canvas.width(), 320);
}

// When memory for a step cannot be had, the action still paints, the
// older steps stay usable and the steps ahead go; an inversion needs no
// memory of its own.
TEST_F(HistoryTest, MemoryThatCannotBeHadKeepsTheOlderSteps) {
    ASSERT_TRUE(canvas.newCanvas(320, 240));
    ASSERT_EQ(line(0, 50, 10, Rgb{255, 0, 0}), RecordOutcome::Recorded);
    ASSERT_EQ(line(0, 50, 20), RecordOutcome::Recorded);
    ASSERT_EQ(history.undo(canvas), UndoOutcome::Undone);  // a step ahead
    const size_t held = history.bytesHeld();
    int allowed = 2;  // a stroke over three tiles fails at its third
    history.setMemoryGate([&](size_t) { return allowed-- > 0; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(line(0, 150, 100), RecordOutcome::NoMemory);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "_Can't keep the last action for undo: not enough memory\n");
    EXPECT_EQ(surfacePixel(canvas.surface, 150, 100).r, 255);
    EXPECT_EQ(history.steps(), 1u);
    EXPECT_LE(history.bytesHeld(), held);
    EXPECT_EQ(history.canvasEdits, 4u);

    pointer.y = 100;
    EXPECT_EQ(step(TOOL_INVERT).record, RecordOutcome::Recorded);
    EXPECT_EQ(surfacePixel(canvas.surface, 200, 200).r, 255);
    EXPECT_EQ(surfacePixel(canvas.surface, 150, 100).r, 0);
    EXPECT_EQ(history.steps(), 2u);

    // Undone, the inversion leaves the unrecorded line; the red line's step
    // then takes its pixels back to black, and its redo brings the red back.
    history.setMemoryGate(nullptr);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(surfacePixel(canvas.surface, 200, 200).r, 0);
    EXPECT_EQ(surfacePixel(canvas.surface, 150, 100).r, 255);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 10).r, 0);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::NothingToUndo);
    EXPECT_EQ(history.redo(canvas), UndoOutcome::Redone);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 10).r, 255);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 10).g, 0);
}

// An inversion holds no pixels, so on a big picture it does not push the
// older steps out of the budget (a copy of this picture would take all of
// the console's 8 MiB), and its undo and redo are exact.
TEST_F(HistoryTest, AnInversionKeepsNoPixelsAndTheOlderSteps) {
    ASSERT_TRUE(canvas.newCanvas(2048, 2048));
    history.setBudget(8u << 20);
    ASSERT_EQ(line(0, 50, 10, Rgb{255, 0, 0}), RecordOutcome::Recorded);
    SDL_Surface* painted = snapshot();
    const size_t held = history.bytesHeld();
    pointer.y = 100;
    ASSERT_EQ(step(TOOL_INVERT).record, RecordOutcome::Recorded);
    EXPECT_LT(history.bytesHeld() - held, 1024u);
    EXPECT_EQ(history.steps(), 2u);
    EXPECT_EQ(differences(painted), 2048 * 2048);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(differences(painted), 0);
    EXPECT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 10).r, 0);
    EXPECT_EQ(history.redo(canvas), UndoOutcome::Redone);
    EXPECT_EQ(history.redo(canvas), UndoOutcome::Redone);
    EXPECT_EQ(differences(painted), 2048 * 2048);
    EXPECT_EQ(surfacePixel(canvas.surface, 20, 10).g, 255);  // red inverted is cyan
    SDL_FreeSurface(painted);

    // A picture of another size put in behind the history's back: the
    // inversion no longer fits it and the history goes.
    SDL_Surface* previous = nullptr;
    ASSERT_TRUE(canvas.newCanvas(100, 100, &previous));
    SDL_FreeSurface(previous);
    testing::internal::CaptureStderr();
    EXPECT_EQ(history.undo(canvas), UndoOutcome::NothingToUndo);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "_Undo history dropped: it no longer fits the picture\n");
    EXPECT_EQ(history.steps(), 0u);
}

// Undo and redo that bring back a picture of another size show it as a load
// does: re-centred at zoom 1. A picture of the same size, or pixels, keep the
// view the user chose.
TEST_F(HistoryTest, APictureOfAnotherSizeIsShownAsALoadShowsIt) {
    struct Case { int w, h; bool resized; };
    const Case cases[] = {{1000, 800, true}, {100, 60, true}, {320, 600, true},
                          {320, 240, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        history.clear();
        ASSERT_TRUE(canvas.newCanvas(320, 240));
        SDL_Surface* previous = nullptr;
        ASSERT_TRUE(canvas.newCanvas(c.w, c.h, &previous));
        ASSERT_EQ(history.recordReplaced(previous), RecordOutcome::Recorded);
        for (UndoOutcome expected : {UndoOutcome::Undone, UndoOutcome::Redone}) {
            canvas.zoom = 3.0;
            canvas.scrollX = 700;
            canvas.scrollY = -50;
            ASSERT_EQ(expected == UndoOutcome::Undone ? history.undo(canvas)
                                                      : history.redo(canvas),
                      expected);
            if (c.resized) {
                EXPECT_EQ(canvas.zoom, 1.0);
                EXPECT_EQ(canvas.scrollX, canvas.width() / 2 - 160);
                EXPECT_EQ(canvas.scrollY, canvas.height() / 2 - 120);
            } else {
                EXPECT_EQ(canvas.zoom, 3.0);
                EXPECT_EQ(canvas.scrollX, 700);
                EXPECT_EQ(canvas.scrollY, -50);
            }
        }
        EXPECT_EQ(canvas.width(), c.w);
    }
    // A step of pixels keeps the view.
    ASSERT_EQ(line(2, 9, 5), RecordOutcome::Recorded);
    canvas.zoom = 2.5;
    canvas.scrollX = 40;
    ASSERT_EQ(history.undo(canvas), UndoOutcome::Undone);
    EXPECT_EQ(canvas.zoom, 2.5);
    EXPECT_EQ(canvas.scrollX, 40);
}
