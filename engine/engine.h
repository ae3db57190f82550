// The Engine: SDL's video side (window, flip, timing, frame limiter, cursor)
// and the drawing primitives (engine/drawing.cpp) as further members; named
// pictures come from the resource manager it is given. On desktops the
// program's screen is enlarged into the window by a whole factor at each flip
// (engine/scaler.h), and the termination signals end the main loop.
#pragma once
#include <SDL.h>
#include <vector>
#include <cstdint>
#include <string>
#include "engine/drawing.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scaler.h"

class Engine {
public:
    // resources: where drawImage finds pictures by name; it must outlive
    // every drawImage call. windowScale (desktop builds): the window is that
    // many times the screen; 0 picks the largest factor that fits the desktop
    // comfortably. Full screen takes the largest factor that fits the desktop.
    Engine(ResourceManager& resources, const std::string& caption, uint16_t width,
           uint16_t height, uint16_t bitsPerPixel, bool fullscreen, bool customCursor,
           const std::string& cursorFile, uint16_t keyRed, uint16_t keyGreen, uint16_t keyBlue,
           int windowScale = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Core (engine/engine.cpp).
    void flip(uint16_t pauseMs);
    void delay(uint32_t ms);
    // False once stop() was called or a termination signal arrived.
    bool isRunning() const;
    void stop() { running = 0; }
    // The program's screen: every drawing goes here. At factor 1 in a window
    // it is the window's own surface; otherwise the flip enlarges it.
    SDL_Surface* getScreen() const { return screen; }
    uint16_t screenWidth() const;
    uint16_t screenHeight() const;
    uint16_t getBitsPerPixel() const { return bitsPerPixel; }
    uint32_t ticks() const;
    uint32_t timeSinceFlip(uint32_t divisor) const;
    int setFrameRate(uint32_t fps);
    uint32_t getFrameRate() const { return frameRate; }
    void waitFrame();
    uint16_t framesPerSecond(uint32_t intervalMs);
    // (0, 0, 0): toggleWindowFullscreen. Other values: a video mode of exactly
    // that size and depth, not enlarged, with the opposite full-screen state.
    SDL_Surface* toggleFullscreen(uint16_t width, uint16_t height, uint16_t bitsPerPixel);
    // Full screen at the largest whole factor that fits, centred on black,
    // or back to the window's factor; the screen keeps its picture. False
    // when SDL refuses the mode (the previous one is set again).
    bool toggleWindowFullscreen();
    // The factor in force: window pixels per screen pixel across.
    int scaleFactor() const { return layout.factor; }
    // A SIGTERM, SIGINT or SIGHUP arrived since this Engine was made.
    static bool terminationRequested();
    void setCaption(const std::string& text);
    // The window's icon from a picture file; its black is transparent.
    void setIcon(const std::string& file);
    void enableUnicode(uint16_t on);
    void drawCursor();
    void hideSystemCursor();
    void showSystemCursor();

    // Drawing primitives (engine/drawing.cpp).
    static SDL_Rect makeRect(int x, int y, int w, int h);
    static SDL_Color makeColor(int r, int g, int b, int fourth);
    void putPixel(uint16_t x, uint16_t y, uint16_t r, uint16_t g, uint16_t b, uint8_t clip);
    void putPixel(SDL_Surface* target, uint16_t x, uint16_t y, uint16_t r, uint16_t g,
                  uint16_t b, uint8_t clip);
    void getPixel(SDL_Surface* surface, int x, int y, uint8_t clip, SDL_Color& color);
    void drawHLine(int x, int y, int length, uint16_t r, uint16_t g, uint16_t b);
    void drawHLine(SDL_Surface* target, int x, int y, int length, uint16_t r, uint16_t g,
                   uint16_t b);
    void drawVLine(int x, int y, int length, uint16_t r, uint16_t g, uint16_t b);
    void drawVLine(SDL_Surface* target, int x, int y, int length, uint16_t r, uint16_t g,
                   uint16_t b);
    void drawLine(int x1, int y1, int x2, int y2, uint16_t r, uint16_t g, uint16_t b);
    void drawRect(SDL_Rect rect, uint16_t r, uint16_t g, uint16_t b, uint8_t filled);
    void drawRect(SDL_Surface* target, SDL_Rect rect, uint16_t r, uint16_t g, uint16_t b,
                  uint8_t filled);
    void drawCircle(int cx, int cy, int radius, uint16_t r, uint16_t g, uint16_t b,
                    uint8_t filled);
    void drawCircle(SDL_Surface* target, int cx, int cy, int radius, uint16_t r, uint16_t g,
                    uint16_t b, uint8_t filled);
    void clearScreen(uint16_t r, uint16_t g, uint16_t b);
    void blitZoomed(SDL_Surface* surface, SDL_Rect src, SDL_Rect dst, double zoom);
    void drawImage(const std::string& name, SDL_Rect src, SDL_Rect dst, int alpha, double angle);
    int fadeStep();
    // Frees the turned pictures kept by drawImage.
    void releaseDrawingCache() { turnedPictures.clear(); }

    ResourceManager& resources;
    Pointer pointer;
    SDL_Surface* screen = nullptr;
    SDL_Surface* cursorImage = nullptr;
    SDL_Cursor* transparentCursor = nullptr;  // stands in for the system's cursor
    SDL_Cursor* systemCursor = nullptr;       // SDL's own, put back at the end
    SDL_Surface* rotatedImage = nullptr;
    uint8_t running = 1;
    uint8_t fullscreen = 0;
    uint8_t customCursor = 0;
    uint8_t fadeUpArmed = 1;
    uint8_t fadeDownArmed = 0;
    uint8_t fadeActive = 0;
    uint16_t fpsValue = 0;
    uint32_t fpsWindowStart = 0;
    uint16_t fpsFrames = 0;
    uint16_t bitsPerPixel = 0;
    uint16_t fadeColor[3] = {0, 0, 0};
    uint16_t fadeUpper[3] = {255, 255, 255};
    uint16_t fadeLower[3] = {0, 0, 0};
    uint32_t lastFlipTicks = 0;
    uint32_t frameCount = 0;
    uint32_t frameStartTicks = 0;
    uint32_t frameRate = 60;
    float frameMs = 1000.0f / 60.0f;
    // Turned copies of pictures drawn with an angle (engine/drawing.cpp).
    TurnedPictureCache turnedPictures;

    // The enlargement (engine/scaler.h).
    SDL_Surface* window = nullptr;        // the video surface; == screen when not enlarged
    SDL_Surface* enlargedScreen = nullptr;  // owned: the screen while enlarged
    ScreenLayout layout;                  // as in activeLayout() while this Engine runs
    int desktopWidth = 0;                 // seen before the first video mode; 0 unknown
    int desktopHeight = 0;
    int windowScale = 1;                  // the factor of the windowed mode
    // The screen as last presented, to find what changed: only that is
    // enlarged and handed to the display. Empty: the next flip sends all.
    std::vector<uint8_t> presented;
    std::vector<SDL_Rect> lastUpdate;     // window rectangles the last flip handed over
    // Whether a flip sends only what changed: where the display draws the
    // mouse pointer itself. Where SDL draws it into the window (drivers
    // without a window system), it keeps what lay under it and puts that
    // back as the pointer moves, so every flip sends the whole screen.
    bool partialFlips = false;

private:
    // Sets the video mode for the layout with SDL's flags, keeping the
    // screen's picture; false when SDL refuses it.
    bool setVideoMode(const ScreenLayout& wanted, Uint32 flags);
    bool changeVideoMode(const ScreenLayout& wanted, Uint32 flags);
    void presentEnlarged();
};
