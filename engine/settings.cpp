// The settings store on TinyXML. The file is only read, never written; a
// missing file is created holding an empty, well-formed document.
#include "engine/settings.h"

#include <sys/stat.h>
#include <tinyxml.h>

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
    "     <option name=\"newImageWidth\" value=\"320\" />\n"
    "     <option name=\"newImageHeight\" value=\"240\" />\n"
    "     <option name=\"jukeboxFolder\" value=\"./jukebox\" />\n"
    "     <option name=\"windowScale\" value=\"0\" />        (window N times the screen; 0: as fits the desktop)\n"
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

    // The program never writes the file, so read access is all it needs.
    file = std::fopen(fileName.c_str(), "r+");
    if (file == nullptr) file = std::fopen(fileName.c_str(), "r");
    if (file == nullptr || S_ISDIR(info.st_mode)) failOpening(fileName);

    TiXmlDocument document;
    if (!document.LoadFile(fileName.c_str())) failOpening(fileName);
    TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr) return;
    for (TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        const char* value = e->Attribute("value");
        entries.emplace_back(name ? name : "", value ? value : "");
    }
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
