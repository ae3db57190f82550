// What one pass's screen shows: a snapshot taken once the pass's input and
// actions are done. Drawing reads the snapshot only (besides the pictures
// and the canvas's pixels), and a pass draws when its snapshot differs from
// the last one drawn; every field is compared, so nothing can be drawn
// without being compared.
#pragma once
#include <SDL.h>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <string>
#include <tuple>
#include <variant>
#include <vector>
#include "app/dialogs.h"
#include "app/gallery.h"
#include "paint/colours.h"
#include "paint/preview.h"
#include "paint/tools.h"

class Engine;
class TextRenderer;
struct Application;

// The 16 swatches, compared as one block of memory (a pass that draws
// nothing compares them every time).
struct PaletteShown {
    Palette colours{};
    const Rgb& operator[](size_t i) const { return colours[i]; }
    bool operator==(const PaletteShown& o) const {
        static_assert(std::has_unique_object_representations_v<Palette>, "no padding in a palette");
        return std::memcmp(colours.data(), o.colours.data(), sizeof(Palette)) == 0;
    }
};

// The canvas and the view over it.
struct ViewShown {
    static constexpr size_t kFields = 4;
    SDL_Surface* canvas = nullptr;  // the picture (its pixels are not compared)
    int scrollX = 0;
    int scrollY = 0;
    double zoom = 0.0;
};

// The settings the toolbar shows and changes by a click.
struct ToolbarSettings {
    int penShape = 0;   // PenShape of the pen indicator
    int size = -1;      // the current tool's size; -1: it has none
    bool png = false;   // the slot files' format
    bool operator==(const ToolbarSettings& o) const {
        return penShape == o.penShape && size == o.size && png == o.png;
    }
};

// The toolbar, when it is shown.
struct ToolbarShown {
    static constexpr size_t kFields = 10;
    bool shown = false;
    Rgb front;                 // the colour in use
    Rgb back;                  // the other colour
    int tool = -1;             // the tool in use
    std::array<const char*, kToolCount> icons{};  // each tool's icon (picture name) now
    bool readout = false;      // the canvas coordinates under the pointer are shown
    int readoutX = 0;
    int readoutY = 0;
    int slotId = 0;
    ToolbarSettings settings;  // pen, size and format
};

struct StatusShown {
    static constexpr size_t kFields = 2;
    bool visible = false;
    std::string text;
};

// The overlay in front, and what it shows: a value of that overlay's own
// type, compared as its type says (app/dialogs.h, app/gallery.h). The help
// card shows nothing that changes.
struct OverlayShown {
    static constexpr size_t kFields = 2;
    int row = -1;  // its row in the overlay table; -1: none
    std::variant<std::monostate, NewImageShown, PaletteEditorShown, QuitConfirmShown, GalleryShown> what;
};

// The pointer picture: the tool's icon, or the arrow over an overlay.
struct PointerShown {
    static constexpr size_t kFields = 4;
    int x = 0;
    int y = 0;
    int tool = -1;               // the tool whose icon is drawn; -1: the arrow
    const char* icon = nullptr;  // that icon's picture name now
};

struct Snapshot {
    static constexpr size_t kFields = 7;
    ViewShown view;
    PreviewLayer preview;   // over the view, never in the picture
    PaletteShown palette;   // the toolbar's swatches and the palette editor's entries
    ToolbarShown toolbar;
    StatusShown status;
    OverlayShown overlay;
    PointerShown pointer;
};

// Every field of a snapshot part, by position. A part whose number of
// fields differs from its kFields does not compile.
template <size_t N, typename T>
auto tieFields(const T& t) {
    static_assert(N >= 1 && N <= 10, "tieFields: add a case");
    if constexpr (N == 1) {
        const auto& [a] = t;
        return std::tie(a);
    } else if constexpr (N == 2) {
        const auto& [a, b] = t;
        return std::tie(a, b);
    } else if constexpr (N == 3) {
        const auto& [a, b, c] = t;
        return std::tie(a, b, c);
    } else if constexpr (N == 4) {
        const auto& [a, b, c, d] = t;
        return std::tie(a, b, c, d);
    } else if constexpr (N == 5) {
        const auto& [a, b, c, d, e] = t;
        return std::tie(a, b, c, d, e);
    } else if constexpr (N == 6) {
        const auto& [a, b, c, d, e, f] = t;
        return std::tie(a, b, c, d, e, f);
    } else if constexpr (N == 7) {
        const auto& [a, b, c, d, e, f, g] = t;
        return std::tie(a, b, c, d, e, f, g);
    } else if constexpr (N == 8) {
        const auto& [a, b, c, d, e, f, g, h] = t;
        return std::tie(a, b, c, d, e, f, g, h);
    } else if constexpr (N == 9) {
        const auto& [a, b, c, d, e, f, g, h, i] = t;
        return std::tie(a, b, c, d, e, f, g, h, i);
    } else {
        const auto& [a, b, c, d, e, f, g, h, i, j] = t;
        return std::tie(a, b, c, d, e, f, g, h, i, j);
    }
}

template <typename T>
bool sameFields(const T& a, const T& b) {
    return tieFields<T::kFields>(a) == tieFields<T::kFields>(b);
}

inline bool operator==(const ViewShown& a, const ViewShown& b) { return sameFields(a, b); }
inline bool operator==(const ToolbarShown& a, const ToolbarShown& b) { return sameFields(a, b); }
inline bool operator==(const StatusShown& a, const StatusShown& b) { return sameFields(a, b); }
inline bool operator==(const OverlayShown& a, const OverlayShown& b) { return sameFields(a, b); }
inline bool operator==(const PointerShown& a, const PointerShown& b) { return sameFields(a, b); }
inline bool operator==(const Snapshot& a, const Snapshot& b) { return sameFields(a, b); }

// The snapshot of what the application shows now.
Snapshot takeSnapshot(Application& app);
// When now differs from last, the screen last shows, at most in where the
// pointer is and in the coordinate readout, with no overlay open and no
// preview shown: the parts of the screen that may differ (the pointer's old
// and new places, the readout's rows). Otherwise none: the whole screen is
// drawn. The canvas's pixels are not compared; the caller knows whether
// they changed.
std::optional<std::vector<SDL_Rect>> pointerMoveAreas(const Snapshot& now, const Snapshot& last);
// Draws now within areas only, as drawSnapshot would draw them; the rest of
// the screen shows now already.
void drawSnapshotAreas(Engine& engine, TextRenderer& text, const Snapshot& now,
                       const std::vector<SDL_Rect>& areas);
// Clears and draws the whole screen from now. last, when given, is the
// snapshot the screen shows already: an opaque overlay that stays keeps
// what lies under it.
void drawSnapshot(Engine& engine, TextRenderer& text, const Snapshot& now, const Snapshot* last);
