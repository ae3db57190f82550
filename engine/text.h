// Text rendering with TrueType fonts held by the resource manager, onto the
// Engine's screen.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <list>
#include <string>
#include "engine/resources.h"

class Engine;

enum TextOption : uint16_t {
    TEXT_SOLID = 0,
    TEXT_SHADED = 1,
    TEXT_BLENDED = 2,
    ALIGN_CENTER = 3,
    ALIGN_RIGHT = 4,
    ALIGN_LEFT = 5,
};

// text as SDL_ttf can take it: each malformed UTF-8 sequence (a stray or
// truncated byte, an overlong form, a surrogate), each character past U+FFFF
// and each NUL becomes one U+FFFD; well-formed text is returned unchanged.
std::string displayableUtf8(const std::string& text);

class TextRenderer {
public:
    // resources: where drawText finds fonts by name; engine: whose screen
    // it draws on. Both must outlive every drawText call.
    TextRenderer(ResourceManager& resources, Engine& engine);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // text is UTF-8; see displayableUtf8 for what becomes of malformed bytes.
    void drawText(const std::string& fontName, const std::string& text, uint16_t x, uint16_t y,
                  SDL_Color color, uint16_t align, uint16_t mode, SDL_Color background);

    int textWidth = 0;
    int textHeight = 0;
    int alignOffset = 0;
    SDL_Surface* renderedText = nullptr;
    SDL_Rect destination{0, 0, 0, 0};
    ResourceManager& resources;
    Engine& engine;

    // Forgets every rendered text kept for reuse. It happens by itself
    // whenever the resource manager has closed a font since the last text.
    void clearCache();

    // What decides a rendered text's pixels (engine/text.cpp).
    struct Key;
    struct Rendered;

private:
    // The cached rendering, made now if it is not kept yet; null when the
    // text cannot be measured.
    const Rendered* lookup(const Key& key, SDL_Color color, SDL_Color background);
    // Most recently used first.
    std::list<Rendered> cache;
    uint32_t cacheFontGeneration = 0;  // the manager's fontGeneration the cache holds
};
