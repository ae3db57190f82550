// The resource manager: loads pictures, fonts, music and samples from loose
// files or a pack, keeps them in its tables by name and releases them.
// Depends on SDL, SDL_image, SDL_mixer, SDL_ttf and the pack reader.
#include "engine/resources.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/drawing.h"
#include "engine/engine.h"
#include "engine/pack.h"
#include "engine/report.h"

namespace {

const char* const kImagePrefix = "_Can't load img: ";
const char* const kSamplePrefix = "_Can't load sample: ";
const char* const kNotInitialized = "ES_Pack class is not initialized.";
const char* const kGetFileProblem = "ES_Pack::getFile() problem.";
const char* const kInvalidSize = "invalid data size.";

// A load failure line: the prefix, the quoted path, " -> ", then the reason.
void reportPath(const char* prefix, const std::string& path, const std::string& reason) {
    reportError(prefix, "\"" + path + "\" -> " + reason);
}

void reportPathSdl(const char* prefix, const std::string& path) {
    reportPath(prefix, path, SDL_GetError());
}

void releaseMusic(Mix_Music* music) { Mix_FreeMusic(music); }
void releaseSample(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }

// Stores object under name, releasing whatever it displaces.
template <typename T, typename Release>
void store(std::map<std::string, T>& table, const std::string& name, T object, Release release) {
    auto found = table.find(name);
    if (found == table.end()) {
        table.emplace(name, std::move(object));
        return;
    }
    T old = std::move(found->second);
    found->second = std::move(object);
    release(old);
}

// Removes the entry for name, releasing what it held. Returns whether there was one.
template <typename T, typename Release>
bool drop(std::map<std::string, T>& table, const std::string& name, Release release) {
    auto found = table.find(name);
    if (found == table.end()) return false;
    T old = std::move(found->second);
    table.erase(found);
    release(old);
    return true;
}

template <typename T, typename Release>
void releaseAll(std::map<std::string, T>& table, Release release) {
    for (auto& entry : table) release(entry.second);
}

template <typename T>
T* lookup(const std::map<std::string, T*>& table, const std::string& name, const char* prefix,
          std::vector<std::string>& reported) {
    auto found = table.find(name);
    if (found != table.end()) return found->second;
    if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
        reported.push_back(name);
        reportError(prefix, "\"" + name + "\"");
    }
    return nullptr;
}

using StreamTable = std::map<std::string, PackStream>;

// Has the pack free its copy of entry, unless a stream of rm still reads it.
void freePackCopy(const ResourceManager& rm, ES_Pack& pack, const std::string& entry) {
    for (const StreamTable* table : {&rm.imageStreams, &rm.musicStreams, &rm.sampleStreams}) {
        for (const auto& kept : *table) {
            if (kept.second.pack == &pack && kept.second.entry == entry) return;
        }
    }
    pack.freeFile(entry);
}

// Releases a pack stream that has left rm's tables: closes it and frees the
// pack's copy of its entry.
auto streamRelease(const ResourceManager& rm) {
    return [&rm](const PackStream& gone) {
        SDL_FreeRW(gone.stream);
        freePackCopy(rm, *gone.pack, gone.entry);
    };
}

// What the file name says the picture is, as the picture loader guesses it
// for a loose file ("png" for "a/b.png"). The loader only reads it.
char* typeHint(const std::string& path) {
    const char* dot = std::strrchr(path.c_str(), '.');
    return dot != nullptr ? const_cast<char*>(dot + 1) : nullptr;
}

