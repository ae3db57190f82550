// TEMPORARY stubs, replaced by the real resource manager and pack.
#include "engine/pack.h"
#include "engine/resources.h"

// Defines the resource manager's shared tables: one map by name for each kind of resource, plus
// the streams that images, music and samples are read from. Loading and freeing do nothing, so
// each get call returns null. The pack opens nothing, gives every file a size of 0 and hands out
// no data.
std::map<std::string, SDL_Surface*> ResourceManager::images;
std::map<std::string, Mix_Music*> ResourceManager::musics;
std::map<std::string, Mix_Chunk*> ResourceManager::samples;
std::map<std::string, TTF_Font*> ResourceManager::fonts;
std::map<std::string, SDL_RWops*> ResourceManager::imageStreams;
std::map<std::string, SDL_RWops*> ResourceManager::musicStreams;
std::map<std::string, SDL_RWops*> ResourceManager::sampleStreams;
std::vector<std::string> ResourceManager::reportedNames;
// imageGeneration starts at 0, and nothing here advances it.
uint32_t ResourceManager::imageGeneration = 0;
void ResourceManager::loadResource(const std::string&, const std::string&, uint16_t, uint8_t, ES_Pack*, uint8_t, uint16_t, uint16_t, uint16_t) {}
void ResourceManager::freeResource(const std::string&, uint16_t, ES_Pack*, const std::string&) {}
void ResourceManager::freeAllResources() {}
SDL_Surface* ResourceManager::getImage(const std::string&) { return nullptr; }
Mix_Music* ResourceManager::getMusic(const std::string&) { return nullptr; }
Mix_Chunk* ResourceManager::getSample(const std::string&) { return nullptr; }
TTF_Font* ResourceManager::getFont(const std::string&) { return nullptr; }
ES_Pack::~ES_Pack() {}
bool ES_Pack::open(const std::string&) { return false; }
uint32_t ES_Pack::getFileSize(const std::string&) { return 0; }
char* ES_Pack::getFile(const std::string&) { return nullptr; }
void ES_Pack::freeFile(const std::string&) {}
