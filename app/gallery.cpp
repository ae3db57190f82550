// The gallery overlay: the folder's listing as a grid of tiles, the choice
// and its pages, the thumbnails as they arrive from their thread, and what
// opening a tile does.
#include "app/gallery.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "app/application.h"
#include "app/key_map.h"
#include "app/screen.h"
#include "engine/files.h"
#include "engine/format.h"
#include "imagefiles/slots.h"

namespace {

// The grid under a title line: tiles of kTileWidth x kTileHeight, each a
// thumbnail box with the name below it.
constexpr int kTitleHeight = 16;
constexpr int kTileWidth = 80;
constexpr int kTileHeight = 96;
constexpr int kThumbLeft = (kTileWidth - kThumbWidth) / 2;
constexpr int kThumbTop = 6;
constexpr int kNameY = kThumbTop + kThumbHeight + 12;
constexpr int kNameWidth = kTileWidth - 4;
// How often a pass looks for thumbnails while some are still being made.
constexpr uint32_t kThumbnailPollMs = 15;
// Thumbnails asked for ahead of the page shown: the next page's.
constexpr size_t kPrefetchTiles = kGalleryPage;

const char* const kNewFileName = "New file";

SDL_Rect tileRect(size_t onPage) {
    const int col = static_cast<int>(onPage % kGalleryColumns), row = static_cast<int>(onPage / kGalleryColumns);
    return Engine::makeRect(col * kTileWidth, kTitleHeight + row * kTileHeight, kTileWidth, kTileHeight);
}

Box tileClick(size_t onPage) {
    const SDL_Rect r = tileRect(onPage);
    return Box{r.x, r.y, r.x + r.w - 1, r.y + r.h - 1};
}

void keepPageOnChoice(Gallery& g) {
    g.first = g.chosen - g.chosen % kGalleryPage;
}

size_t pageCount(const GalleryFolder& g) { return (g.tileCount() + kGalleryPage - 1) / kGalleryPage; }

// The last path component of folder ("a/b/" gives "b").
std::string lastName(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return splitPath(folder).name;
}

// The beginning of text that fits width pixels in font, with "…" after it
// when cut.
std::string fitText(TTF_Font* font, const std::string& text, int width) {
    if (font == nullptr) return text;
    std::string shown = displayableUtf8(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, shown.c_str(), &w, &h) != 0 || w <= width) return shown;
    const std::string ellipsis = "\xE2\x80\xA6";
    while (!shown.empty()) {
        // Drop the last character (its continuation bytes with it).
        size_t end = shown.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
        shown.erase(end);
        const std::string cut = shown + ellipsis;
        if (TTF_SizeUTF8(font, cut.c_str(), &w, &h) == 0 && w <= width) return cut;
    }
    return ellipsis;
}

// A folder drawn in the thumbnail box (x, y): a tab over a body.
void drawFolder(Engine& engine, int x, int y) {
    const int left = x + 14, top = y + 16;
    fillRect(engine, left, top, 18, 6, 200, 160, 60);
    fillRect(engine, left, top + 5, 44, 32, 230, 190, 90);
    engine.drawRect(Engine::makeRect(left, top + 5, 44, 32), 120, 90, 30, 0);
}

// The "new file" tile: a blank page with a plus.
void drawNewPage(Engine& engine, int x, int y) {
    const int left = x + 22, top = y + 10;
    fillRect(engine, left, top, 28, 40, 255, 255, 255);
    engine.drawRect(Engine::makeRect(left, top, 28, 40), 0, 0, 0, 0);
    fillRect(engine, left + 8, top + 19, 12, 2, 0, 0, 0);
    fillRect(engine, left + 13, top + 14, 2, 12, 0, 0, 0);
}

// A file that cannot be shown: a cross over the box.
void drawBroken(Engine& engine, int x, int y) {
    fillRect(engine, x, y, kThumbWidth, kThumbHeight, 250, 250, 250);
    engine.drawLine(x + 8, y + 8, x + kThumbWidth - 9, y + kThumbHeight - 9, 200, 0, 0);
    engine.drawLine(x + 8, y + kThumbHeight - 9, x + kThumbWidth - 9, y + 8, 200, 0, 0);
    engine.drawLine(x + 9, y + 8, x + kThumbWidth - 8, y + kThumbHeight - 9, 200, 0, 0);
    engine.drawLine(x + 9, y + kThumbHeight - 9, x + kThumbWidth - 8, y + 8, 200, 0, 0);
}

