// The console's own steps: the mmuhack module, the register writes through
// the physical memory device, the processor clock and the hand-over to the
// menu program. POSIX open/mmap/system/chdir/execl; nothing is printed.
#include "engine/platform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

namespace {

// The register window mapped from the physical memory device; unmapped and
// closed when it goes out of scope (the stores are done by then).
class RegisterWindow {
public:
    explicit RegisterWindow(const PlatformSettings& settings) : size_(settings.registerWindow) {
        fd_ = ::open(settings.memDevice.c_str(), O_RDWR);
        if (fd_ < 0) return;
        void* p = MAP_FAILED;
#if defined(__GLIBC__)
        // 64-bit offset even where off_t is 32 bits (the window is at 3 GiB).
        if (settings.registerOffset <= uint64_t(std::numeric_limits<off64_t>::max()))
            p = mmap64(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                       static_cast<off64_t>(settings.registerOffset));
#else
        if (settings.registerOffset <= uint64_t(std::numeric_limits<off_t>::max()))
            p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_,
                     static_cast<off_t>(settings.registerOffset));
#endif
        if (p != MAP_FAILED) base_ = static_cast<unsigned char*>(p);
    }
    ~RegisterWindow() {
        if (base_) munmap(base_, size_);
        if (fd_ >= 0) ::close(fd_);
    }
    RegisterWindow(const RegisterWindow&) = delete;
    RegisterWindow& operator=(const RegisterWindow&) = delete;

    // Mapped, and large enough for every register this file touches.
    bool ok() const { return base_ != nullptr && size_ >= 0x3806; }

    uint16_t read(uint32_t offset) const {
        return *reinterpret_cast<volatile uint16_t*>(base_ + offset);
    }
    void write(uint32_t offset, uint16_t value) {
        *reinterpret_cast<volatile uint16_t*>(base_ + offset) = value;
        if (platform().onRegisterWrite) platform().onRegisterWrite(offset, value);
    }

private:
    int fd_ = -1;
    unsigned char* base_ = nullptr;
    size_t size_;
};

void runCommand(const std::string& command) {
    int status = std::system(command.c_str());
    (void)status;  // the outcome of the module commands is not looked at
}

}  // namespace

PlatformSettings& platform() {
    static PlatformSettings settings;
    return settings;
}

bool consoleBuild() {
#ifdef MIRSEL_CONSOLE
    return true;
#else
    return false;
#endif
}

bool loadMmuHack() {
    runCommand(platform().unloadCommand);
    runCommand(platform().loadCommand);
    int fd = ::open(platform().moduleDevice.c_str(), O_RDWR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void applyHardwareTweaks() {
    RegisterWindow regs(platform());
    if (!regs.ok()) return;
    const uint16_t saved = regs.read(0x0404);
    regs.write(0x0924, 0x8A00);
    regs.write(0x0404, 0xFFE7);
    regs.write(0x0404, saved);
    regs.write(0x3802, 0x0011);
    regs.write(0x3804, 0x0530);
}

void setCpuClock(uint32_t mhz) {
    if (mhz < 50 || mhz > 266) return;
    RegisterWindow regs(platform());
    if (!regs.ok()) return;
    const uint32_t m = (mhz * 3000000u) / 7372800u;
    regs.write(0x0910, static_cast<uint16_t>((((m - 8) * 256) & 0xFF00) | 0x0004));
}

void returnToMenu() {
    const PlatformSettings& s = platform();
    runCommand(s.unloadCommand);
    if (::chdir(s.menuFolder.c_str()) != 0) {
        // The menu program is named by its full path; it can start anyway.
    }
    ::execl(s.menuProgram.c_str(), s.menuProgram.c_str(), static_cast<char*>(nullptr));
}
