// Thumbnails: the checked load of a picture file, an averaging reduction
// to the tile's size, and the thread that makes them in the order asked.
#include "imagefiles/thumbnails.h"

#include <algorithm>
#include <memory>

#include "imagefiles/file_checks.h"

namespace {

// The masks of the 32-bit RGB layout that every surface made here uses and that the averaging loop
// reads directly; there is no alpha mask.
constexpr Uint32 kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Held in a SurfacePtr so that it is freed on every early return; the pointer inside is null when
// SDL cannot make the surface.
SurfacePtr newRgb(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, kRed, kGreen, kBlue, 0),
                      &SDL_FreeSurface);
}

}  // namespace

SDL_Surface* fitPicture(SDL_Surface* picture, int maxWidth, int maxHeight) {
    if (picture == nullptr || picture->w <= 0 || picture->h <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return nullptr;
    SurfacePtr rgb(nullptr, &SDL_FreeSurface);
    SDL_Surface* source = picture;
    const SDL_PixelFormat* f = picture->format;
    // Any other layout is first blitted into a new RGB copy, so that the loop below can read each
    // pixel as one Uint32 with these masks. The colour key and alpha of the caller's surface are
    // switched off here and stay off afterwards.
    if (f->BitsPerPixel != 32 || f->Rmask != kRed || f->Gmask != kGreen || f->Bmask != kBlue) {
        rgb = newRgb(picture->w, picture->h);
        if (!rgb) return nullptr;
        SDL_Surface* copy = rgb.get();
        // A plain copy of the colours: no colour key or alpha blending.
        SDL_SetColorKey(picture, 0, 0);
        SDL_SetAlpha(picture, 0, 255);
        if (SDL_BlitSurface(picture, nullptr, copy, nullptr) != 0) return nullptr;
        source = copy;
    }
    const long long sw = source->w, sh = source->h;
    int w, h;
    // A picture that fits is enlarged by the largest whole factor both sides allow: 30x20 into
    // 100x50 gives min(3, 2) = 2, so the result is 60x40.
    if (sw <= maxWidth && sh <= maxHeight) {
        const long long factor = std::max(1LL, std::min(maxWidth / sw, maxHeight / sh));
        w = static_cast<int>(sw * factor);
        h = static_cast<int>(sh * factor);
    } else if (sw * maxHeight >= sh * maxWidth) {
        w = maxWidth;
        h = static_cast<int>(std::max(1LL, sh * maxWidth / sw));
    } else {
        h = maxHeight;
        w = static_cast<int>(std::max(1LL, sw * maxHeight / sh));
    }
    SurfacePtr out = newRgb(w, h);
    if (!out) return nullptr;
    if (SDL_MUSTLOCK(source)) SDL_LockSurface(source);
    const auto* src = static_cast<const Uint8*>(source->pixels);
    for (int y = 0; y < h; ++y) {
        // Each target pixel averages the source pixels its area covers (at
        // least one).
        const long long y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x) {
            const long long x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
            unsigned long long r = 0, g = 0, b = 0;
            for (long long sy = y0; sy < y1; ++sy) {
                const auto* p = reinterpret_cast<const Uint32*>(src + sy * source->pitch);
                for (long long sx = x0; sx < x1; ++sx) {
                    r += (p[sx] & kRed) >> 16;
                    g += (p[sx] & kGreen) >> 8;
                    b += p[sx] & kBlue;
                }
            }
            // n is at least 1 because y1 > y0 and x1 > x0. The sums are 64-bit, so even a large
            // block cannot overflow them.
            const unsigned long long n = static_cast<unsigned long long>((y1 - y0) * (x1 - x0));
            row[x] = static_cast<Uint32>(((r / n) << 16) | ((g / n) << 8) | (b / n));
        }
    }
    if (SDL_MUSTLOCK(source)) SDL_UnlockSurface(source);
    return out.release();
}

SDL_Surface* makeThumbnail(const std::string& path, int maxWidth, int maxHeight, int maxSide) {
    // A 1x1 surface supplies the target format, so that the file is decoded straight into 32-bit
    // RGB and fitPicture has no conversion to do.
    SurfacePtr format = newRgb(1, 1);
    if (!format) return nullptr;
    bool tooLarge = false;
    SurfacePtr picture(loadPictureFile(path, maxSide, tooLarge, format->format), &SDL_FreeSurface);
    if (!picture) return nullptr;
    return fitPicture(picture.get(), maxWidth, maxHeight);
}