// Asks the pack for an entry and makes a memory stream over it, stored in
// streams under name. Returns the stream, or nothing after writing the lines.
SDL_RWops* openPackStream(ResourceManager& rm, StreamTable& streams, const std::string& name,
                          const std::string& path, ES_Pack& pack, const char* prefix) {
    char* data = pack.getFile(path);
    if (data == nullptr) {
        reportPath(prefix, path, kGetFileProblem);
        return nullptr;
    }
    uint32_t size = pack.getFileSize(path);
    SDL_RWops* stream = nullptr;
    if (size == 0) {
        reportPath(prefix, path, kInvalidSize);
    } else if (size <= static_cast<uint32_t>(INT32_MAX)) {
        stream = SDL_RWFromMem(data, static_cast<int>(size));
    } else {
        SDL_SetError("entry too large for a memory stream");
    }
    if (stream == nullptr) {
        reportPathSdl(prefix, path);
        drop(streams, name, streamRelease(rm));
        freePackCopy(rm, pack, path);
        return nullptr;
    }
    store(streams, name, PackStream{stream, &pack, path}, streamRelease(rm));
    return stream;
}

}  // namespace

// ---- Loading ----

void ResourceManager::loadResource(const std::string& name, const std::string& path,
                                   uint16_t kind, uint8_t fromPack, ES_Pack* pack,
                                   uint8_t useColorKey, uint16_t red, uint16_t green,
                                   uint16_t blue) {
    const char* prefix = nullptr;
    switch (kind) {
        case SDL_IMG: prefix = kImagePrefix; break;
        case MUSIC: prefix = "_Can't load music: "; break;
        case SAMPLE: prefix = kSamplePrefix; break;
        case STTF_FONT: loadFont(name, path); return;  // fonts come from loose files only
        default: return;
    }
    if (fromPack == 1 && pack == nullptr) {
        reportPath(prefix, path, kNotInitialized);
        return;
    }
    if (fromPack > 1) return;
    ES_Pack* source = fromPack == 1 ? pack : nullptr;
    switch (kind) {
        case SDL_IMG: loadPicture(name, path, source, useColorKey, red, green, blue); return;
        case SAMPLE: loadSample(name, path, source); return;
        default:
            if (source == nullptr) loadMusic(name, path);  // music is never read from a pack
            return;
    }
}

// A picture read from the file at path, or with a pack from that pack's entry path.
void ResourceManager::loadPicture(const std::string& name, const std::string& path,
                                  ES_Pack* pack, uint8_t useColorKey, uint16_t red,
                                  uint16_t green, uint16_t blue) {
    const auto release = streamRelease(*this);
    const bool packed = pack != nullptr;
    SDL_RWops* stream = packed
        ? openPackStream(*this, imageStreams, name, path, *pack, kImagePrefix)
        : SDL_RWFromFile(path.c_str(), "rb");
    if (packed && stream == nullptr) return;
    // A pack picture that fails leaves no stream behind; the decoder closes a file's stream.
    auto fail = [&](const char* prefix) {
        reportPathSdl(prefix, path);
        if (packed) drop(imageStreams, name, release);
    };
    loadedSurface = stream == nullptr ? nullptr
        : IMG_LoadTyped_RW(stream, packed ? 0 : 1, packed ? nullptr : typeHint(path));
    if (loadedSurface == nullptr) {
        fail(kImagePrefix);
        return;
    }
    convertedSurface = displayFormatCopy(loadedSurface, shownOn ? shownOn->getScreen() : nullptr);
    SDL_FreeSurface(loadedSurface);
    loadedSurface = nullptr;
    if (convertedSurface == nullptr) {
        fail(packed ? kImagePrefix : "_Can't convert img surface: ");
        return;
    }
    // A loose picture has no stream; one left by an earlier pack load goes.
    if (!packed) drop(imageStreams, name, release);
    SDL_Surface* picture = convertedSurface;
    convertedSurface = nullptr;
    store(images, name, picture, SDL_FreeSurface);
    ++imageGeneration;
    if (useColorKey == 1) {
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(picture->format, red & 0xFF, green & 0xFF, blue & 0xFF));
    }
}