void drawThumbnail(Engine& engine, SDL_Surface* picture, int x, int y) {
    fillRect(engine, x, y, kThumbWidth, kThumbHeight, 250, 250, 250);
    const SDL_Rect src = Engine::makeRect(0, 0, picture->w, picture->h);
    const SDL_Rect dst = Engine::makeRect(x + (kThumbWidth - picture->w) / 2, y + (kThumbHeight - picture->h) / 2,
                                          picture->w, picture->h);
    engine.blitZoomed(picture, src, dst, 1.0);
}

}  // namespace

Gallery::Gallery()
    : listed(std::make_shared<const GalleryFolder>()), thumbnails(kThumbWidth, kThumbHeight, kMaxCanvasSide) {}

void showFolder(Gallery& g, const std::string& folder, const std::string& choose) {
    // folder may be the listing's own path, which goes with it: it is read
    // before the new listing takes the old one's place.
    auto listed = std::make_shared<GalleryFolder>();
    listed->path = folder;
    listed->listing = listFolder(folder);
    std::vector<std::string> files;
    files.reserve(listed->listing.entries.size());
    for (const FolderEntry& e : listed->listing.entries)
        files.push_back(e.kind == EntryKind::Picture ? joinPath(folder, e.name) : std::string());
    g.thumbnails.start(std::move(files));
    g.wantedFirst = SIZE_MAX;
    g.listed = std::move(listed);
    const auto& entries = g.listing().entries;
    auto at = [&](auto test) {
        return static_cast<size_t>(std::find_if(entries.begin(), entries.end(), test) - entries.begin());
    };
    size_t i = choose.empty() ? entries.size() : at([&](const FolderEntry& e) { return e.name == choose; });
    if (i == entries.size()) i = at([](const FolderEntry& e) { return e.kind == EntryKind::Picture; });
    if (i == entries.size()) i = at([](const FolderEntry& e) { return e.kind == EntryKind::Folder; });
    g.chosen = i < entries.size() ? i + 1 : (entries.empty() ? 0 : 1);
    keepPageOnChoice(g);
}

void moveChoice(Gallery& g, long delta) {
    const long last = static_cast<long>(g.tileCount()) - 1;
    const long to = std::clamp(static_cast<long>(g.chosen) + delta, 0L, last);
    g.chosen = static_cast<size_t>(to);
    keepPageOnChoice(g);
}

void openGallery(Application& app) {
    const std::string folder = app.document.folder();
    // The picture's own file is chosen in its folder; in the slot files'
    // folder, the slot the file buttons use.
    auto nameIn = [&folder](const std::string& file) {
        const PathParts parts = splitPath(file);
        return samePlace(folder, parts.folder.empty() ? "." : parts.folder) ? parts.name : std::string();
    };
    const std::string& own = app.document.file.path;
    std::string choose = own.empty() ? std::string() : nameIn(own);
    if (choose.empty()) choose = nameIn(slotFileName(app.slot.id, app.slot.format));
    showFolder(app.gallery, folder, choose);
    app.overlays.open(Overlay::Gallery);
}

void closeGallery(Application& app) {
    app.overlays.close(Overlay::Gallery);
    Gallery& g = app.gallery;
    g.thumbnails.clear();
    g.listed = std::make_shared<const GalleryFolder>();
    g.chosen = g.first = 0;
    g.wantedFirst = SIZE_MAX;
}

void toggleGallery(Application& app) {
    if (app.overlays.is(Overlay::Gallery)) closeGallery(app);
    else if (!app.overlays.any()) openGallery(app);
}

