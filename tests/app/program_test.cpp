// The built program, run as a user runs it, for the outcomes decided before
// its loop starts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

// Under emulation the ARM program's loader and libraries come from
// QEMU_LD_PREFIX, which may lie inside a checkout that only its owner can
// enter: an unprivileged user then cannot start the program at all.
bool anotherUserCanRunEmulated() {
    const char* prefix = std::getenv("QEMU_LD_PREFIX");
    if (prefix == nullptr || *prefix == '\0') return true;
    const std::string cmd = "setpriv --reuid=65534 --regid=65534 --clear-groups test -x '" +
                            std::string(prefix) + "/lib'";
    return std::system(cmd.c_str()) == 0;
}

struct Outcome {
    int status;
    std::string out, err;
};

Outcome runProgram(const TempDir& dir, const std::string& env) {
    // A sanitizer build checks leaks in its own run; the program ends here through exit().
    std::string cmd = "cd '" + dir.path() + "' && env " + env +
                      " ASAN_OPTIONS=detect_leaks=0 timeout 20 '" MIRSEL_BINARY
                      "' >out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(dir.file("out.txt")),
            readFile(dir.file("err.txt"))};
}

}  // namespace

// Without a display, whether X was asked for or no driver was named (SDL
// 1.2 would then draw in the terminal with letters, unseen), or with a
// display that is not there.
TEST(Program, WithoutADisplayReportsAndExitsOne) {
    for (const char* env : {"-u DISPLAY SDL_VIDEODRIVER=x11", "-u DISPLAY -u SDL_VIDEODRIVER",
                            "-u SDL_VIDEODRIVER DISPLAY=:9876"}) {
        SCOPED_TRACE(env);
        TempDir dir;
        installRuntime(dir.path());
        // A runtime folder, as a desktop session has: without one the
        // Wayland library says so on standard error as SDL 2 looks for it.
        Outcome o = runProgram(dir, std::string(env) + " XDG_RUNTIME_DIR='" + dir.path() +
                                        "' SDL_AUDIODRIVER=dummy");
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(o.err.rfind("_Can't initialize SDL :", 0) == 0 ||
                    o.err.rfind("_Can't set video mode: ", 0) == 0)
            << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
}

// Audio that cannot open ends the program as video that cannot: one line,
// status 1. Classic SDL fails at opening the device; over SDL 2 an unknown
// audio driver already fails SDL's start.
TEST(Program, WithoutAudioReportsAndExitsOne) {
    TempDir dir;
    installRuntime(dir.path());
    Outcome o = runProgram(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.rfind("_Mix_OpenAudio: ", 0) == 0 || o.err.rfind("_Can't initialize SDL :", 0) == 0)
        << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST(Program, EmptySettingsFileEndsWithStatusZero) {
    TempDir dir;
    installRuntime(dir.path());
    writeFile(dir.file("config.xml"), "");
    Outcome o = runProgram(dir, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "_Error while opening :\"config.xml\"\n");
    EXPECT_EQ(readFile(dir.file("config.xml")), "");
}

// A start that gets past its settings keeps running in its loop: the run is
// cut off (status 137), and nothing was printed. The cut-off is generous so
// that a slow start on a busy machine still reaches the loop first.
TEST(Program, MissingSettingsFileIsCreatedAndTheNextStartAcceptsIt) {
    TempDir dir;
    installRuntime(dir.path());
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    std::string cmd = "cd '" + dir.path() + "' && env " + env +
                      " ASAN_OPTIONS=detect_leaks=0 timeout -s KILL 6 '" MIRSEL_BINARY
                      "' >out.txt 2>err.txt";
    for (int start = 0; start < 2; ++start) {
        int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 137) << "start " << start;
        EXPECT_EQ(readFile(dir.file("out.txt")), "") << "start " << start;
        EXPECT_NE(readFile(dir.file("config.xml")).find("<settings>"), std::string::npos);
    }
}

// A valid settings file that the user may read but not write: the program
// runs. Root ignores file modes, so the program runs as an unprivileged user,
// from a copy of the binary in the temporary folder: the checkout itself may
// sit in a folder that only its owner can enter.
TEST(Program, ReadOnlySettingsFileIsAccepted) {
    if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    if (!anotherUserCanRunEmulated())
        GTEST_SKIP() << "the emulator's ARM libraries lie where another user cannot reach them";
    TempDir dir;
    installRuntime(dir.path());
    writeFile(dir.file("config.xml"),
              "<?xml version=\"1.0\" ?><settings><option name=\"newImageSpeed\" value=\"90\"/>"
              "</settings>\n");
    std::string cmd = "cp '" MIRSEL_BINARY "' '" + dir.file("mirsel") + "' && chmod -R a+rX '" +
                      dir.path() + "' && chmod 0444 '" + dir.file("config.xml") + "' && chmod 0755 '" +
                      dir.path() + "' && cd '" + dir.path() +
                      "' && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                      "setpriv --reuid=65534 --regid=65534 --clear-groups "
                      "sh -c 'test ! -w config.xml && exec timeout -s KILL 6 ./mirsel' "
                      ">out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 137) << readFile(dir.file("out.txt")) << readFile(dir.file("err.txt"));
    EXPECT_EQ(readFile(dir.file("out.txt")), "");
}

// Away from its pictures, with no usable HOME for the user's folder, the
// program says so in one line, ends with status 1 and makes nothing.
TEST(Program, WithoutAFolderForTheUsersFilesExitsOne) {
    TempDir dir;
    Outcome o = runProgram(dir, "-u HOME -u XDG_DATA_HOME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "_No folder for config.xml, save/ and jukebox/: HOME is not set\n");
    EXPECT_EQ(o.out, "");
}

// A HOME the user may not write: root ignores file modes, so the program
// runs as an unprivileged user, from a copy of the binary (the checkout may
// sit in a folder only its owner can enter).
TEST(Program, ReadOnlyHomeExitsOneAndMakesNothing) {
    if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    if (!anotherUserCanRunEmulated())
        GTEST_SKIP() << "the emulator's ARM libraries lie where another user cannot reach them";
    TempDir dir;
    const std::string home = dir.file("home");
    std::string cmd = "mkdir '" + home + "' '" + dir.file("bin") + "' && cp '" MIRSEL_BINARY "' '" +
                      dir.file("bin/mirsel") + "' && chmod 0755 '" + dir.file("bin") + "' '" +
                      dir.file("bin/mirsel") + "' && chmod 0555 '" + home + "' && chmod 0777 '" +
                      dir.path() + "' && cd '" + dir.path() +
                      "' && env -u XDG_DATA_HOME HOME='" + home +
                      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                      "setpriv --reuid=65534 --regid=65534 --clear-groups timeout 20 ./bin/mirsel"
                      " >out.txt 2>err.txt";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(readFile(dir.file("err.txt")),
              "_No folder for config.xml, save/ and jukebox/: \"" + home + "/.local\" -> Permission denied\n");
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + home + "')\"").c_str()), 0);
}
