// Build-time generator of Mirsel's pictures: reads the text pixel art in
// icons.txt and writes icons/<name>.bmp, then computes the colour chart
// colors.bmp and the window's icon icons/mirsel.bmp; given a third folder, it
// also writes the program's own icon there as hicolor/<N>x<N>/apps/mirsel.png.
// Both icons are the same art enlarged nearest-neighbour.
// Usage: mirsel_assets <assets source dir> <output dir> [<desktop icons dir>].
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "assets/pictures.h"
#include "imagefiles/png_writer.h"

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Icon {
    std::string file;
    int width = 0, height = 0;
    bool keyed = false;  // background is the colour key, else an opaque fill
    Rgb background;      // what '.' stands for
    std::vector<std::string> rows;
    int line = 0;
};

// What a drawing in icons.txt must be: every picture the program loads
// from icons/, with the colour key it gets at load time, and the program's
// own icon for desktop menus (mirsel.png: its key colour becomes
// transparent).
struct Expected {
    std::string file;
    int width, height;
    bool keyed;
    Rgb key;
};

std::vector<Expected> expectedDrawings() {
    std::vector<Expected> expected;
    for (const PictureRow& row : kPictureRows) {
        const std::string file = row.file;
        expected.push_back({file.substr(file.rfind('/') + 1), row.width, row.height, row.keyed,
                            {row.keyR, row.keyG, row.keyB}});
    }
    expected.push_back({"mirsel.png", 16, 16, true, {0, 0, 0}});
    return expected;
}

// The sizes of the desktop icon; each a whole multiple of the pixel art's.
const int kDesktopIconSizes[] = {16, 32, 48, 256};
// The size of the window's icon (icons/mirsel.bmp), also a whole multiple.
const int kWindowIconSize = 32;

const int kChartWidth = 175;
const int kChartHeight = 187;
const int kGreyStrip = 15;  // grey ramp on the right of the chart

// The screen is 16 bits per pixel (5-6-5): two colours are the same there
// when their top bits agree, which is what a colour key compares.
bool same565(const Rgb& a, const Rgb& b) {
    return (a.r >> 3) == (b.r >> 3) && (a.g >> 2) == (b.g >> 2) && (a.b >> 3) == (b.b >> 3);
}

bool fail(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "mirsel_assets: %s: %s\n", where.c_str(), message.c_str());
    return false;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool toInt(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

bool parseRgb(const std::vector<std::string>& w, size_t at, Rgb& out) {
    return w.size() == at + 3 && toInt(w[at], 0, 255, out.r) && toInt(w[at + 1], 0, 255, out.g) &&
           toInt(w[at + 2], 0, 255, out.b);
}

// icons.txt: "colour C R G B" lines form the legend; "icon FILE W H key R G B"
// or "icon FILE W H opaque R G B" starts a picture whose H rows of W
// characters follow. '.' is the background; lines starting with '#' and
// blank lines between pictures are ignored.
bool parseIcons(const std::string& path, std::map<char, Rgb>& legend, std::vector<Icon>& icons) {
    std::ifstream in(path);
    if (!in) return fail(path, "cannot open");
    std::string line;
    int number = 0;
    Icon* open = nullptr;
    auto where = [&]() { return path + ":" + std::to_string(number); };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (open && static_cast<int>(open->rows.size()) < open->height) {
            if (static_cast<int>(line.size()) != open->width)
                return fail(where(), "row of " + std::to_string(line.size()) + " characters in " + open->file +
                                         ", expected " + std::to_string(open->width));
            for (char c : line)
                if (c != '.' && !legend.count(c))
                    return fail(where(), std::string("unknown character '") + c + "' in " + open->file);
            open->rows.push_back(line);
            continue;
        }
        std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        if (w[0] == "colour") {
            Rgb c;
            if (w.size() != 5 || w[1].size() != 1 || w[1] == "." || w[1] == "#" || !parseRgb(w, 2, c))
                return fail(where(), "expected: colour <character> <red> <green> <blue>");
            if (legend.count(w[1][0])) return fail(where(), "colour '" + w[1] + "' defined twice");
            legend[w[1][0]] = c;
        } else if (w[0] == "icon") {
            Icon icon;
            icon.line = number;
            if (w.size() != 8 || !toInt(w[2], 1, 256, icon.width) || !toInt(w[3], 1, 256, icon.height) ||
                (w[4] != "key" && w[4] != "opaque") || !parseRgb(w, 5, icon.background))
                return fail(where(), "expected: icon <file> <width> <height> key|opaque <red> <green> <blue>");
            icon.file = w[1];
            icon.keyed = w[4] == "key";
            icons.push_back(icon);
            open = &icons.back();
        } else {
            return fail(where(), "unexpected line: " + line);
        }
    }
    if (open && static_cast<int>(open->rows.size()) < open->height)
        return fail(path, open->file + " ends after " + std::to_string(open->rows.size()) + " of " +
                              std::to_string(open->height) + " rows");
    return true;
}

