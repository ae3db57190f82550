// The resource manager: pictures, fonts, music and samples by name, in
// class-wide tables shared by every ResourceManager object.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ES_Pack;

enum ResourceKind : uint16_t {
    SDL_IMG = 1,
    MUSIC = 2,
    SAMPLE = 3,
    STTF_FONT = 4,
};

class ResourceManager {
public:
    void loadResource(const std::string& name, const std::string& path, uint16_t kind,
                      uint8_t fromPack, ES_Pack* pack, uint8_t useColorKey,
                      uint16_t red, uint16_t green, uint16_t blue);
    void freeResource(const std::string& name, uint16_t kind, ES_Pack* pack,
                      const std::string& packPath);
    void freeAllResources();

    SDL_Surface* getImage(const std::string& name);
    Mix_Music* getMusic(const std::string& name);
    Mix_Chunk* getSample(const std::string& name);
    TTF_Font* getFont(const std::string& name);

    SDL_Surface* loadedSurface = nullptr;
    SDL_Surface* convertedSurface = nullptr;

    static std::map<std::string, SDL_Surface*> images;
    static std::map<std::string, Mix_Music*> musics;
    static std::map<std::string, Mix_Chunk*> samples;
    static std::map<std::string, TTF_Font*> fonts;
    static std::map<std::string, SDL_RWops*> imageStreams;
    static std::map<std::string, SDL_RWops*> musicStreams;
    static std::map<std::string, SDL_RWops*> sampleStreams;
    static std::vector<std::string> reportedNames;
    // Bumped whenever a picture is stored or released, so that caches of
    // drawn pictures know when to drop what they hold.
    static uint32_t imageGeneration;
};
