// The settings store: name/value entries read once from an XML file.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class Settings {
public:
    Settings() = default;
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads fileName; may end the process (see settings.cpp).
    void load(const std::string& fileName);
    int getInt(const std::string& key, int defaultValue);
    std::string getString(const std::string& key, const std::string& defaultValue);

    int lastInteger = 0;
    std::vector<std::pair<std::string, std::string>> entries;
    std::FILE* file = nullptr;
};

// Parses one integer the way an input stream reads an int. Returns false
// when the text does not begin with an integer or the value overflows.
bool parseStreamInt(const std::string& text, int& out);
