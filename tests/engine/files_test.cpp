// Where the files are found (run folder, installed with and without XDG_DATA_HOME, no HOME) and the making of the user's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/files.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

// Each row sets the process facts given to locateFiles and the locations expected. The pictures
// and font are checked in every row from the console and picturesHere flags alone.
TEST(LocateFiles, TableOfStarts) {
    const std::string data = "/usr/share/mirsel";
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    struct Case {
        const char* what;
        bool console, picturesHere;
        // Null here means the variable is unset. The rows with empty strings give the same results
        // as unset.
        const char* home;
        const char* dataHome;
        // Expected: the user's folder ("" = the working folder), how the
        // status line shows it, the folder that must exist, the error.
        const char* folder;
        const char* shown;
        // base is the folder that must already exist. It is HOME without its trailing slash for
        // the default place, and / whenever an absolute XDG_DATA_HOME is used.
        const char* base;
        const char* error;
    } cases[] = {
        {"run folder", false, true, "/home/ann", nullptr, "", "", "", ""},
        {"run folder without HOME", false, true, nullptr, nullptr, "", "", "", ""},
        {"console build, no pictures, no HOME", true, false, nullptr, nullptr, "", "", "", ""},
        {"installed", false, false, "/home/ann", nullptr, "/home/ann/.local/share/mirsel",
         "~/.local/share/mirsel", "/home/ann", ""},
        {"installed, HOME with a trailing slash", false, false, "/home/ann/", nullptr,
         "/home/ann/.local/share/mirsel", "~/.local/share/mirsel", "/home/ann", ""},
        {"installed, HOME is /", false, false, "/", nullptr, "/.local/share/mirsel",
         "/.local/share/mirsel", "/", ""},
        {"XDG_DATA_HOME elsewhere", false, false, "/home/ann", "/data/ann", "/data/ann/mirsel",
         "/data/ann/mirsel", "/", ""},
        {"XDG_DATA_HOME under HOME", false, false, "/home/ann", "/home/ann/share/", "/home/ann/share/mirsel",
         "~/share/mirsel", "/", ""},
        {"XDG_DATA_HOME at a look-alike of HOME", false, false, "/home/ann", "/home/anna", "/home/anna/mirsel",
         "/home/anna/mirsel", "/", ""},
        {"XDG_DATA_HOME without HOME", false, false, nullptr, "/data/ann", "/data/ann/mirsel",
         "/data/ann/mirsel", "/", ""},
        {"relative XDG_DATA_HOME is ignored", false, false, "/home/ann", "data", "/home/ann/.local/share/mirsel",
         "~/.local/share/mirsel", "/home/ann", ""},
        {"empty XDG_DATA_HOME is ignored", false, false, "/home/ann", "", "/home/ann/.local/share/mirsel",
         "~/.local/share/mirsel", "/home/ann", ""},
        {"no HOME", false, false, nullptr, nullptr, "", "", "", "HOME is not set"},
        {"empty HOME", false, false, "", nullptr, "", "", "", "HOME is not set"},
        {"relative HOME", false, false, "ann", nullptr, "", "", "", "HOME is not an absolute path: \"ann\""},
        {"relative HOME and relative XDG_DATA_HOME", false, false, "ann", "data", "", "", "",
         "HOME is not an absolute path: \"ann\""},
    };
    // The rows pin down these rules. An absolute, non-empty XDG_DATA_HOME gives its path plus
    // mirsel and works without HOME. Otherwise HOME gives .local/share/mirsel and must be set,
    // non-empty and absolute. The shown form swaps HOME for ~ only at a folder boundary, so
    // /home/anna keeps its full path, and a HOME of / is never shortened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileSearch search;
        search.console = c.console;
        search.picturesHere = c.picturesHere;
        search.home = c.home;
        search.dataHome = c.dataHome;
        search.installedData = data;
        search.systemFont = font;
        FileLocations where = locateFiles(search);
        EXPECT_EQ(where.userFolder, c.folder);
        EXPECT_EQ(where.shownFolder, c.shown);
        EXPECT_EQ(where.userBase, c.base);
        EXPECT_EQ(where.error, c.error);
        // The console build, or pictures beside the program, means a run from its folder: relative
        // pictures and arial.ttf. Otherwise the program uses the installed data folder with a
        // trailing slash and the system font.
        const bool runFolder = c.console || c.picturesHere;
        EXPECT_EQ(where.pictures, runFolder ? "" : data + "/");
        EXPECT_EQ(where.font, runFolder ? "arial.ttf" : font);
    }
}

