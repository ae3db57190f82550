// The undo history. A change in place saves each 64x64 tile of the canvas
// the first time it is about to be painted; when the action ends, each
// saved tile is cut down to the rectangle where the canvas now differs from
// it, and those rectangles become the step. Undo and redo exchange a step's
// pixels with the canvas's, so neither needs memory and neither can stop
// half-way. A step that replaced the whole picture keeps the other picture;
// an inversion keeps nothing, as inverting again undoes it.
#include "paint/history.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/drawing.h"
#include "engine/report.h"
#include "paint/canvas.h"

namespace {

// Locks a surface for direct pixel access for the lifetime of the object.
class PixelLock {
public:
    explicit PixelLock(SDL_Surface* s) : s_(SDL_MUSTLOCK(s) ? s : nullptr) {
        if (s_ != nullptr && SDL_LockSurface(s_) != 0) s_ = nullptr;
    }
    ~PixelLock() {
        if (s_ != nullptr) SDL_UnlockSurface(s_);
    }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

private:
    SDL_Surface* s_;
};

uint8_t* pixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
           static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel;
}

size_t pictureBytes(const SDL_Surface* s) {
    return static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
}

}  // namespace

History::~History() { clear(); }

void History::setBudget(size_t bytes) { budget_ = bytes; }

History::Buffer History::allocate(size_t bytes) const {
    if (bytes == 0 || !allows(bytes)) return Buffer();
    return Buffer(static_cast<uint8_t*>(std::malloc(bytes)));
}

void History::resetPending() {
    if (pending_.surface != nullptr) SDL_FreeSurface(pending_.surface);  // let go of our hold
    pending_.surface = nullptr;
    pending_.canvas = nullptr;
    pending_.tiles.clear();
    pending_.tiles.shrink_to_fit();
    pending_.tilesX = pending_.tilesY = 0;
    pending_.failed = false;
}

void History::beginChange(Canvas& canvas) {
    if (changing()) endChange();
    SDL_Surface* s = canvas.surface;
    if (s == nullptr) return;
    // Held, so that the saved tiles can always be compared with it.
    ++s->refcount;
    pending_.canvas = &canvas;
    pending_.surface = s;
    pending_.tilesX = (s->w + kTile - 1) / kTile;
    pending_.tilesY = (s->h + kTile - 1) / kTile;
    try {
        pending_.tiles.resize(static_cast<size_t>(pending_.tilesX) *
                              static_cast<size_t>(pending_.tilesY));
    } catch (const std::bad_alloc&) {
        pending_.failed = true;
    }
}

void History::saveTile(int tx, int ty) {
    SDL_Surface* s = pending_.surface;
    const int bpp = s->format->BytesPerPixel;
    const int x0 = tx * kTile, y0 = ty * kTile;
    const int w = std::min(kTile, s->w - x0), h = std::min(kTile, s->h - y0);
    const size_t rowBytes = static_cast<size_t>(w) * bpp;
    Buffer tile = allocate(rowBytes * static_cast<size_t>(h));
    if (!tile) {
        // The change cannot be kept: let go of what was saved for it.
        pending_.failed = true;
        pending_.tiles.clear();
        pending_.tiles.shrink_to_fit();
        return;
    }
    PixelLock lock(s);
    for (int r = 0; r < h; ++r)
        std::memcpy(tile.get() + rowBytes * r, pixelAt(s, x0, y0 + r), rowBytes);
    pending_.tiles[static_cast<size_t>(ty) * pending_.tilesX + tx] = std::move(tile);
}

void History::aboutToChange(int64_t x, int64_t y, int64_t w, int64_t h) {
    SDL_Surface* s = pending_.surface;
    if (s == nullptr || pending_.failed || w <= 0 || h <= 0) return;
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(x + w, s->w), y1 = std::min<int64_t>(y + h, s->h);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty) {
        for (int64_t tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx) {
            const size_t i = static_cast<size_t>(ty * pending_.tilesX + tx);
            if (!pending_.tiles[i]) saveTile(static_cast<int>(tx), static_cast<int>(ty));
            if (pending_.failed) return;
        }
    }
}

