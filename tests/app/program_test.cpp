// The built program, run as a user runs it, for the outcomes decided before
// its loop starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "support/test_support.h"

namespace {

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

TEST(Program, WithoutADisplayReportsAndExitsOne) {
    TempDir dir;
    installRuntime(dir.path());
    Outcome o = runProgram(dir, "-u DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.rfind("_Can't initialize SDL :", 0) == 0 ||
                o.err.rfind("_Can't set video mode: ", 0) == 0)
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