// An installation is found from the program's own place, whatever prefix
// the build was configured with.
TEST(LocateFiles, DataFolderBesideTheProgram) {
    // The program path loses its last part and the relative path is applied to what is left. .
    // parts vanish, .. climbs one folder and stops at /, a trailing slash is dropped, and a "
    // (deleted)" suffix is ignored. For example, /usr/games plus ../../share/games/mirsel gives
    // /share/games/mirsel.
    const struct {
        const char* program;
        const char* relative;
        const char* folder;
    } cases[] = {
        {"/usr/bin/mirsel", "../share/mirsel", "/usr/share/mirsel"},
        {"/usr/local/bin/mirsel", "../share/mirsel", "/usr/local/share/mirsel"},
        {"/opt/paint/bin/mirsel", "./../share/./mirsel/", "/opt/paint/share/mirsel"},
        {"/usr/games/mirsel", "../../share/games/mirsel", "/share/games/mirsel"},
        {"/bin/mirsel", "../../../share/mirsel", "/share/mirsel"},
        {"/usr/bin/mirsel (deleted)", "../share/mirsel", "/usr/share/mirsel"},
        {"/opt/mirsel/mirsel", "data", "/opt/mirsel/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(dataFolderBeside(c.program, c.relative), c.folder);
    }
}

TEST(LocateFiles, PicturesHereMeansTheIconsFolderAndTheColourChart) {
    TempDir dir;
    // Both parts are needed: colors.bmp as any file and icons as a folder. A plain file named
    // icons does not count, and removing colors.bmp undoes the match.
    EXPECT_FALSE(holdsPictures(dir.path()));
    writeFile(dir.file("colors.bmp"), "");
    EXPECT_FALSE(holdsPictures(dir.path()));
    writeFile(dir.file("icons"), "");  // a file, not the folder
    EXPECT_FALSE(holdsPictures(dir.path()));
    fs::remove(dir.file("icons"));
    fs::create_directory(dir.file("icons"));
    EXPECT_TRUE(holdsPictures(dir.path()));
    fs::remove(dir.file("colors.bmp"));
    EXPECT_FALSE(holdsPictures(dir.path()));
}

namespace {

// Builds locations as locateFiles would for the default place: base must already exist, and the
// user folder lies below it.
FileLocations userFolderIn(const std::string& base, const std::string& below) {
    FileLocations where;
    where.userBase = base;
    where.userFolder = base + "/" + below;
    return where;
}

// Lists every file and folder under folder, relative to it and sorted, so comparisons do not
// depend on directory order.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(UserFolder, FirstStartMakesItWholeLaterStartsKeepIt) {
    TempDir dir;
    fs::create_directory(dir.file("home"));
    const std::string defaults = "<?xml version=\"1.0\" ?><settings></settings>\n";
    writeFile(dir.file("default.xml"), defaults);
    const FileLocations where = userFolderIn(dir.file("home"), ".local/share/mirsel");

    bool made = false;
    // made reports whether the user's folder itself was created. It is true here: .local and
    // .local/share are made on the way, config.xml is copied from the defaults, and jukebox and
    // save appear inside.
    EXPECT_EQ(prepareUserFolder(where, dir.file("default.xml"), made), "");
    EXPECT_TRUE(made);
    EXPECT_EQ(entries(dir.file("home")),
              (std::vector<std::string>{".local", ".local/share", ".local/share/mirsel",
                                        ".local/share/mirsel/config.xml", ".local/share/mirsel/jukebox",
                                        ".local/share/mirsel/save"}));
    EXPECT_EQ(readFile(where.userFolder + "/config.xml"), defaults);

    // The user's own settings stay; a save folder the user removed comes back.
    writeFile(where.userFolder + "/config.xml", "mine");
    fs::remove(where.userFolder + "/save");
    // A second call creates no folder, so made is false. The user's config.xml is kept, and the
    // removed save folder is made again.
    EXPECT_EQ(prepareUserFolder(where, dir.file("default.xml"), made), "");
    EXPECT_FALSE(made);
    EXPECT_EQ(readFile(where.userFolder + "/config.xml"), "mine");
    EXPECT_TRUE(fs::is_directory(where.userFolder + "/save"));

    // Without a default file the folder is made without one (the settings
    // store makes its own when it loads).
    const FileLocations other = userFolderIn(dir.file("home"), "other");
    EXPECT_EQ(prepareUserFolder(other, dir.file("missing.xml"), made), "");
    EXPECT_TRUE(made);
    // Only the two folders appear, and no config.xml is written.
    EXPECT_EQ(entries(other.userFolder), (std::vector<std::string>{"jukebox", "save"}));
}

// A failed first start leaves nothing behind: no folder of its own, no
// temporary folder, none of the folders it made on the way.
TEST(UserFolder, FailuresLeaveNothingHalfMade) {
    TempDir dir;
    writeFile(dir.file("default.xml"), "<settings/>");
    writeFile(dir.file("plainfile"), "x");
    struct Case {
        const char* what;
        FileLocations where;
        std::string message;
    } cases[] = {
        {"HOME that does not exist", userFolderIn(dir.file("gone"), ".local/share/mirsel"),
         "\"" + dir.file("gone") + "\" -> No such file or directory"},
        {"HOME that is a file", userFolderIn(dir.file("plainfile"), ".local/share/mirsel"),
         "\"" + dir.file("plainfile") + "\" -> Not a directory"},
        {"a file on the way", userFolderIn(dir.path(), "plainfile/share/mirsel"),
         "\"" + dir.file("plainfile") + "\" -> Not a directory"},
        {"user's folder taken by a file", userFolderIn(dir.path(), "plainfile"),
         "\"" + dir.file("plainfile") + "\" -> Not a directory"},
        // The folders on the way are made, then the last one fails.
        {"name too long", userFolderIn(dir.path(), "a/b/" + std::string(250, 'n')),
         "\"" + dir.path() + "/a/b/" + std::string(250, 'n') + "\" -> File name too long"},
    };
    // The listing taken before the cases must match after each one, so even the a and b folders
    // made on the way in the last case are removed again.
    const auto before = entries(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // made starts true, so each case shows that a failure sets it false.
        bool made = true;
        // Each message quotes the path that failed and adds the system's error text after ->.
        EXPECT_EQ(prepareUserFolder(c.where, dir.file("default.xml"), made), c.message);
        EXPECT_FALSE(made);
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(readFile(dir.file("plainfile")), "x");
    }
}

// Root may write anywhere, so an unprivileged user meets the read-only HOME.
TEST(UserFolder, ReadOnlyHomeLeavesNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders (the program test covers it)";
    TempDir dir;
    fs::create_directory(dir.file("home"));
    // Mode 0555 lets the folder be read and entered but not written, so the first folder to make,
    // .local, is refused.
    chmod(dir.file("home").c_str(), 0555);
    bool made = true;
    EXPECT_EQ(prepareUserFolder(userFolderIn(dir.file("home"), ".local/share/mirsel"), "", made),
              "\"" + dir.file("home") + "/.local\" -> Permission denied");
    EXPECT_FALSE(made);
    EXPECT_TRUE(fs::is_empty(dir.file("home")));
    chmod(dir.file("home").c_str(), 0755);
}
