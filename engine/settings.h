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

// Limits a settings file must keep to reach the XML parser, which takes
// time and memory by the byte and recurses once per level of nesting. The
// parser cannot nest deeper than the text has element starts ('<' before a
// name), wherever they stand, so their number bounds its recursion however
// it reads quotes and multi-byte characters; the depth limit refuses
// ordinary deep files early.
constexpr long kMaxSettingsBytes = 1L << 20;
constexpr int kMaxSettingsDepth = 64;
constexpr int kMaxSettingsElements = 4096;

// Reads the entries of an open settings file (each child element of the
// root, in order) into entries. False, with entries unchanged, when the
// file is larger than kMaxSettingsBytes, nests elements deeper than
// kMaxSettingsDepth, has more than kMaxSettingsElements element starts, or
// is not well-formed.
bool readSettingsEntries(std::FILE* file,
                         std::vector<std::pair<std::string, std::string>>& entries);
// The same for the text of a settings file.
bool readSettingsText(std::string text, std::vector<std::pair<std::string, std::string>>& entries);
// How deep the elements of an XML text nest. For markup as settings files
// hold it this never falls short of what the parser descends (it may count
// more for odd markup); crafted quotes or multi-byte characters can hide
// levels from it, which is why the element starts are counted as well.
int xmlNestingDepth(const std::string& text);
// How many element starts ('<' followed by a name's first byte) the text
// holds, in markup, quotes, comments or text alike.
int xmlElementStarts(const std::string& text);

// Parses one integer the way an input stream reads an int. Returns false
// when the text does not begin with an integer or the value overflows.
bool parseStreamInt(const std::string& text, int& out);
