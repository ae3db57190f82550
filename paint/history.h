// The undo history: the actions that changed the canvas, oldest first, each
// kept as the parts of the picture it changed, and a position in them that
// undo moves back and redo forward. Works on the canvas's surface only.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class Canvas;

// What recording an action came to.
enum class RecordOutcome {
    Nothing,   // the action changed no pixel: no step
    Recorded,  // a new step
    NoMemory,  // the action changed the canvas but its step could not be kept
};

// What a move through the history did.
enum class UndoOutcome {
    Undone,         // the step before the position was taken back
    Redone,         // the step after the position was made again
    NothingToUndo,  // no step before the position: nothing changed
    NothingToRedo,  // no step after the position: nothing changed
};

// Asked before each allocation of pixel memory for the history, with its
// size in bytes; false refuses it as if memory had run out. Tests use it.
using MemoryGate = std::function<bool(size_t bytes)>;

class History {
public:
    // Changed parts are saved in tiles of this side while an action runs.
    static constexpr int kTile = 64;

    History() = default;
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Steps before the newest are dropped, oldest first, while all steps
    // together hold more than this many bytes. The newest step is always
    // kept, as the single undo level always was.
    void setBudget(size_t bytes);
    size_t budget() const { return budget_; }
    void setMemoryGate(MemoryGate gate) { gate_ = std::move(gate); }

    // An action that paints on the canvas in place (a stroke, a fill):
    // beginChange, then aboutToChange before painting each part, then
    // endChange, which keeps what differs. A change under way is ended
    // before any other recording, undo or redo. Should the canvas's picture
    // be replaced while a change is under way other than through
    // recordReplaced, the steps no longer fit it and the history is dropped.
    void beginChange(Canvas& canvas);
    bool changing() const { return pending_.surface != nullptr; }
    // Rectangle (x, y, w, h) of the canvas is about to be painted; parts
    // off the canvas are ignored.
    void aboutToChange(int64_t x, int64_t y, int64_t w, int64_t h);
    RecordOutcome endChange();

    // The canvas's picture was replaced (new image, load, invert) and
    // previous, now owned by the history, was the picture before. A change
    // under way on previous is ended first.
    RecordOutcome recordReplaced(SDL_Surface* previous);
    // Inverts the canvas's picture in place (see invertsInPlace) as one
    // step that holds no pixels: undo and redo invert it again. A change
    // under way is ended first.
    RecordOutcome recordInversion(Canvas& canvas);
    // The invert tool: the canvas's picture inverted as one step. A picture
    // of 2 or 4 bytes a pixel is inverted in place (recordInversion).
    // Otherwise the inverted copy replaces it and the picture before
    // becomes the step; without memory for a copy it is inverted in place
    // and no step is kept. The view stays.
    RecordOutcome invertPicture(Canvas& canvas, const SDL_Surface* screen);
    // The canvas was changed without a step (its memory could not be had):
    // the steps ahead are dropped, the older ones stay.
    RecordOutcome changedWithoutStep();
    // A copy of picture in screen's format for an action that replaces the
    // canvas, or null when its memory cannot be had.
    SDL_Surface* copyPicture(SDL_Surface* picture, const SDL_Surface* screen);

    UndoOutcome undo(Canvas& canvas);
    UndoOutcome redo(Canvas& canvas);
    // The toolbar's undo/redo: undoes the last action and, used again,
    // redoes it. Right after an undo it redoes; otherwise it undoes, or
    // redoes when there is nothing to undo.
    UndoOutcome toggle(Canvas& canvas);

    size_t steps() const { return steps_.size(); }
    // Marks the newest step with tag (not 0), so that whoever keeps
    // something for as long as that step can be undone or redone can ask
    // whether it still can (holds).
    void tagNewest(uint64_t tag);
    bool holds(uint64_t tag) const;
    // Steps now in effect: undo takes back step position(), redo makes step
    // position() + 1 again (both counted from 1, oldest first).
    size_t position() const { return position_; }
    // Bytes the steps hold: their pixels and their bookkeeping.
    size_t bytesHeld() const { return bytes_; }
    // Drops every step and any change under way.
    void clear();

    // Counts every change of the canvas the history sees: a step recorded,
    // undone or redone, and an action that could not be recorded. Whoever
    // keeps a copy of the canvas compares it with the value at that time.
    uint64_t canvasEdits = 0;

private:
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;
    struct SurfaceDeleter {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    // Pixels of one rectangle of the canvas, rows packed, exchanged with
    // the canvas at each undo and redo.
    struct Patch {
        int x, y, w, h;
        Buffer pixels;
    };
    struct Step {
        std::vector<Patch> patches;  // a change in place
        int bytesPerPixel = 0;       // of the patches
        std::unique_ptr<SDL_Surface, SurfaceDeleter> picture;  // or a whole picture
        uint64_t tag = 0;            // see tagNewest
        bool inversion = false;      // or an inversion of a picture of this size:
        int width = 0, height = 0;   // bytesPerPixel, width, height
        size_t bytes = 0;
    };
    // The change under way: tiles of the canvas saved before they were painted.
    struct Pending {
        const Canvas* canvas = nullptr;
        SDL_Surface* surface = nullptr;  // the canvas's picture, held until the change ends
        int tilesX = 0;
        int tilesY = 0;
        std::vector<Buffer> tiles;  // row-major; empty where not saved
        bool failed = false;        // memory ran out: the change will not be kept
    };

    bool allows(size_t bytes) const { return !gate_ || gate_(bytes); }
    Buffer allocate(size_t bytes) const;
    void saveTile(int tx, int ty);
    bool patchesFromTiles(std::vector<Patch>& out);
    void dropRedoSteps();
    RecordOutcome push(Step&& step);
    bool fits(const Step& step, const SDL_Surface* canvas) const;
    void exchange(Step& step, Canvas& canvas);
    void resetPending();
    RecordOutcome keepPending();

    std::deque<Step> steps_;
    size_t position_ = 0;
    size_t bytes_ = 0;
    size_t budget_ = 32u << 20;
    bool lastMoveWasUndo_ = false;
    Pending pending_;
    MemoryGate gate_;
};
