// Turning values into text for messages and file names.
#pragma once
#include <sstream>
#include <string>

// Decimal for integers, the text up to its first zero byte for strings.
template <typename T>
std::string toString(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// text between double quotes, as messages show file names.
inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }
