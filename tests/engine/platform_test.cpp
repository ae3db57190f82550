// The console steps run against stand-ins: shell commands that log, a
// regular file mapped as the register window, a script as the menu program.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/platform.h"
#include "support/test_support.h"

namespace {

using Write = std::pair<uint32_t, uint16_t>;

// Counts the entries in /proc/self/fd, including "." and "..", so the number alone means nothing.
// Tests compare two counts to check that a call closed every descriptor it opened. If the folder
// cannot be opened the result is 0, and such comparisons pass trivially.
int openDescriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++count;
        closedir(d);
    }
    return count;
}

// Every test changes the global settings that platform() returns. SetUp copies them and TearDown
// copies them back, so a test may overwrite any field without affecting the tests after it.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = platform();
        // Records every register write that the platform code reports through onRegisterWrite, in
        // call order. Tests can then check the exact sequence of offsets and values, not only the
        // final contents of the file.
        platform().onRegisterWrite = [this](uint32_t offset, uint16_t value) {
            writes.emplace_back(offset, value);
        };
    }
    void TearDown() override { platform() = saved; }

    // A zeroed stand-in for the physical memory device, the window at offset.
    void makeMemory(uint64_t offset) {
        // The file holds `offset` bytes before the window plus 0x10000 bytes of window. A write at
        // window offset r therefore lands at file position offset + r, which is the position word
        // and setWord read and patch.
        platform().memDevice = dir.file("mem");
        platform().registerOffset = offset;
        platform().registerWindow = 0x10000;
        writeFile(dir.file("mem"), std::string(offset + 0x10000, '\0'));
    }
    // Rereads the whole file on each call, so it sees what the platform code wrote through its own
    // mapping. The two bytes are copied straight into a uint16_t, in host byte order.
    uint16_t word(uint32_t offset) {
        std::string mem = readFile(dir.file("mem"));
        uint16_t v = 0;
        std::memcpy(&v, mem.data() + platform().registerOffset + offset, 2);
        return v;
    }
    // Rewrites the whole file with one word patched, to give a register a known value before the
    // code under test runs.
    void setWord(uint32_t offset, uint16_t v) {
        std::string mem = readFile(dir.file("mem"));
        std::memcpy(&mem[platform().registerOffset + offset], &v, 2);
        writeFile(dir.file("mem"), mem);
    }

    TempDir dir;
    PlatformSettings saved;
    std::vector<Write> writes;
};

TEST_F(PlatformTest, ConsoleBuildFollowsTheBuildOption) {
#ifdef MIRSEL_CONSOLE
    EXPECT_TRUE(consoleBuild());
#else
    EXPECT_FALSE(consoleBuild());
#endif
}

// loadMmuHack runs the unload command, then the load command, then succeeds only if moduleDevice
// opens. The first call fails because the device file does not exist yet, but the log shows both
// commands still ran in order. After the file is created the call succeeds, and the descriptor
// count is unchanged, so the device was closed again.
TEST_F(PlatformTest, LoadMmuHackUnloadsThenLoadsThenOpensTheDevice) {
    const std::string log = dir.file("log");
    platform().unloadCommand = "echo unload >> '" + log + "'";
    platform().loadCommand = "echo load >> '" + log + "'";
    platform().moduleDevice = dir.file("mmuhack");
    EXPECT_FALSE(loadMmuHack());
    EXPECT_EQ(readFile(log), "unload\nload\n");

    writeFile(dir.file("mmuhack"), "");
    const int before = openDescriptors();
    EXPECT_TRUE(loadMmuHack());
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(readFile(log), "unload\nload\nunload\nload\n");

    platform().unloadCommand = "false";
    platform().loadCommand = "exit 3";
    // Both commands fail here, yet the call still succeeds because the device file exists: only
    // the open decides the result.
    EXPECT_TRUE(loadMmuHack()) << "failed commands are not looked at";
}

