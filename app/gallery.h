// The gallery: an overlay that shows a folder's pictures as thumbnails in a
// grid with their names, its sub-folders and parent as entries, and a "new
// file" tile; the D-pad, the wheel, the mouse and the touchscreen move
// through it, and the chosen picture opens in place of the canvas. A row of
// the overlay table (app/dialogs.cpp).
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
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

// Tile 0 saves the picture under a new name; tile i > 0 is entry i - 1 of
// the listing.
struct Gallery {
    std::string folder;        // the folder shown, as it was reached
    FolderListing listing;     // its entries
    size_t chosen = 0;         // the tile chosen
    size_t first = 0;          // the first tile of the page shown
    size_t wantedFirst = SIZE_MAX;  // the page whose thumbnails were asked for
    uint32_t changes = 0;      // raised when the tiles' contents change (a listing, a thumbnail)
    ThumbnailMaker thumbnails; // the entries' thumbnails, by entry index

    Gallery();
    size_t tileCount() const { return listing.entries.size() + 1; }
    // The listing's entry shown on tile, or null for the "new file" tile.
    const FolderEntry* entry(size_t tile) const {
        return tile == 0 || tile > listing.entries.size() ? nullptr : &listing.entries[tile - 1];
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
// A desktop key while the gallery is in front (arrows, page keys, Escape,
// Backspace); false when it takes none.
bool galleryKey(Application& app, SDLKey key);
// A wheel notch: a page back (up) or forward.
void galleryWheel(Application& app, bool up);
// B's release closes the gallery (its press is taken by galleryButton).
// True when it did.
bool galleryButtonUp(Application& app, int button);

// The overlay table's row: the tiles' clicks and the thumbnails' arrival,
// what it shows, its drawing, the console buttons it takes, its timer.
void galleryAct(Application& app);
void showGallery(Application& app, OverlayShown& shown);
void drawGallery(Engine& engine, TextRenderer& text, const Snapshot& s);
bool galleryButton(Application& app, int button);
uint32_t galleryMsUntilDue(const Application& app);
// The folder button again, over the toolbar's own, closes the gallery.
inline constexpr Button kGalleryButtons[] = {
    {"file", 296, kToolbarTop + 14, 10, {296, kToolbarTop + 14, 306, kToolbarTop + 24}, closeGallery},
};
