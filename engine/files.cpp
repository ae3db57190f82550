// Where the program's files are: the choice between the run folder and an
// installed program with a folder of the user's own, and the making of that
// folder. POSIX stat/mkdir/mkdtemp/rename/chdir/readlink and /proc/self/exe
// for where the program is; nothing is printed here.
#include "engine/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform.h"

#ifndef MIRSEL_DATA_DIR
#define MIRSEL_DATA_DIR "/usr/local/share/mirsel"
#endif
#ifndef MIRSEL_DATA_FROM_PROGRAM
#define MIRSEL_DATA_FROM_PROGRAM "../share/mirsel"
#endif
#ifndef MIRSEL_SYSTEM_FONT
#define MIRSEL_SYSTEM_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string parentOf(const std::string& path) {
    const std::string folder = splitPath(path).folder;
    return folder.size() <= 1 ? "/" : folder.substr(0, folder.size() - 1);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "\"path\" -> reason", the form of the engine's load failures.
std::string failure(const std::string& path, int error) {
    return "\"" + path + "\" -> " + std::strerror(error);
}

// Copies from to to; false (errno set) when reading or writing fails.
bool copyFile(std::FILE* from, const std::string& to) {
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (out == nullptr) return false;
    char buffer[4096];
    bool ok = true;
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, from)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n;
    if (std::ferror(from)) ok = false;
    const int saved = errno;
    if (std::fclose(out) != 0) ok = false;
    else errno = saved;
    return ok;
}

}  // namespace

FileLocations locateFiles(const FileSearch& search) {
    FileLocations where;
    if (search.console || search.picturesHere) return where;

    const std::string data = withoutTrailingSlashes(search.installedData);
    where.pictures = data == "/" ? data : data + "/";
    where.font = search.systemFont;

    const bool homeUsable = absolute(search.home);
    const std::string home = homeUsable ? withoutTrailingSlashes(search.home) : "";
    if (absolute(search.dataHome)) {
        // XDG: a relative XDG_DATA_HOME is invalid and ignored.
        where.userBase = "/";
        where.userFolder = join(withoutTrailingSlashes(search.dataHome), "mirsel");
    } else if (homeUsable) {
        where.userBase = home;
        where.userFolder = join(home, ".local/share/mirsel");
    } else if (search.home == nullptr || search.home[0] == '\0') {
        where.error = "HOME is not set";
        return where;
    } else {
        where.error = "HOME is not an absolute path: \"" + std::string(search.home) + "\"";
        return where;
    }
    where.shownFolder = where.userFolder;
    if (homeUsable && home != "/" && where.userFolder.compare(0, home.size() + 1, home + "/") == 0)
        where.shownFolder = "~" + where.userFolder.substr(home.size());
    return where;
}

bool holdsPictures(const std::string& folder) {
    return isFolder(join(folder, "icons")) && isFile(join(folder, "colors.bmp"));
}

std::string dataFolderBeside(const std::string& program, const std::string& relative) {
    std::string folder = parentOf(program);
    for (size_t from = 0; from <= relative.size();) {
        size_t end = relative.find('/', from);
        if (end == std::string::npos) end = relative.size();
        const std::string part = relative.substr(from, end - from);
        if (part == "..") folder = parentOf(folder);
        else if (!part.empty() && part != ".") folder = join(folder, part);
        from = end + 1;
    }
    return folder;
}

FileSearch searchHere() {
    FileSearch search;
    search.console = consoleBuild();
    search.picturesHere = holdsPictures(".");
    search.home = std::getenv("HOME");
    search.dataHome = std::getenv("XDG_DATA_HOME");
    // Found from where the program is, an installation works wherever it
    // was put: the package under /usr, cmake --install under any prefix.
    search.installedData = MIRSEL_DATA_DIR;
    char program[4096];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    if (length > 0 && static_cast<size_t>(length) < sizeof program && program[0] == '/')
        search.installedData = dataFolderBeside(std::string(program, length), MIRSEL_DATA_FROM_PROGRAM);
    search.systemFont = MIRSEL_SYSTEM_FONT;
    return search;
}

std::string prepareUserFolder(const FileLocations& where, const std::string& defaultConfig,
                              bool& madeNow) {
    madeNow = false;
    const std::string& folder = where.userFolder;
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return failure(folder, ENOTDIR);
        // Folders the user removed come back; a failure here is met later
        // by the usual handling of a missing save or jukebox folder.
        ::mkdir(join(folder, "save").c_str(), 0755);
        ::mkdir(join(folder, "jukebox").c_str(), 0755);
        return "";
    }
    const std::string& base = where.userBase;
    if (::stat(base.c_str(), &info) != 0) return failure(base, errno);
    if (!S_ISDIR(info.st_mode)) return failure(base, ENOTDIR);

    // The folders between the base and the user's folder, outermost first.
    std::vector<std::string> between;
    for (std::string p = parentOf(folder); p.size() > base.size(); p = parentOf(p))
        between.insert(between.begin(), p);
    std::vector<std::string> made;
    auto undoMade = [&made]() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
    };
    for (const std::string& p : between) {
        if (::mkdir(p.c_str(), 0700) == 0) {
            made.push_back(p);
        } else if (errno != EEXIST || !isFolder(p)) {
            const int error = errno == EEXIST ? ENOTDIR : errno;
            undoMade();
            return failure(p, error);
        }
    }

    // Everything goes into a temporary folder beside it, renamed at the end,
    // so that no start ever sees a half-made folder.
    std::string temporary = join(parentOf(folder), "." + splitPath(folder).name + "-XXXXXX");
    if (::mkdtemp(&temporary[0]) == nullptr) {
        const int error = errno;
        undoMade();
        return failure(folder, error);
    }
    const std::string config = join(temporary, "config.xml");
    bool ok = ::mkdir(join(temporary, "save").c_str(), 0755) == 0 &&
              ::mkdir(join(temporary, "jukebox").c_str(), 0755) == 0;
    int error = errno;
    if (ok) {
        // Without a default file the settings store makes its own at load.
        if (std::FILE* from = std::fopen(defaultConfig.c_str(), "rb")) {
            ok = copyFile(from, config);
            error = errno;
            std::fclose(from);
        }
    }
    if (ok && ::rename(temporary.c_str(), folder.c_str()) == 0) {
        madeNow = true;
        return "";
    }
    if (ok) error = errno;
    ::unlink(config.c_str());
    ::rmdir(join(temporary, "save").c_str());
    ::rmdir(join(temporary, "jukebox").c_str());
    ::rmdir(temporary.c_str());
    // Another start made the folder in the meantime: use that one.
    if (ok && isFolder(folder)) return "";
    undoMade();
    return failure(folder, error);
}

std::string useFileLocations(const FileLocations& where, bool& madeNow) {
    madeNow = false;
    if (!where.error.empty()) return where.error;
    if (!where.userFolder.empty()) {
        std::string problem = prepareUserFolder(where, where.pictures + "config.xml", madeNow);
        if (!problem.empty()) return problem;
        if (::chdir(where.userFolder.c_str()) != 0) return failure(where.userFolder, errno);
    }
    fileLocations() = where;
    return "";
}

FileLocations& fileLocations() {
    static FileLocations locations;
    return locations;
}
