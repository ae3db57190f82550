// Text rendering: one line of text drawn onto the screen with a TrueType
// font held by the resource manager, with rendered texts kept for reuse.
// Depends on SDL, SDL_ttf and the resource manager.
#include "engine/text.h"

#include <SDL_ttf.h>

#include <list>

#include "engine/report.h"
#include "engine/scaler.h"

uint16_t TextRenderer::fontSize = 16;

namespace {

// What decides a rendered text's pixels. The font is known by its address
// and, in case a closed font's address is reused, by its metrics and style.
struct TextKey {
    TTF_Font* font;
    int height, ascent, descent, lineSkip, style;
    std::string text;
    Uint8 r, g, b;
    uint16_t mode;
    Uint8 backR, backG, backB;  // TEXT_SHADED only; 0 otherwise

    bool operator==(const TextKey& o) const {
        return font == o.font && height == o.height && ascent == o.ascent &&
               descent == o.descent && lineSkip == o.lineSkip && style == o.style &&
               r == o.r && g == o.g && b == o.b && mode == o.mode && backR == o.backR &&
               backG == o.backG && backB == o.backB && text == o.text;
    }
};

struct RenderedText {
    TextKey key;
    int width, height;
    SDL_Surface* surface;  // null when the renderer refused the text
};

// Most recently used first.
std::list<RenderedText> cache;
const size_t kCacheCapacity = 64;

TextKey makeKey(TTF_Font* font, const std::string& text, SDL_Color color, uint16_t mode,
                SDL_Color background) {
    bool shaded = mode == TEXT_SHADED;
    return TextKey{font,
                   TTF_FontHeight(font),
                   TTF_FontAscent(font),
                   TTF_FontDescent(font),
                   TTF_FontLineSkip(font),
                   TTF_GetFontStyle(font),
                   text,
                   color.r,
                   color.g,
                   color.b,
                   mode,
                   shaded ? background.r : Uint8(0),
                   shaded ? background.g : Uint8(0),
                   shaded ? background.b : Uint8(0)};
}

SDL_Surface* render(TTF_Font* font, const std::string& text, SDL_Color color, uint16_t mode,
                    SDL_Color background) {
    switch (mode) {
        case TEXT_SOLID: return TTF_RenderText_Solid(font, text.c_str(), color);
        case TEXT_SHADED: return TTF_RenderText_Shaded(font, text.c_str(), color, background);
        case TEXT_BLENDED: return TTF_RenderText_Blended(font, text.c_str(), color);
        default: return nullptr;
    }
}

// The cached rendering of key, made now if it is not kept yet. Null when the
// text cannot be measured.
const RenderedText* lookup(const TextKey& key, SDL_Color color, SDL_Color background) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->key == key) {
            cache.splice(cache.begin(), cache, it);
            return &cache.front();
        }
    }
    int w = 0, h = 0;
    if (TTF_SizeText(key.font, key.text.c_str(), &w, &h) != 0) return nullptr;
    SDL_Surface* surface = render(key.font, key.text, color, key.mode, background);
    if (cache.size() >= kCacheCapacity) {
        SDL_FreeSurface(cache.back().surface);
        cache.pop_back();
    }
    cache.push_front(RenderedText{key, w, h, surface});
    return &cache.front();
}

}  // namespace

TextRenderer::TextRenderer(ResourceManager& resourcesArg) : resources(resourcesArg) {
    if (TTF_Init() == -1) reportSdlError("_TTF_Init: ");
}

TextRenderer::~TextRenderer() {
    clearCache();
    TTF_Quit();
}

void TextRenderer::setFontSize(uint16_t size) { fontSize = size; }

void TextRenderer::clearCache() {
    for (RenderedText& entry : cache) SDL_FreeSurface(entry.surface);
    cache.clear();
}

void TextRenderer::drawText(const std::string& fontName, const std::string& text, uint16_t x,
                            uint16_t y, SDL_Color color, uint16_t align, uint16_t mode,
                            SDL_Color background) {
    TTF_Font* font = resources.getFont(fontName);
    if (font == nullptr) return;

    const RenderedText* rendered = nullptr;
    if (mode <= TEXT_BLENDED) {
        rendered = lookup(makeKey(font, text, color, mode, background), color, background);
        if (rendered != nullptr) {
            textWidth = rendered->width;
            textHeight = rendered->height;
        }
    } else {
        TTF_SizeText(font, text.c_str(), &textWidth, &textHeight);
    }

    if (align == ALIGN_CENTER) alignOffset = textWidth / 2;
    if (align == ALIGN_RIGHT) alignOffset = textWidth;
    if (align == ALIGN_LEFT) alignOffset = 0;
    destination.x = static_cast<Sint16>(x - alignOffset);
    destination.y = static_cast<Sint16>(y - textHeight / 3);

    if (rendered == nullptr || rendered->surface == nullptr) return;
    renderedText = rendered->surface;
    SDL_Rect at = destination;  // SDL clips its copy, not the recorded position
    SDL_BlitSurface(renderedText, nullptr, activeScreen(), &at);
    renderedText = nullptr;  // the surface stays in the cache
}
