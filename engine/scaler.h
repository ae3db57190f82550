// The program's screen in a larger window (desktop builds): where the screen
// lies in the window and by what whole factor it is enlarged, the mapping of
// window points back to screen pixels, the choice of factor for a desktop,
// and the nearest-neighbour enlargement done at each flip. Plain functions
// on numbers and surfaces; the Engine holds the layout in force.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// Largest factor accepted from the command line or the settings file.
constexpr int kMaxWindowScale = 8;

struct ScreenLayout {
    int factor = 1;          // each screen pixel is factor x factor window pixels
    int offsetX = 0;         // window point of the screen's top-left corner
    int offsetY = 0;
    int screenWidth = 320;   // the program's screen, in its own pixels
    int screenHeight = 240;
    int windowWidth = 320;   // the whole window (the desktop when full screen)
    int windowHeight = 240;
};

struct ScreenPoint {
    int x;
    int y;
};

// A window of exactly factor times the screen, nothing around it.
ScreenLayout windowedLayout(int screenWidth, int screenHeight, int factor);
// Full screen on a desktop: the largest whole factor that fits, centred,
// black around it. An unknown desktop (0) gives factor 1 in a window of
// the screen's own size.
ScreenLayout fullscreenLayout(int desktopWidth, int desktopHeight, int screenWidth,
                              int screenHeight);
// The largest factor whose window fits within 85% of the desktop; 1 when
// the desktop is unknown (0) or too small, never above kMaxWindowScale.
int automaticScale(int desktopWidth, int desktopHeight, int screenWidth, int screenHeight);

// The screen pixel under window point (x, y): every point inside an
// enlarged pixel is that pixel; points outside the picture (the black
// border, beyond the window) go to the nearest edge pixel.
ScreenPoint windowToScreen(const ScreenLayout& layout, int x, int y);
// The same without keeping the point on the screen: a window point in the
// border around the screen, or beyond the window, gives a screen point
// off the screen (rounded towards minus infinity).
ScreenPoint windowToScreenUnclamped(const ScreenLayout& layout, int x, int y);
// The window point at the centre of screen pixel (x, y).
ScreenPoint screenToWindow(const ScreenLayout& layout, int x, int y);

// Draws the whole of screen into window, enlarged by layout.factor, at the
// layout's offset, converting the pixels when the formats differ (colour
// bits shifted up, as SDL's blits do). Window must be large enough; the
// caller locks it when it must be locked.
void enlargeScreen(const SDL_Surface* screen, SDL_Surface* window, const ScreenLayout& layout);
// The same for the part area of the screen (screen pixels, inside it).
void enlargeScreenArea(const SDL_Surface* screen, SDL_Surface* window, const ScreenLayout& layout,
                       const SDL_Rect& area);
// Where area of the screen lies in the window.
SDL_Rect windowArea(const ScreenLayout& layout, const SDL_Rect& area);

// The parts of screen that differ from shown, a copy of the screen's rows
// as it was last presented (pitch bytes a row), as rectangles in screen
// pixels covering every changed pixel: bands of rows, each as wide as its
// changes; shown is brought up to date. An empty list: nothing changed.
std::vector<SDL_Rect> changedAreas(const SDL_Surface* screen, std::vector<uint8_t>& shown);

// The layout of a window that is the screen itself (no Engine enlarging it).
inline constexpr ScreenLayout kWindowIsScreen{};