// Each saved tile, cut to the rectangle where the canvas differs from it,
// becomes a patch; tiles the action left unchanged are let go.
bool History::patchesFromTiles(std::vector<Patch>& out) {
    SDL_Surface* s = pending_.surface;
    const int bpp = s->format->BytesPerPixel;
    PixelLock lock(s);
    for (int ty = 0; ty < pending_.tilesY; ++ty) {
        for (int tx = 0; tx < pending_.tilesX; ++tx) {
            Buffer& tile = pending_.tiles[static_cast<size_t>(ty) * pending_.tilesX + tx];
            if (!tile) continue;
            const int x0 = tx * kTile, y0 = ty * kTile;
            const int w = std::min(kTile, s->w - x0), h = std::min(kTile, s->h - y0);
            const size_t rowBytes = static_cast<size_t>(w) * bpp;
            auto before = [&](int r) { return tile.get() + rowBytes * r; };
            auto now = [&](int r) { return pixelAt(s, x0, y0 + r); };
            auto differs = [&](int r) { return std::memcmp(before(r), now(r), rowBytes) != 0; };
            // The first and the last changed row, each sought from its end.
            int top = 0;
            while (top < h && !differs(top)) ++top;
            if (top == h) {
                tile.reset();
                continue;
            }
            int bottom = h - 1;
            while (bottom > top && !differs(bottom)) --bottom;
            // The changed columns, from the rows between, until they span
            // the tile (at once for a tile painted all over).
            int left = w, right = -1;
            for (int r = top; r <= bottom && (left > 0 || right < w - 1); ++r) {
                const uint8_t* b = before(r);
                const uint8_t* n = now(r);
                if (std::memcmp(b, n, rowBytes) == 0) continue;
                size_t first = 0, last = rowBytes - 1;
                while (b[first] == n[first]) ++first;
                while (b[last] == n[last]) --last;
                left = std::min(left, static_cast<int>(first / bpp));
                right = std::max(right, static_cast<int>(last / bpp));
            }
            const int cw = right - left + 1, ch = bottom - top + 1;
            const size_t cropRow = static_cast<size_t>(cw) * bpp;
            if (cw != w || ch != h) {
                // Rows move towards the start only, so they can be moved in place.
                uint8_t* p = tile.get();
                for (int r = 0; r < ch; ++r)
                    std::memmove(p + cropRow * r, p + rowBytes * (top + r) + left * bpp, cropRow);
                if (void* smaller = std::realloc(p, cropRow * ch)) {
                    tile.release();
                    tile.reset(static_cast<uint8_t*>(smaller));
                }
            }
            out.push_back(Patch{x0 + left, y0 + top, cw, ch, std::move(tile)});
        }
    }
    return true;
}

void History::dropRedoSteps() {
    while (steps_.size() > position_) {
        bytes_ -= steps_.back().bytes;
        steps_.pop_back();
    }
}

RecordOutcome History::push(Step&& step) {
    dropRedoSteps();
    try {
        steps_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        ++canvasEdits;
        return RecordOutcome::NoMemory;
    }
    bytes_ += steps_.back().bytes;
    position_ = steps_.size();
    while (steps_.size() > 1 && bytes_ > budget_) {
        bytes_ -= steps_.front().bytes;
        steps_.pop_front();
        --position_;
    }
    lastMoveWasUndo_ = false;
    ++canvasEdits;
    return RecordOutcome::Recorded;
}

RecordOutcome History::endChange() {
    if (!changing()) return RecordOutcome::Nothing;
    if (pending_.canvas->surface != pending_.surface) {
        reportError("_Undo history dropped: ", "the picture was replaced during a change");
        clear();
        return RecordOutcome::Nothing;
    }
    return keepPending();
}

RecordOutcome History::keepPending() {
    Step step;
    step.bytesPerPixel = pending_.surface->format->BytesPerPixel;
    bool kept = !pending_.failed;
    if (kept) {
        try {
            kept = patchesFromTiles(step.patches);
        } catch (const std::bad_alloc&) {
            kept = false;
        }
    }
    resetPending();
    if (!kept) return changedWithoutStep();
    if (step.patches.empty()) return RecordOutcome::Nothing;
    step.bytes = sizeof(Step) + step.patches.size() * sizeof(Patch);
    for (const Patch& p : step.patches)
        step.bytes += static_cast<size_t>(p.w) * p.h * step.bytesPerPixel;
    return push(std::move(step));
}

RecordOutcome History::changedWithoutStep() {
    reportError("_Can't keep the last action for undo: ", "not enough memory");
    dropRedoSteps();
    lastMoveWasUndo_ = false;
    ++canvasEdits;
    return RecordOutcome::NoMemory;
}

RecordOutcome History::recordReplaced(SDL_Surface* previous) {
    if (changing()) {
        if (pending_.surface == previous) keepPending();
        else resetPending();
    }
    if (previous == nullptr) return RecordOutcome::Nothing;
    Step step;
    step.picture.reset(previous);
    step.bytes = sizeof(Step) + pictureBytes(previous);
    const RecordOutcome outcome = push(std::move(step));
    if (outcome == RecordOutcome::NoMemory) {
        // The older steps were made on the picture just replaced.
        reportError("_Can't keep the last action for undo: ", "not enough memory");
        clear();
    }
    return outcome;
}

