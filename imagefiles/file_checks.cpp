// Careful file access for picture files: regular files only, opened
// without blocking; the declared picture size checked before decoding;
// symbolic links followed by hand; the names of the recovery copy's
// temporary files.
#include "imagefiles/file_checks.h"

#include "engine/paths.h"

#include <SDL_image.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/format.h"
#include "imagefiles/bmp_reader.h"
#include "imagefiles/image_header.h"
#include "imagefiles/png_reader.h"

namespace {

constexpr int kMaxLinkHops = 40;
const char kTempRecoveryPrefix[] = ".recovery.";
constexpr size_t kTempSuffixLength = 6;  // the XXXXXX mkstemp replaces

// Whether name[from..] is exactly the six letters or digits mkstemp puts in.
bool isTempSuffix(const std::string& name, size_t from) {
    if (from > name.size() || name.size() - from != kTempSuffixLength) return false;
    for (size_t i = from; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

}  // namespace

int openRegularFile(const std::string& path) {
    // Looked at first so that a device is not even opened, and again on
    // the open descriptor in case the name changed in between.
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

SDL_Surface* loadPicture(SDL_RWops* source, const char* type, int maxSide, bool& tooLarge,
                         const SDL_PixelFormat* format) {
    tooLarge = false;
    if (source == nullptr) return nullptr;
    const DeclaredSize size = readDeclaredSize(source, type);
    if (size.known && (size.width > maxSide || size.height > maxSide)) {
        SDL_RWclose(source);
        tooLarge = true;
        SDL_SetError("The picture is larger than %dx%d pixels", maxSide, maxSide);
        return nullptr;
    }
    // A picture without pixels makes some decoders write through the
    // null pixel pointer of the empty picture they allocate.
    const char* damage = size.damage;
    if (damage == nullptr && size.known && (size.width == 0 || size.height == 0))
        damage = "Corrupt image: no pixels";
    // The XPM decoder also crashes on colour lines it cannot read, in ways
    // no header check foresees (found by fuzzing): XPM files are refused
    // whole, as XCF ones are.
    if (damage == nullptr && IMG_isXPM(source)) damage = "XPM pictures are not supported";
    if (damage != nullptr) {
        SDL_RWclose(source);
        SDL_SetError("%s", damage);
        return nullptr;
    }
    if (format != nullptr) {
        // PNG and plain BMP files, the kinds the program saves, are read a
        // row at a time straight into the canvas's format.
        for (auto reader : {readPng, readBmp}) {
            SDL_Surface* picture = nullptr;
            const PngRead read = reader(source, *format, picture);
            if (read != PngRead::NotTaken) {
                SDL_RWclose(source);
                return picture;
            }
        }
    }
    // Anything else is decoded whole, for the canvas to convert. The
    // decoder's memory stays SDL's own: it is never moved or resized.
    return IMG_LoadTyped_RW(source, 1, const_cast<char*>(type));
}

SDL_Surface* loadPictureFile(const std::string& file, int maxSide, bool& tooLarge,
                             const SDL_PixelFormat* format) {
    tooLarge = false;
    const int fd = openRegularFile(file);
    std::FILE* stream = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (stream == nullptr) {
        if (fd >= 0) close(fd);
        SDL_SetError("Couldn't open %s", file.c_str());
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromFP(stream, 1);
    if (source == nullptr) {
        std::fclose(stream);
        return nullptr;
    }
    // The extension, as the decoder is given it when loading by name.
    const char* dot = std::strrchr(file.c_str(), '.');
    return loadPicture(source, dot ? dot + 1 : nullptr, maxSide, tooLarge, format);
}

bool resolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = readlink(target.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) >= link.size()) return false;
        link.resize(static_cast<size_t>(length));
        if (link[0] != '/') link = splitPath(target).folder + link;
        target = link;
    }
    return false;
}

bool hasExtension(const std::string& name, const char* extension) {
    const size_t n = std::strlen(extension);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

std::string tempRecoveryPattern(const std::string& folder) {
    return folder + "/" + kTempRecoveryPrefix + "XXXXXX";
}

bool isTempRecoveryName(const std::string& name) {
    const size_t prefix = sizeof kTempRecoveryPrefix - 1;
    return name.compare(0, prefix, kTempRecoveryPrefix) == 0 && isTempSuffix(name, prefix);
}
