// The pictures the program loads from the icons drawn in icons.txt: one row
// each, read by the generator (which checks the drawings against it), by
// the program (which loads each under its name with its colour key) and by
// the asset test. Adding an icon means a drawing in icons.txt and a row here.
#pragma once
#include <cstdint>
#include <cstring>

struct PictureRow {
    const char* name;     // the program draws it by this name
    const char* file;     // under the pictures folder; icons.txt names it without "icons/"
    int width, height;    // it is at least this large
    bool keyed;           // drawn with a transparent colour, (keyR, keyG, keyB)
    uint8_t keyR, keyG, keyB;
    int drawnX, drawnY;   // the part the program draws from begins here ...
    int drawnW, drawnH;   // ... and is this large
};

inline constexpr PictureRow kPictureRows[] = {
    // name, file, size, keyed and key, the part drawn
    {"pencil", "icons/pencil.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"picker", "icons/picker.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"eraser", "icons/eraser.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"zoom", "icons/zoom.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    // The palette editor's chart takes this name after it (the toolbar
    // shows the chart's corner for the colours tool).
    {"colors", "icons/colors.bmp", 10, 10, false, 0, 0, 0, 0, 0, 10, 10},
    {"undoredo", "icons/undoredo.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"fill", "icons/fill.bmp", 10, 10, true, 192, 192, 192, 0, 0, 10, 10},
    {"invert", "icons/invert.bmp", 10, 10, true, 255, 255, 255, 0, 0, 10, 10},
    {"airbrush", "icons/aero.bmp", 10, 10, true, 255, 255, 255, 0, 0, 10, 10},
    // The shapes tool: one icon for each figure it draws.
    {"shape-line", "icons/shape-line.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"shape-rect", "icons/shape-rect.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"shape-filledrect", "icons/shape-filledrect.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"shape-ellipse", "icons/shape-ellipse.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"shape-filledellipse", "icons/shape-filledellipse.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"save", "icons/save.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"file", "icons/file.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"cursor", "icons/cursor.bmp", 20, 17, true, 0, 0, 0, 4, 1, 16, 16},
    {"newfile", "icons/newfile.bmp", 10, 10, true, 192, 192, 192, 0, 0, 10, 10},
    {"newfileb", "icons/newfileb.bmp", 16, 16, true, 192, 192, 192, 0, 0, 16, 16},
    {"info", "icons/info.bmp", 16, 16, true, 0, 0, 0, 0, 0, 16, 16},
    {"play", "icons/play.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"stop", "icons/stop.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"backward", "icons/backward.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"forward", "icons/forward.bmp", 10, 10, true, 0, 0, 0, 0, 0, 10, 10},
    {"close", "icons/close.bmp", 16, 16, false, 0, 0, 0, 0, 0, 16, 16},
    {"quit", "icons/quit.bmp", 16, 16, false, 0, 0, 0, 0, 0, 16, 16},
};

// The row of the picture called name, or null.
inline const PictureRow* pictureRow(const char* name) {
    for (const PictureRow& row : kPictureRows)
        if (std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}