void openChosen(Application& app) {
    Gallery& g = app.gallery;
    const FolderEntry* e = g.entry(g.chosen);
    if (e == nullptr) {
        const std::string folder = g.folder();
        closeGallery(app);
        app.showOutcome(app.document.saveAsNew(folder));
        return;
    }
    if (e->kind == EntryKind::Picture) {
        const std::string path = joinPath(g.folder(), e->name);
        // The gallery closes either way, so that the status line's word on
        // the picture shows.
        closeGallery(app);
        // The current slot's file loads as the slot, as the folder button
        // did before: the numbered flow goes on (the picture takes no own
        // file, the floppy saves to the slot).
        Document& document = app.document;
        app.showOutcome(samePlace(path, slotFileName(app.slot.id, app.slot.format))
                            ? document.loadSlot(app.slot.id, app.slot.format)
                            : document.open(path));
        return;
    }
    // Back up, the folder left is chosen.
    const std::string choose = e->kind == EntryKind::Parent ? lastName(enterFolder(g.folder(), ".")) : "";
    showFolder(g, enterFolder(g.folder(), e->name), choose);
}

namespace {

// What a key, a button or a wheel notch does in the gallery.
enum class GalleryMove { Left, Right, Up, Down, PageBack, PageOn, First, Last, Open, Parent, Close, CloseAtRelease };

// The gallery's keys and console buttons, one row for each move: its
// desktop key (SDLK_UNKNOWN: none; a key that stands for a console button
// arrives as that button) and its console button (-1: none).
const struct {
    SDLKey key;
    int button;
    GalleryMove move;
} kGalleryControls[] = {
    {SDLK_LEFT, BTN_LEFT, GalleryMove::Left},
    {SDLK_RIGHT, BTN_RIGHT, GalleryMove::Right},
    {SDLK_UP, BTN_UP, GalleryMove::Up},
    {SDLK_DOWN, BTN_DOWN, GalleryMove::Down},
    {SDLK_PAGEUP, BTN_L, GalleryMove::PageBack},
    {SDLK_PAGEDOWN, BTN_R, GalleryMove::PageOn},
    {SDLK_HOME, -1, GalleryMove::First},
    {SDLK_END, -1, GalleryMove::Last},
    {SDLK_KP_ENTER, BTN_A, GalleryMove::Open},
    {SDLK_UNKNOWN, BTN_START, GalleryMove::Open},
    {SDLK_BACKSPACE, -1, GalleryMove::Parent},
    {SDLK_ESCAPE, -1, GalleryMove::Close},
    {SDLK_UNKNOWN, BTN_B, GalleryMove::CloseAtRelease},
};

void galleryMove(Application& app, GalleryMove move) {
    Gallery& g = app.gallery;
    const long page = static_cast<long>(kGalleryPage), all = static_cast<long>(g.tileCount());
    switch (move) {
        case GalleryMove::Left: moveChoice(g, -1); break;
        case GalleryMove::Right: moveChoice(g, 1); break;
        case GalleryMove::Up: moveChoice(g, -kGalleryColumns); break;
        case GalleryMove::Down: moveChoice(g, kGalleryColumns); break;
        case GalleryMove::PageBack: moveChoice(g, -page); break;
        case GalleryMove::PageOn: moveChoice(g, page); break;
        case GalleryMove::First: moveChoice(g, -all); break;
        case GalleryMove::Last: moveChoice(g, all); break;
        case GalleryMove::Open: openChosen(app); break;
        case GalleryMove::Parent:
            if (g.entry(1) != nullptr && g.entry(1)->kind == EntryKind::Parent) {
                g.chosen = 1;
                openChosen(app);
            }
            break;
        case GalleryMove::Close: closeGallery(app); break;
        case GalleryMove::CloseAtRelease: break;  // its press is taken; galleryButtonUp closes
    }
}

}  // namespace

bool galleryKey(Application& app, SDLKey key) {
    if (key == SDLK_UNKNOWN) return false;
    for (const auto& c : kGalleryControls) {
        if (c.key != key) continue;
        galleryMove(app, c.move);
        return true;
    }
    return false;
}

bool galleryButton(Application& app, int button) {
    for (const auto& c : kGalleryControls) {
        if (c.button != button) continue;
        galleryMove(app, c.move);
        return true;
    }
    return false;
}

void galleryWheel(Application& app, bool up) {
    galleryMove(app, up ? GalleryMove::PageBack : GalleryMove::PageOn);
}

bool galleryButtonUp(Application& app, int button) {
    if (button != BTN_B) return false;
    closeGallery(app);
    return true;
}