// A sample read from the file at path, or with a pack from that pack's entry path.
void ResourceManager::loadSample(const std::string& name, const std::string& path,
                                 ES_Pack* pack) {
    const auto release = streamRelease(*this);
    const bool packed = pack != nullptr;
    SDL_RWops* stream = packed
        ? openPackStream(*this, sampleStreams, name, path, *pack, kSamplePrefix)
        : SDL_RWFromFile(path.c_str(), "rb");
    if (packed && stream == nullptr) return;
    Mix_Chunk* chunk = stream == nullptr ? nullptr : Mix_LoadWAV_RW(stream, packed ? 0 : 1);
    if (chunk == nullptr) {
        if (packed) {
            reportPathSdl(kSamplePrefix, path);
        } else {
            reportSdlError("_Mix_LoadWAV_RW: ");
        }
        drop(sampleStreams, name, release);
        drop(samples, name, releaseSample);
        return;
    }
    // A loose sample has no stream; one left by an earlier pack load goes.
    if (!packed) drop(sampleStreams, name, release);
    store(samples, name, chunk, releaseSample);
}

void ResourceManager::loadMusic(const std::string& name, const std::string& path) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        reportSdlError("_Mix_LoadMUS: ");
        drop(musics, name, releaseMusic);
        return;
    }
    store(musics, name, music, releaseMusic);
}

void ResourceManager::releaseFont(TTF_Font* font) {
    TTF_CloseFont(font);
    ++fontGeneration;  // texts rendered with it go
}

void ResourceManager::loadFont(const std::string& name, const std::string& path) {
    TTF_Font* font = TTF_OpenFont(path.c_str(), fontSize);
    if (font == nullptr) {
        reportSdlError("_TTF_OpenFont: ");
        drop(fonts, name, [this](TTF_Font* f) { releaseFont(f); });
        return;
    }
    store(fonts, name, font, [this](TTF_Font* f) { releaseFont(f); });
}

// ---- Releasing ----

ResourceManager::~ResourceManager() { freeAllResources(); }

// The manager knows which pack entry a picture or sample was read from, so
// the caller's pack and entry name are not needed to free the pack's copy.
void ResourceManager::freeResource(const std::string& name, uint16_t kind, ES_Pack* /*pack*/,
                                   const std::string& /*packPath*/) {
    const auto release = streamRelease(*this);
    switch (kind) {
        case SDL_IMG:
            drop(imageStreams, name, release);
            if (drop(images, name, SDL_FreeSurface)) ++imageGeneration;
            return;
        case MUSIC:
            drop(musicStreams, name, release);
            drop(musics, name, releaseMusic);
            return;
        case SAMPLE:
            drop(sampleStreams, name, release);
            drop(samples, name, releaseSample);
            return;
        case STTF_FONT: drop(fonts, name, [this](TTF_Font* f) { releaseFont(f); }); return;
        default: return;
    }
}

void ResourceManager::freeAllResources() {
    auto closeStream = [](const PackStream& s) { SDL_FreeRW(s.stream); };
    if (!images.empty()) ++imageGeneration;
    releaseAll(images, SDL_FreeSurface);
    releaseAll(imageStreams, closeStream);
    releaseAll(musics, releaseMusic);
    releaseAll(musicStreams, closeStream);
    releaseAll(samples, releaseSample);
    releaseAll(sampleStreams, closeStream);
    releaseAll(fonts, [this](TTF_Font* f) { releaseFont(f); });
    fonts.clear();
    images.clear();
    imageStreams.clear();
    musics.clear();
    musicStreams.clear();
    samples.clear();
    sampleStreams.clear();
}

// ---- Lookups ----

SDL_Surface* ResourceManager::getImage(const std::string& name) {
    return lookup(images, name, "_Unknown resource SDL_IMG: ", reportedNames);
}

Mix_Music* ResourceManager::getMusic(const std::string& name) {
    return lookup(musics, name, "_Unknown resource MUSIC: ", reportedNames);
}

Mix_Chunk* ResourceManager::getSample(const std::string& name) {
    return lookup(samples, name, "_Unknown resource SAMPLE: ", reportedNames);
}

TTF_Font* ResourceManager::getFont(const std::string& name) {
    return lookup(fonts, name, "_Unknown resource STTF_FONT: ", reportedNames);
}
