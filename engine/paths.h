// Paths as text: a path cut into its folder and its name. Header-only, so
// that every piece that names files (the file checks the fuzzers build
// alone among them) shares one way of cutting.
#pragma once
#include <string>

// A path cut at its last '/': the folder up to and with that '/' ("" when
// there is none) and the name after it ("a/b.png": "a/", "b.png"; "/x":
// "/", "x"; "b.png": "", "b.png").
struct PathParts {
    std::string folder;
    std::string name;
};
inline PathParts splitPath(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}
