// The resource manager: loads pictures, fonts, music and samples from loose
// files or a pack, keeps them in class-wide tables by name and releases them.
// Depends on SDL, SDL_image, SDL_mixer, SDL_ttf and the pack reader.
#include "engine/resources.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/drawing.h"
#include "engine/pack.h"
#include "engine/report.h"
#include "engine/text.h"

std::map<std::string, SDL_Surface*> ResourceManager::images;
std::map<std::string, Mix_Music*> ResourceManager::musics;
std::map<std::string, Mix_Chunk*> ResourceManager::samples;
std::map<std::string, TTF_Font*> ResourceManager::fonts;
std::map<std::string, SDL_RWops*> ResourceManager::imageStreams;
std::map<std::string, SDL_RWops*> ResourceManager::musicStreams;
std::map<std::string, SDL_RWops*> ResourceManager::sampleStreams;
std::vector<std::string> ResourceManager::reportedNames;
uint32_t ResourceManager::imageGeneration = 0;

namespace {

const char* const kNotInitialized = "ES_Pack class is not initialized.";
const char* const kGetFileProblem = "ES_Pack::getFile() problem.";
const char* const kInvalidSize = "invalid data size.";

// Form A: prefix, the quoted path, " -> ", then the reason.
void reportPath(const char* prefix, const std::string& path, const std::string& reason) {
    reportError(prefix, "\"" + path + "\" -> " + reason);
}

void reportPathSdl(const char* prefix, const std::string& path) {
    reportPath(prefix, path, SDL_GetError());
}

void releaseImage(SDL_Surface* surface) {
    SDL_FreeSurface(surface);
    ++ResourceManager::imageGeneration;
}
void releaseMusic(Mix_Music* music) { Mix_FreeMusic(music); }
void releaseSample(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }
void releaseFont(TTF_Font* font) {
    TTF_CloseFont(font);
    // Rendered texts are kept per font; none may outlive the font they came from.
    TextRenderer::clearCache();
}
void releaseStream(SDL_RWops* stream) { SDL_FreeRW(stream); }

// Stores object under name, releasing whatever it displaces.
template <typename T>
void store(std::map<std::string, T*>& table, const std::string& name, T* object,
           void (*release)(T*)) {
    auto found = table.find(name);
    if (found == table.end()) {
        table.emplace(name, object);
        return;
    }
    T* old = found->second;
    found->second = object;
    if (old != object) release(old);
}

// Removes the entry for name, releasing what it held.
template <typename T>
void drop(std::map<std::string, T*>& table, const std::string& name, void (*release)(T*)) {
    auto found = table.find(name);
    if (found == table.end()) return;
    T* old = found->second;
    table.erase(found);
    release(old);
}

template <typename T>
void releaseAll(std::map<std::string, T*>& table, void (*release)(T*)) {
    for (auto& entry : table) release(entry.second);
}

template <typename T>
T* lookup(const std::map<std::string, T*>& table, const std::string& name, const char* prefix) {
    auto found = table.find(name);
    if (found != table.end()) return found->second;
    auto& reported = ResourceManager::reportedNames;
    if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
        reported.push_back(name);
        reportError(prefix, "\"" + name + "\"");
    }
    return nullptr;
}

// Asks the pack for an entry and makes a memory stream over it, stored in
// streams under name. Returns the stream, or nothing after writing the lines.
SDL_RWops* openPackStream(std::map<std::string, SDL_RWops*>& streams, const std::string& name,
                          const std::string& path, ES_Pack* pack, const char* prefix) {
    char* data = pack->getFile(path);
    if (data == nullptr) {
        reportPath(prefix, path, kGetFileProblem);
        return nullptr;
    }
    uint32_t size = pack->getFileSize(path);
    SDL_RWops* stream = nullptr;
    if (size == 0) {
        reportPath(prefix, path, kInvalidSize);
    } else if (size <= static_cast<uint32_t>(INT32_MAX)) {
        stream = SDL_RWFromMem(data, static_cast<int>(size));
    } else {
        SDL_SetError("entry too large for a memory stream");
    }
    if (stream == nullptr) {
        drop(streams, name, releaseStream);
        reportPathSdl(prefix, path);
        return nullptr;
    }
    store(streams, name, stream, releaseStream);
    return stream;
}

}  // namespace

