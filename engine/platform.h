// The console's platform layer: device paths, module commands, hardware
// registers and the hand-over to the console's menu program. Every path
// and command is a setting with the console's value as default, so tests
// run the real code against stand-in files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct PlatformSettings {
    std::string touchDevice = "/dev/touchscreen/wm97xx";
    std::string calibrationFile = "/etc/pointercal";
    std::string memDevice = "/dev/mem";
    uint64_t registerOffset = 0xC0000000u;
    uint32_t registerWindow = 0x10000u;
    std::string unloadCommand = "/sbin/rmmod mmuhack";
    std::string loadCommand = "/sbin/insmod mmuhack.o";
    std::string moduleDevice = "/dev/mmuhack";
    std::string menuFolder = "/usr/gp2x";
    std::string menuProgram = "/usr/gp2x/gp2xmenu";
    // Where the touchscreen device is missing (desktops), F200 mode takes
    // the SDL mouse as the touchscreen.
    bool mouseAsTouch = true;
    // Called after each 16-bit register store with its byte offset in the
    // window and the value stored (tests watch the order of the stores).
    std::function<void(uint32_t offset, uint16_t value)> onRegisterWrite;
};

// The settings in force (mutable for tests).
PlatformSettings& platform();

// True in a console build (the MIRSEL_CONSOLE CMake option).
bool consoleBuild();

bool loadMmuHack();
void applyHardwareTweaks();
void setCpuClock(uint32_t mhz);
// Unloads the module, changes to the menu folder and replaces the process
// with the menu program. Returns only when that fails.
void returnToMenu();