// Each picture must be there once, at least as large as the program draws
// it, with the key it is loaded with, and no drawn pixel may match the key.
bool checkIcons(const std::string& path, const std::map<char, Rgb>& legend, const std::vector<Icon>& icons) {
    const std::vector<Expected> drawings = expectedDrawings();
    std::set<std::string> seen;
    for (const Icon& icon : icons) {
        std::string where = path + ":" + std::to_string(icon.line);
        const Expected* expected = nullptr;
        for (const Expected& e : drawings)
            if (icon.file == e.file) expected = &e;
        if (!expected) return fail(where, "no picture of the program is called " + icon.file);
        if (!seen.insert(icon.file).second) return fail(where, icon.file + " drawn twice");
        if (icon.width < expected->width || icon.height < expected->height)
            return fail(where, icon.file + " must be at least " + std::to_string(expected->width) + "x" +
                                   std::to_string(expected->height));
        if (icon.file == "mirsel.png") {
            std::vector<int> sizes(std::begin(kDesktopIconSizes), std::end(kDesktopIconSizes));
            sizes.push_back(kWindowIconSize);
            for (int size : sizes)
                if (icon.width != icon.height || size % icon.width != 0)
                    return fail(where, "mirsel.png must be square and divide " + std::to_string(size));
        }
        if (icon.keyed != expected->keyed)
            return fail(where, icon.file + (expected->keyed ? " is loaded with a colour key" : " has no colour key"));
        if (!icon.keyed) continue;
        const Rgb& key = expected->key;
        if (!same565(icon.background, key) || icon.background.r != key.r || icon.background.g != key.g ||
            icon.background.b != key.b)
            return fail(where, icon.file + " needs the key " + std::to_string(key.r) + " " + std::to_string(key.g) +
                                   " " + std::to_string(key.b));
        for (size_t y = 0; y < icon.rows.size(); ++y)
            for (char c : icon.rows[y])
                if (c != '.' && same565(legend.at(c), key))
                    return fail(path + ":" + std::to_string(icon.line + 1 + static_cast<int>(y)),
                                std::string("colour '") + c + "' turns transparent in " + icon.file);
    }
    for (const Expected& e : drawings)
        if (!seen.count(e.file)) return fail(path, "no picture for " + e.file);
    return true;
}

SDL_Surface* newSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 24, 0x0000FF, 0x00FF00, 0xFF0000, 0);
    if (!s) std::fprintf(stderr, "mirsel_assets: SDL_CreateRGBSurface: %s\n", SDL_GetError());
    return s;
}

void setPixel(SDL_Surface* s, int x, int y, const Rgb& c) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 3;
    p[0] = static_cast<Uint8>(c.r);
    p[1] = static_cast<Uint8>(c.g);
    p[2] = static_cast<Uint8>(c.b);
}

void paintIcon(SDL_Surface* s, const Icon& icon, const std::map<char, Rgb>& legend) {
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            char c = icon.rows[y][x];
            setPixel(s, x, y, c == '.' ? icon.background : legend.at(c));
        }
}

// The picture enlarged to fill s, each pixel a square block.
void paintEnlarged(SDL_Surface* s, const Icon& icon, const std::map<char, Rgb>& legend) {
    const int factor = s->w / icon.width;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            char c = icon.rows[y / factor][x / factor];
            setPixel(s, x, y, c == '.' ? icon.background : legend.at(c));
        }
}

bool save(SDL_Surface* s, const std::string& path) {
    bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "mirsel_assets: cannot write %s: %s\n", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

// Fully saturated colour of hue h (0 to 360 degrees) with value 1.
Rgb hueColour(double h) {
    double sector = std::fmod(h, 360.0) / 60.0;
    int i = static_cast<int>(sector);
    double f = sector - i;
    double rising = f, falling = 1.0 - f;
    double r = 0, g = 0, b = 0;
    switch (i) {
        case 0: r = 1; g = rising; break;
        case 1: r = falling; g = 1; break;
        case 2: g = 1; b = rising; break;
        case 3: g = falling; b = 1; break;
        case 4: r = rising; b = 1; break;
        default: r = 1; b = falling; break;
    }
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
            static_cast<int>(std::lround(b * 255))};
}