void ResourceManager::loadResource(const std::string& name, const std::string& path,
                                   uint16_t kind, uint8_t fromPack, ES_Pack* pack,
                                   uint8_t useColorKey, uint16_t red, uint16_t green,
                                   uint16_t blue) {
    const char* prefix = nullptr;
    switch (kind) {
        case SDL_IMG: prefix = "_Can't load img: "; break;
        case MUSIC: prefix = "_Can't load music: "; break;
        case SAMPLE: prefix = "_Can't load sample: "; break;
        case STTF_FONT: break;
        default: return;
    }
    if (kind != STTF_FONT) {
        if (fromPack == 1 && pack == nullptr) {
            reportPath(prefix, path, kNotInitialized);
            return;
        }
        if (fromPack > 1) return;
    }

    switch (kind) {
        case SDL_IMG: {
            if (fromPack == 0) {
                loadedSurface = IMG_Load(path.c_str());
                if (loadedSurface == nullptr) {
                    reportPathSdl(prefix, path);
                    return;
                }
                convertedSurface = displayFormatCopy(loadedSurface);
                SDL_FreeSurface(loadedSurface);
                loadedSurface = nullptr;
                if (convertedSurface == nullptr) {
                    reportPathSdl("_Can't convert img surface: ", path);
                    return;
                }
                // A loose picture has no stream; one left by an earlier pack load goes.
                drop(imageStreams, name, releaseStream);
            } else {
                SDL_RWops* stream = openPackStream(imageStreams, name, path, pack, prefix);
                if (stream == nullptr) return;
                loadedSurface = IMG_Load_RW(stream, 0);
                if (loadedSurface == nullptr) {
                    reportPathSdl(prefix, path);
                    drop(imageStreams, name, releaseStream);
                    return;
                }
                convertedSurface = displayFormatCopy(loadedSurface);
                SDL_FreeSurface(loadedSurface);
                loadedSurface = nullptr;
                if (convertedSurface == nullptr) {
                    reportPathSdl(prefix, path);
                    drop(imageStreams, name, releaseStream);
                    return;
                }
            }
            SDL_Surface* picture = convertedSurface;
            convertedSurface = nullptr;
            store(images, name, picture, releaseImage);
            ++imageGeneration;
            if (useColorKey == 1) {
                SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                                SDL_MapRGB(picture->format, red & 0xFF, green & 0xFF,
                                           blue & 0xFF));
            }
            return;
        }
        case MUSIC: {
            if (fromPack == 1) return;  // music is never read from a pack
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            if (music == nullptr) {
                drop(musics, name, releaseMusic);
                reportSdlError("_Mix_LoadMUS: ");
                return;
            }
            store(musics, name, music, releaseMusic);
            return;
        }
        case SAMPLE: {
            Mix_Chunk* chunk = nullptr;
            if (fromPack == 0) {
                SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
                chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
                if (chunk == nullptr) {
                    drop(samples, name, releaseSample);
                    reportSdlError("_Mix_LoadWAV_RW: ");
                    return;
                }
                drop(sampleStreams, name, releaseStream);
            } else {
                SDL_RWops* stream = openPackStream(sampleStreams, name, path, pack, prefix);
                if (stream == nullptr) return;
                chunk = Mix_LoadWAV_RW(stream, 0);
                if (chunk == nullptr) {
                    reportPathSdl(prefix, path);
                    drop(sampleStreams, name, releaseStream);
                    drop(samples, name, releaseSample);
                    return;
                }
            }
            store(samples, name, chunk, releaseSample);
            return;
        }
        case STTF_FONT: {
            TTF_Font* font = TTF_OpenFont(path.c_str(), TextRenderer::fontSize);
            if (font == nullptr) {
                drop(fonts, name, releaseFont);
                reportSdlError("_TTF_OpenFont: ");
                return;
            }
            store(fonts, name, font, releaseFont);
            return;
        }
        default:
            return;
    }
}

void ResourceManager::freeResource(const std::string& name, uint16_t kind, ES_Pack* pack,
                                   const std::string& packPath) {
    std::map<std::string, SDL_RWops*>* streams = nullptr;
    switch (kind) {
        case SDL_IMG: streams = &imageStreams; break;
        case MUSIC: streams = &musicStreams; break;
        case SAMPLE: streams = &sampleStreams; break;
        case STTF_FONT: drop(fonts, name, releaseFont); return;
        default: return;
    }
    if ((pack != nullptr || !packPath.empty()) && streams->count(name) != 0) {
        drop(*streams, name, releaseStream);
        if (pack != nullptr) pack->freeFile(packPath);
    }
    switch (kind) {
        case SDL_IMG: drop(images, name, releaseImage); break;
        case MUSIC: drop(musics, name, releaseMusic); break;
        case SAMPLE: drop(samples, name, releaseSample); break;
        default: break;
    }
}

void ResourceManager::freeAllResources() {
    releaseAll(images, releaseImage);
    releaseAll(imageStreams, releaseStream);
    releaseAll(musics, releaseMusic);
    releaseAll(musicStreams, releaseStream);
    releaseAll(samples, releaseSample);
    releaseAll(sampleStreams, releaseStream);
    releaseAll(fonts, releaseFont);
    fonts.clear();
    images.clear();
    imageStreams.clear();
    musics.clear();
    musicStreams.clear();
    samples.clear();
    sampleStreams.clear();
}

SDL_Surface* ResourceManager::getImage(const std::string& name) {
    return lookup(images, name, "_Unknown resource SDL_IMG: ");
}

Mix_Music* ResourceManager::getMusic(const std::string& name) {
    return lookup(musics, name, "_Unknown resource MUSIC: ");
}

Mix_Chunk* ResourceManager::getSample(const std::string& name) {
    return lookup(samples, name, "_Unknown resource SAMPLE: ");
}

TTF_Font* ResourceManager::getFont(const std::string& name) {
    return lookup(fonts, name, "_Unknown resource STTF_FONT: ");
}
