// The pack archive: many resource files stored one after another in one
// file under their names (signature "ESP\0").
#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

class ES_Pack {
public:
    ES_Pack() = default;
    ~ES_Pack();
    ES_Pack(const ES_Pack&) = delete;
    ES_Pack& operator=(const ES_Pack&) = delete;

    bool open(const std::string& fileName);
    uint32_t getFileSize(const std::string& name);
    char* getFile(const std::string& name);
    void freeFile(const std::string& name);

    char magic[4] = {};
    uint32_t fileCount = 0;
    char entryName[256] = {};
    uint32_t entrySize = 0;
    std::string fileName;
    std::ifstream file;
    uint32_t entriesRead = 0;
    std::map<std::string, uint32_t> offsets;
    std::map<std::string, uint32_t> sizes;
    std::map<std::string, char*> buffers;
};