RecordOutcome History::recordInversion(Canvas& canvas) {
    if (changing()) endChange();
    SDL_Surface* s = canvas.surface;
    if (!invertsInPlace(s) || !invertSurface(s)) return RecordOutcome::Nothing;
    Step step;
    step.inversion = true;
    step.bytesPerPixel = s->format->BytesPerPixel;
    step.width = s->w;
    step.height = s->h;
    step.bytes = sizeof(Step);
    return push(std::move(step));
}

RecordOutcome History::invertPicture(Canvas& canvas, const SDL_Surface* screen) {
    if (canvas.invertsInPlace()) return recordInversion(canvas);
    SDL_Surface* inverted = copyPicture(canvas.surface, screen);
    if (inverted == nullptr) {
        if (!canvas.invertAll()) return RecordOutcome::Nothing;
        return changedWithoutStep();
    }
    if (!invertSurface(inverted)) {
        SDL_FreeSurface(inverted);
        return RecordOutcome::Nothing;
    }
    SDL_Surface* previous = canvas.surface;
    canvas.surface = inverted;
    return recordReplaced(previous);
}

SDL_Surface* History::copyPicture(SDL_Surface* picture, const SDL_Surface* screen) {
    if (picture == nullptr || !allows(pictureBytes(picture))) return nullptr;
    return displayFormatCopy(picture, screen);
}

bool History::fits(const Step& step, const SDL_Surface* canvas) const {
    if (canvas == nullptr) return false;
    if (step.picture) return true;
    if (canvas->format->BytesPerPixel != step.bytesPerPixel) return false;
    if (step.inversion) return canvas->w == step.width && canvas->h == step.height;
    for (const Patch& p : step.patches)
        if (p.x < 0 || p.y < 0 || p.x + p.w > canvas->w || p.y + p.h > canvas->h) return false;
    return true;
}

void History::exchange(Step& step, Canvas& canvas) {
    if (step.picture) {
        SDL_Surface* other = step.picture.release();
        step.picture.reset(canvas.surface);
        const bool resized = canvas.width() != other->w || canvas.height() != other->h;
        canvas.surface = other;
        // A picture of another size is shown as a load shows it: the view
        // kept from the old one could lie beside it.
        if (resized) {
            canvas.recentre();
            canvas.zoom = 1.0;
        }
        bytes_ -= step.bytes;
        step.bytes = sizeof(Step) + pictureBytes(step.picture.get());
        bytes_ += step.bytes;
        return;
    }
    if (step.inversion) {
        invertSurface(canvas.surface);  // in place: cannot fail (see fits)
        return;
    }
    SDL_Surface* s = canvas.surface;
    PixelLock lock(s);
    for (Patch& p : step.patches) {
        const size_t rowBytes = static_cast<size_t>(p.w) * step.bytesPerPixel;
        for (int r = 0; r < p.h; ++r) {
            uint8_t* kept = p.pixels.get() + rowBytes * r;
            std::swap_ranges(kept, kept + rowBytes, pixelAt(s, p.x, p.y + r));
        }
    }
}

UndoOutcome History::undo(Canvas& canvas) {
    if (changing()) endChange();
    if (position_ == 0) return UndoOutcome::NothingToUndo;
    Step& step = steps_[position_ - 1];
    if (!fits(step, canvas.surface)) {
        // Only a picture replaced behind the history's back gets here.
        reportError("_Undo history dropped: ", "it no longer fits the picture");
        clear();
        return UndoOutcome::NothingToUndo;
    }
    exchange(step, canvas);
    --position_;
    lastMoveWasUndo_ = true;
    ++canvasEdits;
    return UndoOutcome::Undone;
}

UndoOutcome History::redo(Canvas& canvas) {
    if (changing()) endChange();
    if (position_ >= steps_.size()) return UndoOutcome::NothingToRedo;
    Step& step = steps_[position_];
    if (!fits(step, canvas.surface)) {
        reportError("_Undo history dropped: ", "it no longer fits the picture");
        clear();
        return UndoOutcome::NothingToRedo;
    }
    exchange(step, canvas);
    ++position_;
    lastMoveWasUndo_ = false;
    ++canvasEdits;
    return UndoOutcome::Redone;
}

UndoOutcome History::toggle(Canvas& canvas) {
    if (changing()) endChange();
    if (lastMoveWasUndo_ && position_ < steps_.size()) return redo(canvas);
    if (position_ > 0) return undo(canvas);
    if (position_ < steps_.size()) return redo(canvas);
    return UndoOutcome::NothingToUndo;
}

void History::clear() {
    resetPending();
    steps_.clear();
    position_ = 0;
    bytes_ = 0;
    lastMoveWasUndo_ = false;
}

void History::tagNewest(uint64_t tag) {
    if (!steps_.empty()) steps_.back().tag = tag;
}

bool History::holds(uint64_t tag) const {
    for (const Step& step : steps_)
        if (step.tag == tag) return true;
    return false;
}