// Lightness 1 (white) at the top row, 0 (black) at the bottom row.
double lightnessOfRow(int y) { return 1.0 - static_cast<double>(y) / (kChartHeight - 1); }

// Colour chart: hues across, white at the top through the full colour in the
// middle row down to black; a grey ramp of the same lightness on the right.
// Its top-left corner carries the palette icon, which the toolbar shows.
SDL_Surface* makeChart(const Icon& corner, const std::map<char, Rgb>& legend) {
    SDL_Surface* s = newSurface(kChartWidth, kChartHeight);
    if (!s) return nullptr;
    const int hueColumns = kChartWidth - kGreyStrip;
    for (int y = 0; y < kChartHeight; ++y) {
        double light = lightnessOfRow(y);
        for (int x = 0; x < hueColumns; ++x) {
            Rgb full = hueColour(360.0 * x / hueColumns);
            auto mix = [&](int c) {
                double v = light >= 0.5 ? c + (255 - c) * (2 * light - 1) : c * 2 * light;
                return static_cast<int>(std::lround(v));
            };
            setPixel(s, x, y, {mix(full.r), mix(full.g), mix(full.b)});
        }
        int grey = static_cast<int>(std::lround(255 * light));
        for (int x = hueColumns; x < kChartWidth; ++x) setPixel(s, x, y, {grey, grey, grey});
    }
    for (int y = 0; y < corner.height && y < kChartHeight; ++y)
        for (int x = 0; x < corner.width && x < kChartWidth; ++x) {
            char c = corner.rows[y][x];
            if (c != '.') setPixel(s, x, y, legend.at(c));
        }
    return s;
}

// The program's icon at size x size, each pixel art pixel a square block,
// the key colour transparent.
bool saveDesktopIcon(const Icon& icon, const std::map<char, Rgb>& legend, int size, const std::string& path) {
    const int factor = size / icon.width;
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4, 0);
    std::vector<unsigned char*> rows(size);
    for (int y = 0; y < size; ++y) {
        rows[y] = &pixels[static_cast<size_t>(y) * size * 4];
        for (int x = 0; x < size; ++x) {
            char c = icon.rows[y / factor][x / factor];
            if (c == '.') continue;
            const Rgb& rgb = legend.at(c);
            unsigned char* p = rows[y] + x * 4;
            p[0] = static_cast<unsigned char>(rgb.r);
            p[1] = static_cast<unsigned char>(rgb.g);
            p[2] = static_cast<unsigned char>(rgb.b);
            p[3] = 255;
        }
    }
    if (writePNG(path, rows.data(), size, size, 6 /* RGBA */, 8) == 0) return true;
    return fail(path, "cannot write");
}

bool makeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at)
        if (at == path.size() || path[at] == '/') {
            std::string part = path.substr(0, at);
            struct stat info;
            if (mkdir(part.c_str(), 0755) != 0 && (stat(part.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
                return fail(part, "cannot make the folder");
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: mirsel_assets <assets source dir> <output dir> [<desktop icons dir>]\n");
        return 2;
    }
    std::string source = argv[1], output = argv[2];
    std::string iconsTxt = source + "/icons.txt";
    std::map<char, Rgb> legend;
    std::vector<Icon> icons;
    if (!parseIcons(iconsTxt, legend, icons) || !checkIcons(iconsTxt, legend, icons)) return 1;

    mkdir(output.c_str(), 0755);
    mkdir((output + "/icons").c_str(), 0755);
    const Icon* palette = nullptr;
    for (const Icon& icon : icons) {
        if (icon.file == "mirsel.png") {
            // The window's icon: the same art at 32 pixels, black around it
            // (the engine keys the icon on black).
            SDL_Surface* window = newSurface(kWindowIconSize, kWindowIconSize);
            if (!window) return 1;
            paintEnlarged(window, icon, legend);
            if (!save(window, output + "/icons/mirsel.bmp")) return 1;
            if (argc < 4) continue;
            for (int size : kDesktopIconSizes) {
                const std::string folder = std::string(argv[3]) + "/hicolor/" + std::to_string(size) + "x" +
                                           std::to_string(size) + "/apps";
                if (!makeFolders(folder) || !saveDesktopIcon(icon, legend, size, folder + "/mirsel.png"))
                    return 1;
            }
            continue;
        }
        SDL_Surface* s = newSurface(icon.width, icon.height);
        if (!s) return 1;
        paintIcon(s, icon, legend);
        if (!save(s, output + "/icons/" + icon.file)) return 1;
        if (icon.file == "colors.bmp") palette = &icon;
    }
    SDL_Surface* chart = makeChart(*palette, legend);
    if (!chart || !save(chart, output + "/colors.bmp")) return 1;
    return 0;
}
