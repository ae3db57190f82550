// The Engine: SDL's video side (window, flip, timing, frame limiter, cursor)
// and the drawing primitives (engine/drawing.cpp) as further members; named
// pictures come from the resource manager it is given. On desktops the
// program's screen is enlarged into the window by a whole factor at each flip
// (engine/scaler.h), and the termination signals end the main loop.
#pragma once
#include <SDL.h>
#include <vector>
#include <cstdint>
#include <memory>
#include <string>
#include "engine/drawing.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "engine/scaler.h"

// What the Engine opens: the window's title, the program's screen (its size
// and bits per pixel) and how it is shown.
struct EngineConfig {
    std::string caption = "Mirsel";
    int width = 320;
    int height = 240;
    int depth = 16;
    // Full screen takes the largest factor that fits the desktop.
    bool fullscreen = false;
    // Desktop builds: the window is that many times the screen; 0 picks the
    // largest factor that fits the desktop comfortably.
    int scale = 1;
};

class Engine {
public:
    // Starts SDL and sets the video mode; the system's cursor is hidden.
    // resources: where drawImage finds pictures by name, told that pictures
    // are converted for this Engine's screen until the Engine goes; it must
    // outlive the Engine. Null when SDL cannot start or no video mode can
    // be set: error is then the one line to report (a fixed text beginning
    // with "_" and SDL's reason), and SDL is shut down again.
    static std::unique_ptr<Engine> open(ResourceManager& resources, const EngineConfig& config,
                                        std::string& error);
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
    SDL_Surface* screen = nullptr;
    SDL_Cursor* transparentCursor = nullptr;  // stands in for the system's cursor
    SDL_Cursor* systemCursor = nullptr;       // SDL's own, put back at the end
    SDL_Surface* rotatedImage = nullptr;
    uint8_t running = 1;
    uint8_t fullscreen = 0;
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
    // The picture column each screen column shows, kept from pass to pass
    // for blitZoomedExact so that a pass allocates nothing once it has grown.
    std::vector<int> zoomColumns;

    // The enlargement (engine/scaler.h).
    SDL_Surface* window = nullptr;        // the video surface; == screen when not enlarged
    SDL_Surface* enlargedScreen = nullptr;  // owned: the screen while enlarged
    // Where the screen lies in the window; an attached Input and
    // TouchDevice map the mouse through it.
    ScreenLayout layout;
    // A full-screen key came (an attached Input sets it); the next flip
    // toggles full screen.
    bool fullscreenRequested = false;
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
    explicit Engine(ResourceManager& resources);
    // The start-up steps of open(); the line to report when one fails.
    bool start(const EngineConfig& config, std::string& error);
    // Set once start() succeeded: only then does the end hand over to the
    // console's menu program.
    bool started = false;
    // Sets the video mode for the layout with SDL's flags, keeping the
    // screen's picture; false when SDL refuses it.
    bool setVideoMode(const ScreenLayout& wanted, Uint32 flags);
    void presentEnlarged();
};