// Runs once with the window at file offset 0 and once at 4096, to check that registerOffset is
// honoured. Register 0x0404 is written with 0xFFE7 and then restored to its earlier value, which
// is set to 0x1234 first, so both writes appear and the word ends unchanged.
TEST_F(PlatformTest, HardwareTweaksWriteTheRegistersInOrder) {
    for (uint64_t offset : {uint64_t{0}, uint64_t{4096}}) {
        writes.clear();
        makeMemory(offset);
        setWord(0x0404, 0x1234);
        const std::string before = readFile(dir.file("mem"));
        const int fds = openDescriptors();
        applyHardwareTweaks();
        EXPECT_EQ(openDescriptors(), fds);
        const std::vector<Write> expected{
            {0x0924, 0x8A00}, {0x0404, 0xFFE7}, {0x0404, 0x1234}, {0x3802, 0x0011}, {0x3804, 0x0530}};
        EXPECT_EQ(writes, expected);
        EXPECT_EQ(word(0x0924), 0x8A00);
        EXPECT_EQ(word(0x0404), 0x1234);
        EXPECT_EQ(word(0x3802), 0x0011);
        EXPECT_EQ(word(0x3804), 0x0530);
        // Nothing else in the file changed.
        std::string after = readFile(dir.file("mem"));
        // Zeroing the three registers that changed makes `after` equal `before` only if no other
        // byte moved. 0x0404 needs no zeroing because it ends with its earlier value.
        for (uint32_t r : {0x0924u, 0x3802u, 0x3804u}) {
            std::memset(&after[offset + r], 0, 2);
        }
        EXPECT_EQ(after, before);
    }
}

// With the device missing, neither call writes anything. After that a real file is present, but
// its 0x1000-byte window ends before register 0x3804, and that is enough for the write to be
// refused.
TEST_F(PlatformTest, NoMemoryDeviceWritesNothing) {
    platform().memDevice = dir.file("missing");
    applyHardwareTweaks();
    setCpuClock(200);
    EXPECT_TRUE(writes.empty());
    // A window too small for the registers is refused too.
    makeMemory(0);
    platform().registerWindow = 0x1000;
    applyHardwareTweaks();
    EXPECT_TRUE(writes.empty());
}

// Only 50 to 266 MHz inclusive is accepted. 49, 267 and 0 write nothing and leave register 0x0910
// at zero. An expected value of -1 marks these no-write cases.
TEST_F(PlatformTest, CpuClockWord) {
    const std::pair<uint32_t, int> cases[] = {
        {49, -1}, {50, 0x0C04}, {100, 0x2004}, {200, 0x4904}, {266, 0x6404}, {267, -1}, {0, -1}};
    for (const auto& [mhz, expected] : cases) {
        writes.clear();
        // Fresh zeroed memory for each case, so a word written by an earlier case cannot hide a
        // missing write.
        makeMemory(4096);
        const int fds = openDescriptors();
        setCpuClock(mhz);
        EXPECT_EQ(openDescriptors(), fds);
        if (expected < 0) {
            EXPECT_TRUE(writes.empty()) << mhz;
            EXPECT_EQ(word(0x0910), 0) << mhz;
        } else {
            EXPECT_EQ(writes, (std::vector<Write>{{0x0910, uint16_t(expected)}})) << mhz;
            EXPECT_EQ(word(0x0910), expected) << mhz;
        }
    }
}

// Runs returnToMenu in a child process; its exit status, or -1.
int returnToMenuInChild() {
    // Forks because a successful returnToMenu replaces the process image. The child reaches
    // _exit(7) only if the call returned. The result is -1 if fork or waitpid fails or the child
    // did not exit normally, for example when a signal killed it.
    pid_t pid = fork();
    if (pid == 0) {
        returnToMenu();
        _exit(7);  // the exec failed
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The script logs its $0, its argument count and its working folder. The expected log shows that
// the unload command ran first, the menu program was executed by its full path with no arguments,
// and it started in menuFolder. Exit status 0 is the script's own.
TEST_F(PlatformTest, ReturnToMenuUnloadsChangesFolderAndExecs) {
    const std::string log = dir.file("log");
    writeFile(dir.file("menu"), "#!/bin/sh\necho \"menu $0 $#\" >> \"" + log + "\"\npwd >> \"" +
                                    log + "\"\n");
    ASSERT_EQ(chmod(dir.file("menu").c_str(), 0755), 0);
    platform().unloadCommand = "echo unload >> '" + log + "'";
    platform().menuFolder = dir.path();
    platform().menuProgram = dir.file("menu");
    EXPECT_EQ(returnToMenuInChild(), 0);
    EXPECT_EQ(readFile(log), "unload\nmenu " + dir.file("menu") + " 0\n" + dir.path() + "\n");

    // A menu program that cannot run: the call returns.
    platform().menuProgram = dir.file("nothing");
    // 7 can only come from the child's _exit after returnToMenu returned, so the failed exec is
    // seen from outside the child.
    EXPECT_EQ(returnToMenuInChild(), 7);
}

}  // namespace
