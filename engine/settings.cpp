// The settings store on TinyXML. The file is only read, never written; a
// missing file is created holding an empty, well-formed document. A file
// that is not a regular file, too large or too deeply nested never
// reaches the parser.
#include "engine/settings.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const char* kCreatedDocument =
    "<?xml version=\"1.0\" ?>\n"
    "<!-- Mirsel settings. Add entries such as:\n"
    "     <option name=\"cursorSpeedTime\" value=\"300\" />   (ms between pointer speed-ups)\n"
    "     <option name=\"newImageSpeed\" value=\"60\" />      (ms between new-image size steps)\n"
    "     <option name=\"undoMemory\" value=\"32\" />         (MiB for undo steps; 8 on the console)\n"
    "     <option name=\"joinStrokes\" value=\"1\" />         (0: one stamp a pass, not joined)\n"
    "     <option name=\"newImageWidth\" value=\"320\" />\n"
    "     <option name=\"newImageHeight\" value=\"240\" />\n"
    "     <option name=\"jukeboxFolder\" value=\"./jukebox\" />\n"
    "     <option name=\"windowScale\" value=\"0\" />        (window N times the screen; 0: as fits the desktop)\n"
    "     <option name=\"palette\" value=\"my.gpl\" />       (palette file, .gpl or .hex, loaded at start)\n"
    "-->\n"
    "<settings>\n"
    "</settings>\n";

[[noreturn]] void failOpening(const std::string& fileName) {
    std::printf("_Error while opening :\"%s\"\n", fileName.c_str());
    std::fflush(stdout);
    std::exit(0);
}

[[noreturn]] void failCreating(const std::string& fileName) {
    std::printf("Error while creating : \"%s\"\n", fileName.c_str());
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace

bool parseStreamInt(const std::string& text, int& out) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
        ++i;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    out = static_cast<int>(value);
    return true;
}

Settings::~Settings() {
    if (file != nullptr) std::fclose(file);
    file = nullptr;
    entries.clear();
}

void Settings::load(const std::string& fileName) {
    struct stat info;
    bool exists = ::stat(fileName.c_str(), &info) == 0;

    if (!exists) {
        // Created only when absent: O_EXCL never truncates a file that
        // appeared in the meantime.
        int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) failCreating(fileName);
        size_t length = std::strlen(kCreatedDocument);
        bool written = ::write(fd, kCreatedDocument, length) == static_cast<ssize_t>(length);
        ::close(fd);
        if (!written) failCreating(fileName);
        file = std::fopen(fileName.c_str(), "r");
        return;
    }

    // A folder, a FIFO or a device is refused before it is opened (opening
    // a FIFO would wait for a writer). The program never writes the file,
    // so read access is all it needs.
    if (!S_ISREG(info.st_mode)) failOpening(fileName);
    file = std::fopen(fileName.c_str(), "r+");
    if (file == nullptr) file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr || !readSettingsEntries(file, entries)) failOpening(fileName);
}

bool readSettingsEntries(std::FILE* file,
                         std::vector<std::pair<std::string, std::string>>& entries) {
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || info.st_size > kMaxSettingsBytes) return false;
    // Read to the end or past the limit, in case the file grew meanwhile.
    std::string text;
    std::rewind(file);
    char chunk[16384];
    size_t got;
    while (text.size() <= static_cast<size_t>(kMaxSettingsBytes) &&
           (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        text.append(chunk, got);
    }
    if (std::ferror(file)) return false;
    return readSettingsText(std::move(text), entries);
}

bool readSettingsText(std::string text, std::vector<std::pair<std::string, std::string>>& entries) {
    if (text.size() > static_cast<size_t>(kMaxSettingsBytes)) return false;
    // Up to the first zero byte, line ends made single line feeds, as
    // TinyXML's own file loading does.
    text.resize(std::strlen(text.c_str()));
    std::string normal;
    normal.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            normal += text[i];
            continue;
        }
        normal += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (xmlElementStarts(normal) > kMaxSettingsElements) return false;
    if (xmlNestingDepth(normal) > kMaxSettingsDepth) return false;

    // TinyXML steps over a whole UTF-8 sequence even where the text ends
    // inside one, reading a few bytes past the terminating zero: spare
    // zeros keep those reads inside the text's own memory.
    normal.append(16, '\0');
    TiXmlDocument document;
    document.Parse(normal.c_str());
    if (document.Error()) return false;
    std::vector<std::pair<std::string, std::string>> read;
    if (TiXmlElement* root = document.FirstChildElement()) {
        for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* name = e->Attribute("name");
            const char* value = e->Attribute("value");
            read.emplace_back(name ? name : "", value ? value : "");
        }
    }
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

namespace {

// TinyXML takes '<' for the start of an element when a letter, '_' or any
// byte above ASCII follows.
bool startsElement(unsigned char next) { return next >= 127 || std::isalpha(next) || next == '_'; }

}  // namespace

int xmlElementStarts(const std::string& text) {
    int starts = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<' && startsElement(static_cast<unsigned char>(text[i + 1]))) ++starts;
    }
    return starts;
}

int xmlNestingDepth(const std::string& text) {
    const size_t n = text.size();
    auto after = [&text, n](size_t from, const char* end) {
        const size_t at = text.find(end, from);
        return at == std::string::npos ? n : at + std::strlen(end);
    };
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < n) {
        if (text[i] != '<') {
            ++i;
        } else if (text.compare(i, 4, "<!--") == 0) {
            i = after(i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = after(i + 9, "]]>");
        } else if (text.compare(i, 2, "</") == 0) {
            if (depth > 0) --depth;
            i = after(i + 2, ">");
        } else if (i + 1 < n && !startsElement(static_cast<unsigned char>(text[i + 1]))) {
            // Declarations and anything else the parser does not take for
            // an element: it ends them at the first '>' or later.
            i = after(i + 1, ">");
        } else {
            // A start tag; a quoted attribute value may hold '>' and "/>".
            size_t j = i + 1;
            char quote = 0;
            for (; j < n; ++j) {
                if (quote != 0) {
                    if (text[j] == quote) quote = 0;
                } else if (text[j] == '"' || text[j] == '\'') {
                    quote = text[j];
                } else if (text[j] == '>') {
                    break;
                }
            }
            if (j >= n || text[j - 1] != '/') deepest = std::max(deepest, ++depth);
            i = j + 1;
        }
    }
    return deepest;
}

int Settings::getInt(const std::string& key, int defaultValue) {
    for (const auto& entry : entries) {
        if (entry.first != key) continue;
        int parsed = 0;
        if (!parseStreamInt(entry.second, parsed)) return defaultValue;
        lastInteger = parsed;
        return lastInteger;
    }
    return defaultValue;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) {
    for (const auto& entry : entries) {
        if (entry.first == key) return entry.second;
    }
    return defaultValue;
}