void galleryAct(Application& app) {
    Gallery& g = app.gallery;
    // One tap on a tile opens it.
    for (size_t i = 0; i < kGalleryPage && g.first + i < g.tileCount(); ++i) {
        if (pressBeganIn(app.pointer, PressOrigin::Overlay, tileClick(i))) {
            g.chosen = g.first + i;
            openChosen(app);
            if (!app.overlays.is(Overlay::Gallery)) return;
            break;
        }
    }
    // Thumbnails: the page shown, then the next, made on their thread.
    if (g.wantedFirst != g.first) {
        g.wantedFirst = g.first;
        const size_t firstEntry = g.first == 0 ? 0 : g.first - 1;
        g.thumbnails.want(firstEntry, kGalleryPage + kPrefetchTiles);
    }
    g.thumbnails.collect();
}

void showGallery(Application& app, OverlayShown& shown) {
    const Gallery& g = app.gallery;
    GalleryShown s;
    s.folder = g.listed;
    s.first = g.first;
    s.chosen = g.chosen;
    for (size_t i = 0; i < kGalleryPage && g.first + i < g.tileCount(); ++i) {
        const FolderEntry* e = g.entry(g.first + i);
        if (e == nullptr || e->kind != EntryKind::Picture) continue;
        const size_t index = g.first + i - 1;
        switch (g.thumbnails.state(index)) {
            case ThumbnailMaker::State::Ready: s.thumbnails[i].picture = g.thumbnails.picture(index); break;
            case ThumbnailMaker::State::Broken: s.thumbnails[i].broken = true; break;
            default: break;
        }
    }
    shown.what = std::move(s);
}

void drawGallery(Engine& engine, TextRenderer& text, const Snapshot& s) {
    const GalleryShown* shown = std::get_if<GalleryShown>(&s.overlay.what);
    if (shown == nullptr || shown->folder == nullptr) return;
    const GalleryFolder& g = *shown->folder;
    TTF_Font* font = text.resources.getFont("font");
    const size_t first = shown->first;
    // The title: the folder, and the page.
    const std::string page = toString(static_cast<int>(first / kGalleryPage + 1)) + "/" +
                             toString(static_cast<int>(pageCount(g)));
    text.drawText("font", page, 316, 6, kBlack, ALIGN_RIGHT, TEXT_BLENDED, kBlack);
    const std::string title = g.listing.readable ? g.path : g.path + " (can't be read)";
    text.drawText("font", fitText(font, title, 270), 4, 6, kBlack, ALIGN_LEFT, TEXT_BLENDED, kBlack);
    for (size_t i = 0; i < kGalleryPage && first + i < g.tileCount(); ++i) {
        const size_t tile = first + i;
        const SDL_Rect r = tileRect(i);
        const int bx = r.x + kThumbLeft, by = r.y + kThumbTop;
        const FolderEntry* e = g.entry(tile);
        std::string name = kNewFileName;
        if (e == nullptr) {
            drawNewPage(engine, bx, by);
        } else {
            name = e->name;
            if (e->kind != EntryKind::Picture) {
                drawFolder(engine, bx, by);
            } else {
                const TileThumbnail& thumbnail = shown->thumbnails[i];
                if (thumbnail.picture != nullptr) drawThumbnail(engine, thumbnail.picture, bx, by);
                else if (thumbnail.broken) drawBroken(engine, bx, by);
                else fillRect(engine, bx, by, kThumbWidth, kThumbHeight, 200, 200, 200);
                outlineRect(engine, bx - 1, by - 1, kThumbWidth + 2, kThumbHeight + 2, 128, 128, 128);
            }
        }
        text.drawText("font", fitText(font, name, kNameWidth), static_cast<uint16_t>(r.x + kTileWidth / 2),
                      static_cast<uint16_t>(r.y + kNameY), kBlack, ALIGN_CENTER, TEXT_BLENDED, kBlack);
        if (tile == shown->chosen) {
            engine.drawRect(Engine::makeRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2), 0, 0, 160, 0);
            engine.drawRect(Engine::makeRect(r.x + 2, r.y + 2, r.w - 4, r.h - 4), 0, 0, 160, 0);
        }
    }
}

uint32_t galleryMsUntilDue(const Application& app) {
    return app.gallery.thumbnails.waiting() ? kThumbnailPollMs : kNothingDue;
}
