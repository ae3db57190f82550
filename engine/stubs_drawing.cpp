// TEMPORARY stubs, replaced by the real drawing and text code.
#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/text.h"

// Gives the engine's drawing calls and the text renderer bodies that draw nothing. Each pixel,
// line, rectangle, circle, zoom and image call returns at once, rotateQuarterTurns gives null,
// fadeStep gives 0 and getPixel leaves its colour as passed in. Only makeRect, makeColor and
// clearScreen do work, and the text renderer only starts and stops SDL_ttf and keeps a font size.
SDL_Surface* rotateQuarterTurns(SDL_Surface*, int) { return nullptr; }
SDL_Rect Engine::makeRect(int x, int y, int w, int h) { SDL_Rect r; r.x = x; r.y = y; r.w = w; r.h = h; return r; }
// In SDL 1.2's SDL_Color the fourth byte is the field named unused; f is stored there as given.
SDL_Color Engine::makeColor(int r, int g, int b, int f) { SDL_Color c; c.r = r; c.g = g; c.b = b; c.unused = f; return c; }
void Engine::putPixel(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t) {}
void Engine::putPixel(SDL_Surface*, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t) {}
void Engine::getPixel(SDL_Surface*, int, int, uint8_t, SDL_Color&) {}
void Engine::drawHLine(int, int, int, uint16_t, uint16_t, uint16_t) {}
void Engine::drawHLine(SDL_Surface*, int, int, int, uint16_t, uint16_t, uint16_t) {}
void Engine::drawVLine(int, int, int, uint16_t, uint16_t, uint16_t) {}
void Engine::drawVLine(SDL_Surface*, int, int, int, uint16_t, uint16_t, uint16_t) {}
void Engine::drawLine(int, int, int, int, uint16_t, uint16_t, uint16_t) {}
void Engine::drawRect(SDL_Rect, uint16_t, uint16_t, uint16_t, uint8_t) {}
void Engine::drawRect(SDL_Surface*, SDL_Rect, uint16_t, uint16_t, uint16_t, uint8_t) {}
void Engine::drawCircle(int, int, int, uint16_t, uint16_t, uint16_t, uint8_t) {}
void Engine::drawCircle(SDL_Surface*, int, int, int, uint16_t, uint16_t, uint16_t, uint8_t) {}
// A null rectangle fills the whole screen, and SDL_MapRGB turns r, g, b into the screen's pixel
// format, so screen must already be set.
void Engine::clearScreen(uint16_t r, uint16_t g, uint16_t b) { SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, r, g, b)); }
void Engine::blitZoomed(SDL_Surface*, SDL_Rect, SDL_Rect, double) {}
void Engine::drawImage(const std::string&, SDL_Rect, SDL_Rect, int, double) {}
int Engine::fadeStep() { return 0; }
// fontSize is static: one value for every renderer, changed only by setFontSize.
uint16_t TextRenderer::fontSize = 16;
TextRenderer::TextRenderer() { TTF_Init(); }
TextRenderer::~TextRenderer() { TTF_Quit(); }
void TextRenderer::setFontSize(uint16_t s) { fontSize = s; }
void TextRenderer::drawText(const std::string&, const std::string&, uint16_t, uint16_t, SDL_Color, uint16_t, uint16_t, SDL_Color) {}
