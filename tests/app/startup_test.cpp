// Start-up: the first passes, and where the program's files are when it starts away from its pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/files.h"
#include "support/app_harness.h"
#include "support/test_support.h"

TEST(Startup, RunsPassesAndShutsDown) {
    AppHarness h;
    EXPECT_EQ(h.app.status.text, "Mirsel v0.7 by Onvek- / 0 musics / h for help");
    h.pass(5);
    EXPECT_TRUE(h.app.engine->isRunning());
    EXPECT_EQ(h.app.document.canvas.width(), 320);
}

namespace {

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, previous_.c_str(), 1);
        else unsetenv(name_);
    }
private:
    const char* name_;
    std::string previous_;
    bool had_ = false;
};

}  // namespace

// Started away from the pictures, the program works in a folder of the
// user's own: made at the first start, named on the status line then, and
// left as the user's on later starts. Nothing lands in the starting folder.
TEST(Startup, AwayFromThePicturesWorksInTheUsersFolder) {
    useHeadlessDrivers();
    TempDir dir;
    std::filesystem::create_directories(dir.file("home"));
    std::filesystem::create_directories(dir.file("elsewhere"));
    ScopedEnv home("HOME", dir.file("home").c_str());
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    const FileLocations saved = fileLocations();
    const std::string folder = dir.file("home/.local/share/mirsel");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ScopedChdir cd(dir.file("elsewhere"));
        Application app;
        app.startUp();
        EXPECT_EQ(app.status.text,
                  start == 0 ? "Saves and settings: ~/.local/share/mirsel" : welcomeMessage(0, false));
        EXPECT_EQ(std::filesystem::current_path(), folder);
        app.runPass();
        app.shutDown();
        if (start == 0) writeFile(folder + "/config.xml", "<settings><option name=\"newImageWidth\" value=\"64\"/></settings>");
    }
    fileLocations() = saved;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("elsewhere")));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/save"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/jukebox"));
    EXPECT_NE(readFile(folder + "/config.xml").find("value=\"64\""), std::string::npos);
}
