// The gallery: an overlay that shows a folder's pictures as thumbnails in a
// grid with their names, its sub-folders and parent as entries, and a "new
// file" tile; the D-pad, the wheel, the mouse and the touchscreen move
// through it, and the chosen picture opens in place of the canvas. A row of
// the overlay table (app/dialogs.cpp).
#pragma once
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/buttons.h"
#include "app/toolbar.h"
#include "imagefiles/folder_listing.h"
#include "imagefiles/thumbnails.h"

struct Application;
struct OverlayShown;
struct Snapshot;

// The grid: kGalleryColumns x kGalleryRows tiles a page, each a thumbnail
// of at most kThumbWidth x kThumbHeight over its name.
constexpr int kGalleryColumns = 4;
constexpr int kGalleryRows = 2;
constexpr size_t kGalleryPage = kGalleryColumns * kGalleryRows;
constexpr int kThumbWidth = 72;
constexpr int kThumbHeight = 64;

// A folder as the gallery lists it. Never changed once made: a new folder,
// or the same one listed again, is a new one, so that the screen tells
// listings apart by which one it shows (GalleryShown). Tile 0 saves the
// picture under a new name; tile i > 0 is entry i - 1 of the listing.
struct GalleryFolder {
    std::string path;       // the folder, as it was reached
    FolderListing listing;  // its entries

    size_t tileCount() const { return listing.entries.size() + 1; }
    // The listing's entry shown on tile, or null for the "new file" tile.
    const FolderEntry* entry(size_t tile) const {
        return tile == 0 || tile > listing.entries.size() ? nullptr : &listing.entries[tile - 1];
    }
};

struct Gallery {
    std::shared_ptr<const GalleryFolder> listed;  // the folder listed; never null
    size_t chosen = 0;         // the tile chosen
    size_t first = 0;          // the first tile of the page shown
    size_t wantedFirst = SIZE_MAX;  // the page whose thumbnails were asked for
    ThumbnailMaker thumbnails; // the entries' thumbnails, by entry index

    Gallery();
    const std::string& folder() const { return listed->path; }
    const FolderListing& listing() const { return listed->listing; }
    size_t tileCount() const { return listed->tileCount(); }
    const FolderEntry* entry(size_t tile) const { return listed->entry(tile); }
};

// A tile's thumbnail as the page shows it.
struct TileThumbnail {
    SDL_Surface* picture = nullptr;  // the thumbnail, once made (a surface is never
                                     // changed once made: its pixels are not compared)
    bool broken = false;             // the file cannot be shown
    bool operator==(const TileThumbnail& o) const { return picture == o.picture && broken == o.broken; }
};

// What the gallery shows: the folder listed, the page and the choice, and
// the thumbnails of the page's tiles. Drawn from and compared as it is.
struct GalleryShown {
    // Compared by which listing it is: while a snapshot holds one, no other
    // listing can take its address.
    std::shared_ptr<const GalleryFolder> folder;
    size_t first = 0;
    size_t chosen = 0;
    std::array<TileThumbnail, kGalleryPage> thumbnails{};  // by tile on the page
    bool operator==(const GalleryShown& o) const {
        return folder == o.folder && first == o.first && chosen == o.chosen && thumbnails == o.thumbnails;
    }
};

// Opens the gallery on the folder of the picture's own file, with that file
// chosen, or on save/ with the current slot's file chosen.
void openGallery(Application& app);
// Closes it; the listing and the thumbnails go.
void closeGallery(Application& app);
// The folder button and Ctrl+O: opens the gallery, or closes it when it is
// in front.
void toggleGallery(Application& app);
// Lists folder in the gallery (thumbnails start again) and chooses the tile
// named choose, else the first picture, else the first entry.
void showFolder(Gallery& gallery, const std::string& folder, const std::string& choose = "");
// Moves the choice by delta tiles (kept inside the list); the page follows.
void moveChoice(Gallery& gallery, long delta);
// What the chosen tile does: opens the picture (one undo step; the current
// slot's file as a slot load) or the folder, or saves under a new name; the
// picture and the new file close the gallery.
void openChosen(Application& app);

// The overlay table's row: the tiles' clicks and the thumbnails' arrival,
// what it shows, its drawing, its timer, and its input from one table of
// moves: the console buttons it takes (B closes at its release), the
// desktop keys (arrows, page keys, Home, End, Escape, Backspace) and the
// wheel (a page back, up, or forward). False when it takes none.
void galleryAct(Application& app);
void showGallery(Application& app, OverlayShown& shown);
void drawGallery(Engine& engine, TextRenderer& text, const Snapshot& s);
bool galleryButton(Application& app, int button);
bool galleryButtonUp(Application& app, int button);
bool galleryKey(Application& app, SDLKey key);
void galleryWheel(Application& app, bool up);
uint32_t galleryMsUntilDue(const Application& app);
// The folder button again, over the toolbar's own, closes the gallery.
inline constexpr Button kGalleryButtons[] = {
    {"file", 296, kToolbarTop + 14, 10, {296, kToolbarTop + 14, 306, kToolbarTop + 24}, closeGallery},
};
