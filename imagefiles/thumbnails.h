// Thumbnails of picture files for the gallery: one made by reading the
// file's header through the slot files' checks and, when they pass,
// decoding it and shrinking it to fit a tile; and a maker that does that on
// a thread of its own for the tiles asked for, so that a pass never waits
// on a decoder.
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A thumbnail of the picture file at path that fits in maxWidth x
// maxHeight with its proportions kept (averaged down; a small picture is
// enlarged by a whole factor), in 32-bit RGB; null when the file cannot be
// shown: not a regular file, not a picture, damaged, or with a side above
// maxSide (then only its header was read). Safe on any thread.
SDL_Surface* makeThumbnail(const std::string& path, int maxWidth, int maxHeight, int maxSide);

// The picture scaled to fit maxWidth x maxHeight as makeThumbnail does, in
// 32-bit RGB; null for want of memory. Safe on any thread.
SDL_Surface* fitPicture(SDL_Surface* picture, int maxWidth, int maxHeight);

class ThumbnailMaker {
public:
    enum class State { None, Waiting, Ready, Broken };

    ThumbnailMaker(int maxWidth, int maxHeight, int maxSide);
    ~ThumbnailMaker();  // stop(), and frees the thumbnails
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // Forgets the thumbnails and takes a new list of files, by index; an
    // empty path has no thumbnail (State::None). Returns at once, even while
    // a picture of the old list is being decoded.
    void start(std::vector<std::string> files);
    // Forgets the list and frees the thumbnails.
    void clear() { start({}); }
    // The thumbnails of files [first, first + count) are made next, in that
    // order; no others are started.
    void want(size_t first, size_t count);
    // Takes in the thumbnails finished since the last call; how many came.
    size_t collect();
    // Ends the thread once the thumbnail being made is done; none are made
    // after.
    void stop();
    // How many thumbnails are made and wait to be collected.
    size_t arrivals() const;
    // Whether a wanted thumbnail is still to come.
    bool waiting() const;

    State state(size_t i) const { return i < states_.size() ? states_[i] : State::None; }
    SDL_Surface* picture(size_t i) const { return i < pictures_.size() ? pictures_[i] : nullptr; }

private:
    struct Done {
        uint64_t generation;
        size_t index;
        SDL_Surface* picture;  // null: broken
    };
    void run();
    void freePictures();

    const int maxWidth_, maxHeight_, maxSide_;
    // Main thread only.
    std::vector<State> states_;
    std::vector<SDL_Surface*> pictures_;
    // Shared with the worker, under lock_.
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::vector<std::string> files_;
    std::deque<size_t> queue_;   // indices still to make, in order
    std::vector<Done> done_;     // made, not yet collected
    uint64_t generation_ = 0;    // raised by start(): older results are dropped
    bool stop_ = false;
    bool busy_ = false;          // the worker is making files_[making_]
    size_t making_ = 0;
    std::thread worker_;
};
