// The resource manager: pictures, fonts, music and samples by name. The
// application owns one and hands it to the Engine, the sound player and the
// text renderer, which look their resources up through it.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ES_Pack;
class Engine;

enum ResourceKind : uint16_t {
    SDL_IMG = 1,
    MUSIC = 2,
    SAMPLE = 3,
    STTF_FONT = 4,
};

// A memory stream over a pack's copy of one entry, kept while the picture or
// sample decoded from it is loaded, and the pack and entry it reads.
struct PackStream {
    SDL_RWops* stream;
    ES_Pack* pack;
    std::string entry;
};

class ResourceManager {
public:
    ResourceManager() = default;
    // Releases whatever is still loaded; it must go before audio is closed,
    // TrueType is shut down and SDL quits.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // A pack given here must outlive what is loaded from it until that is freed
    // or replaced: the manager then tells the pack to free the entry's copy.
    void loadResource(const std::string& name, const std::string& path, uint16_t kind,
                      uint8_t fromPack, ES_Pack* pack, uint8_t useColorKey,
                      uint16_t red, uint16_t green, uint16_t blue);
    // Frees what is loaded under name and, for a picture or sample that came
    // from a pack, the pack's copy of its entry (whatever pack and packPath say).
    void freeResource(const std::string& name, uint16_t kind, ES_Pack* pack,
                      const std::string& packPath);
    // Frees everything loaded; the packs keep their copies until they are
    // destroyed, since at shut-down they may be gone already.
    void freeAllResources();

    // The point size fonts loaded from now on are opened at.
    void setFontSize(uint16_t size) { fontSize = size; }

    SDL_Surface* getImage(const std::string& name);
    Mix_Music* getMusic(const std::string& name);
    Mix_Chunk* getSample(const std::string& name);
    TTF_Font* getFont(const std::string& name);

    SDL_Surface* loadedSurface = nullptr;
    SDL_Surface* convertedSurface = nullptr;

    std::map<std::string, SDL_Surface*> images;
    std::map<std::string, Mix_Music*> musics;
    std::map<std::string, Mix_Chunk*> samples;
    std::map<std::string, TTF_Font*> fonts;
    std::map<std::string, PackStream> imageStreams;
    std::map<std::string, PackStream> musicStreams;
    std::map<std::string, PackStream> sampleStreams;
    // Names a lookup has reported missing, in all four kinds together.
    std::vector<std::string> reportedNames;
    // Bumped whenever a picture is stored or released, so that caches of
    // drawn pictures know when to drop what they hold.
    uint32_t imageGeneration = 0;
    // The Engine whose screen pictures are converted for, set by the Engine
    // given this manager while it runs; null: SDL's video surface.
    const Engine* shownOn = nullptr;
    // Bumped whenever a font is closed, so that texts rendered with it are
    // dropped (engine/text.h).
    uint32_t fontGeneration = 0;
    uint16_t fontSize = 16;

private:
    void loadPicture(const std::string& name, const std::string& path, ES_Pack* pack,
                     uint8_t useColorKey, uint16_t red, uint16_t green, uint16_t blue);
    void loadSample(const std::string& name, const std::string& path, ES_Pack* pack);
    void loadMusic(const std::string& name, const std::string& path);
    void loadFont(const std::string& name, const std::string& path);
    void releaseFont(TTF_Font* font);
};
