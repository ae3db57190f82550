// Palette files: GIMP palettes and plain RRGGBB lists, read with the care
// of picture files (regular files only, a size limit) and written through a
// temporary file so that a kill leaves the old file whole.
#include "imagefiles/palette_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "imagefiles/file_checks.h"

// The name of the palette file the program keeps; nothing in this file reads it.
const char* const kKeptPaletteFile = "palette.gpl";

namespace {

const char* const kGimpHeader = "GIMP Palette";

// Newline is not among these because splitLines has already cut lines at it; '\r' is, so lines of
// a CRLF file lose their carriage return when trimmed.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string trimmed(const std::string& line) {
    size_t from = 0, to = line.size();
    while (from < to && blank(line[from])) ++from;
    while (to > from && blank(line[to - 1])) --to;
    return line.substr(from, to - from);
}

// A final newline adds no empty last line: "a\nb\n" gives {"a", "b"}, while "a\n\nb" keeps its
// empty middle line. Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from <= text.size()) {
        const size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            if (from < text.size()) lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One number 0..255 in plain digits at line[at], at moved past it.
bool readComponent(const std::string& line, size_t& at, int& value) {
    while (at < line.size() && blank(line[at])) ++at;
    const size_t start = at;
    value = 0;
    // At most four digits are taken, so value cannot overflow: "0255" reads as 255, while in
    // "12345" the fifth digit is left and fails the test below.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - start < 4) {
        value = value * 10 + (line[at] - '0');
        ++at;
    }
    if (at == start || value > 255) return false;
    // The number ends at a blank or the line's end ("12abc" is no number).
    return at == line.size() || blank(line[at]);
}

// Numbers are 1-based, as a text editor counts them.
std::string lineError(size_t number, const std::string& what) {
    return "line " + std::to_string(number) + " " + what;
}

PaletteRead refused(const std::string& error) {
    PaletteRead read;
    read.error = error;
    return read;
}

PaletteRead parseHex(const std::vector<std::string>& lines) {
    PaletteRead read;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = trimmed(lines[i]);
        // A UTF-8 byte order mark is dropped only from the first line.
        if (i == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty()) continue;
        // The '#' is optional: "#ff8000" and "ff8000" both give {255, 128, 0}.
        if (line[0] == '#') line.erase(0, 1);
        bool good = line.size() == 6;
        int digits[6] = {};
        for (size_t k = 0; good && k < 6; ++k) good = (digits[k] = hexDigit(line[k])) >= 0;
        if (!good) return refused(lineError(i + 1, "is not RRGGBB"));
        read.colours.push_back(Rgb{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                                   digits[4] * 16 + digits[5]});
    }
    if (read.colours.empty()) return refused("no colours in it");
    return read;
}

PaletteRead parseGimp(const std::vector<std::string>& lines) {
    PaletteRead read;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 ||
            line.rfind("Columns:", 0) == 0)
            continue;
        size_t at = 0;
        int r = 0, g = 0, b = 0;
        if (!readComponent(line, at, r) || !readComponent(line, at, g) ||
            !readComponent(line, at, b))
            return refused(lineError(i + 1, "is not R G B name"));
        read.colours.push_back(Rgb{r, g, b});
    }
    if (read.colours.empty()) return refused("no colours in it");
    return read;
}

bool gimpHeader(const std::vector<std::string>& lines) {
    if (lines.empty()) return false;
    std::string first = trimmed(lines[0]);
    if (first.rfind("\xEF\xBB\xBF", 0) == 0) first.erase(0, 3);
    return first == kGimpHeader;
}

}  // namespace

PaletteRead parsePaletteText(const std::string& text, bool hex) {
    if (text.find('\0') != std::string::npos) return refused("not a palette (binary data)");
    const std::vector<std::string> lines = splitLines(text);
    if (!hex && gimpHeader(lines)) return parseGimp(lines);
    return parseHex(lines);
}

PaletteRead readPaletteFile(const std::string& path) {
    const int fd = openRegularFile(path);
    if (fd < 0) {
        struct stat info;
        // The second stat only chooses the message: a path that exists but was refused is not a
        // regular file.
        return refused(stat(path.c_str(), &info) == 0 ? "not a regular file" : "no such file");
    }
    struct stat info;
    // The size is checked before reading and again while reading, since the file can grow after
    // fstat.
    if (fstat(fd, &info) != 0 || info.st_size > kMaxPaletteFileBytes) {
        close(fd);
        return refused("larger than " + std::to_string(kMaxPaletteFileBytes / 1024) + " KiB");
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            close(fd);
            return refused("could not be read");
        }
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
        if (static_cast<long>(text.size()) > kMaxPaletteFileBytes) {
            close(fd);
            return refused("larger than " + std::to_string(kMaxPaletteFileBytes / 1024) + " KiB");
        }
    }
    close(fd);
    // ".hex" forces RRGGBB parsing and ".gpl" requires the GIMP header. Any other extension is
    // parsed by whichever form its header shows.
    const bool hex = hasExtension(path, ".hex");
    if (hasExtension(path, ".gpl") && !gimpHeader(splitLines(text)))
        return refused("not a GIMP palette");
    return parsePaletteText(text, hex);
}

// Copies as many colours as both hold: extra colours are dropped, and palette entries beyond them
// keep their old values.
void applyPaletteColours(Palette& palette, const std::vector<Rgb>& colours) {
    for (size_t i = 0; i < colours.size() && i < palette.size(); ++i) palette[i] = colours[i];
}

std::string gimpPaletteText(const Palette& palette) {
    std::string text = std::string(kGimpHeader) + "\nName: Mirsel\nColumns: 8\n#\n";
    char row[64];
    for (size_t i = 0; i < palette.size(); ++i) {
        const Rgb& c = palette[i];
        // Each row is three right-aligned numbers, a tab and the entry's index. The colour {255,
        // 128, 0} at index 3 gives "255 128   0\tEntry 3".
        std::snprintf(row, sizeof row, "%3d %3d %3d\tEntry %zu\n", c.r, c.g, c.b, i);
        text += row;
    }
    return text;
}

bool writePaletteFile(const std::string& path, const Palette& palette) {
    // The temporary file sits beside path, so the rename stays within one file system and replaces
    // the old file in one step.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    if (fd < 0) return false;
    fchmod(fd, 0644);  // as any file the user keeps, not mkstemp's 0600
    const std::string text = gimpPaletteText(palette);
    size_t done = 0;
    bool good = true;
    while (good && done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        good = wrote > 0;
        if (good) done += static_cast<size_t>(wrote);
    }
    // fsync comes before the rename so the new contents are on disk before the name moves to them.
    // After any failed step the temporary file is removed, and path keeps its old contents.
    good = fsync(fd) == 0 && good;
    good = close(fd) == 0 && good;
    good = good && rename(temp.c_str(), path.c_str()) == 0;
    if (!good) unlink(temp.c_str());
    return good;
}