ThumbnailMaker::ThumbnailMaker(int maxWidth, int maxHeight, int maxSide)
    : maxWidth_(maxWidth), maxHeight_(maxHeight), maxSide_(maxSide) {}

ThumbnailMaker::~ThumbnailMaker() {
    // The thread is stopped first so that it no longer adds to done_ while done_ is being freed.
    stop();
    for (const Done& d : done_) SDL_FreeSurface(d.picture);
    freePictures();
}

void ThumbnailMaker::stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
        // With the queue emptied, the worker takes nothing more. join() then waits for the
        // thumbnail in progress, and run() frees that one because stop_ is set. stop_ is never
        // cleared, so want() starts no thread afterwards.
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ThumbnailMaker::freePictures() {
    for (SDL_Surface* p : pictures_) SDL_FreeSurface(p);
    pictures_.clear();
    states_.clear();
}

void ThumbnailMaker::start(std::vector<std::string> files) {
    // states_ and pictures_ belong to the main thread and are rebuilt outside the lock. Raising
    // generation_ makes run() drop any picture of the old list that is still being decoded.
    freePictures();
    states_.resize(files.size(), State::None);
    pictures_.resize(files.size(), nullptr);
    for (size_t i = 0; i < files.size(); ++i)
        if (!files[i].empty()) states_[i] = State::Waiting;
    std::vector<Done> stale;
    {
        std::lock_guard<std::mutex> hold(lock_);
        ++generation_;
        files_ = std::move(files);
        queue_.clear();
        stale.swap(done_);
    }
    for (const Done& d : stale) SDL_FreeSurface(d.picture);
}

void ThumbnailMaker::want(size_t first, size_t count) {
    std::deque<size_t> wanted;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Neither one being made nor one made and not yet collected.
        auto underWay = [this](size_t i) {
            if (busy_ && making_ == i) return true;
            return std::any_of(done_.begin(), done_.end(), [i](const Done& d) { return d.index == i; });
        };
        for (size_t i = first; i < first + count && i < states_.size(); ++i)
            if (states_[i] == State::Waiting && !underWay(i)) wanted.push_back(i);
        // The queue is replaced, not extended: earlier requests outside this range are dropped.
        // The thread is started only at the first request that has something to make.
        queue_.swap(wanted);
        if (!worker_.joinable() && !queue_.empty() && !stop_) worker_ = std::thread(&ThumbnailMaker::run, this);
    }
    wake_.notify_one();
}

size_t ThumbnailMaker::collect() {
    std::vector<Done> arrived;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Results are swapped out under the lock so that the worker can keep adding to done_ while
        // they are taken in.
        arrived.swap(done_);
    }
    size_t count = 0;
    for (const Done& d : arrived) {
        // Results of an earlier list were dropped by start().
        if (d.index >= states_.size() || states_[d.index] != State::Waiting) {
            SDL_FreeSurface(d.picture);
            continue;
        }
        states_[d.index] = d.picture ? State::Ready : State::Broken;
        pictures_[d.index] = d.picture;
        ++count;
    }
    return count;
}

size_t ThumbnailMaker::arrivals() const {
    std::lock_guard<std::mutex> hold(lock_);
    return done_.size();
}

bool ThumbnailMaker::waiting() const {
    std::lock_guard<std::mutex> hold(lock_);
    return !queue_.empty() || !done_.empty() || busy_;
}

void ThumbnailMaker::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // The lock is held except while decoding, so start(), want() and collect() never wait on a
        // decoder.
        wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        const size_t index = queue_.front();
        queue_.pop_front();
        const uint64_t generation = generation_;
        // The path is copied because start() may replace files_ while the lock is released.
        const std::string file = files_[index];
        busy_ = true;
        making_ = index;
        hold.unlock();
        SDL_Surface* picture = makeThumbnail(file, maxWidth_, maxHeight_, maxSide_);
        hold.lock();
        busy_ = false;
        // A result is kept only if start() and stop() were not called meanwhile; otherwise it is
        // freed here.
        if (generation == generation_ && !stop_) done_.push_back({generation, index, picture});
        else SDL_FreeSurface(picture);
    }
}
