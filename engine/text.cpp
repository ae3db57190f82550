// Text rendering: one line of UTF-8 text drawn onto the screen with a
// TrueType font held by the resource manager, with rendered texts kept for
// reuse.
// Depends on SDL, SDL_ttf and the resource manager.
#include "engine/text.h"

#include <SDL_ttf.h>

#include "engine/engine.h"
#include "engine/report.h"

// What decides a rendered text's pixels. The font is known by its address
// and, in case a closed font's address is reused, by its metrics and style.
struct TextRenderer::Key {
    TTF_Font* font;
    int height, ascent, descent, lineSkip, style;
    std::string text;
    Uint8 r, g, b;
    uint16_t mode;
    Uint8 backR, backG, backB;  // TEXT_SHADED only; 0 otherwise

    bool operator==(const Key& o) const {
        return font == o.font && height == o.height && ascent == o.ascent &&
               descent == o.descent && lineSkip == o.lineSkip && style == o.style &&
               r == o.r && g == o.g && b == o.b && mode == o.mode && backR == o.backR &&
               backG == o.backG && backB == o.backB && text == o.text;
    }
};

struct TextRenderer::Rendered {
    Key key;
    int width, height;
    SDL_Surface* surface;  // null when the renderer refused the text
};

namespace {

const size_t kCacheCapacity = 64;

TextRenderer::Key makeKey(TTF_Font* font, const std::string& text, SDL_Color color, uint16_t mode,
                SDL_Color background) {
    bool shaded = mode == TEXT_SHADED;
    return TextRenderer::Key{font,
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
        case TEXT_SOLID: return TTF_RenderUTF8_Solid(font, text.c_str(), color);
        case TEXT_SHADED: return TTF_RenderUTF8_Shaded(font, text.c_str(), color, background);
        case TEXT_BLENDED: return TTF_RenderUTF8_Blended(font, text.c_str(), color);
        default: return nullptr;
    }
}

}  // namespace

const TextRenderer::Rendered* TextRenderer::lookup(const Key& key, SDL_Color color,
                                                   SDL_Color background) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->key == key) {
            cache.splice(cache.begin(), cache, it);
            return &cache.front();
        }
    }
    int w = 0, h = 0;
    if (TTF_SizeUTF8(key.font, key.text.c_str(), &w, &h) != 0) return nullptr;
    SDL_Surface* surface = render(key.font, key.text, color, key.mode, background);
    if (cache.size() >= kCacheCapacity) {
        SDL_FreeSurface(cache.back().surface);
        cache.pop_back();
    }
    cache.push_front(Rendered{key, w, h, surface});
    return &cache.front();
}

std::string displayableUtf8(const std::string& text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            // A NUL would end the text early for the C interface below.
            if (lead == 0) {
                out += kReplacement;
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        size_t taken = 1;  // an invalid lead byte is one replacement
        bool valid = length != 0;
        for (size_t k = 1; valid && k < length; ++k) {
            if (i + k >= n || (bytes[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            code = (code << 6) | (bytes[i + k] & 0x3F);
            taken = k + 1;
        }
        if (valid) {
            const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            // Overlong forms and surrogates are malformed; SDL_ttf's 16-bit
            // characters hold no code point past U+FFFF.
            if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0xFFFF) {
                valid = false;
            }
        }
        if (valid) {
            out.append(text, i, length);
        } else {
            out += kReplacement;
        }
        i += valid ? length : taken;
    }
    return out;
}

TextRenderer::TextRenderer(ResourceManager& resourcesArg, Engine& engineArg)
    : resources(resourcesArg), engine(engineArg), cacheFontGeneration(resourcesArg.fontGeneration) {
    if (TTF_Init() == -1) reportSdlError("_TTF_Init: ");
}

TextRenderer::~TextRenderer() {
    clearCache();
    TTF_Quit();
}

void TextRenderer::clearCache() {
    for (Rendered& entry : cache) SDL_FreeSurface(entry.surface);
    cache.clear();
}

void TextRenderer::drawText(const std::string& fontName, const std::string& text, uint16_t x,
                            uint16_t y, SDL_Color color, uint16_t align, uint16_t mode,
                            SDL_Color background) {
    TTF_Font* font = resources.getFont(fontName);
    if (font == nullptr) return;
    const std::string shown = displayableUtf8(text);
    // Rendered texts are kept per font; none may outlive the font they came from.
    if (cacheFontGeneration != resources.fontGeneration) {
        clearCache();
        cacheFontGeneration = resources.fontGeneration;
    }

    const Rendered* rendered = nullptr;
    if (mode <= TEXT_BLENDED) {
        rendered = lookup(makeKey(font, shown, color, mode, background), color, background);
        if (rendered != nullptr) {
            textWidth = rendered->width;
            textHeight = rendered->height;
        }
    } else {
        TTF_SizeUTF8(font, shown.c_str(), &textWidth, &textHeight);
    }

    if (align == ALIGN_CENTER) alignOffset = textWidth / 2;
    if (align == ALIGN_RIGHT) alignOffset = textWidth;
    if (align == ALIGN_LEFT) alignOffset = 0;
    destination.x = static_cast<Sint16>(x - alignOffset);
    destination.y = static_cast<Sint16>(y - textHeight / 3);

    if (rendered == nullptr || rendered->surface == nullptr) return;
    renderedText = rendered->surface;
    SDL_Rect at = destination;  // SDL clips its copy, not the recorded position
    SDL_BlitSurface(renderedText, nullptr, engine.getScreen(), &at);
    renderedText = nullptr;  // the surface stays in the cache
}
