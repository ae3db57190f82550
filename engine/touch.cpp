// The touchscreen: raw 16-byte records from the device, a four-reading
// smoothing filter and the linear calibration from the calibration file.
// Uses POSIX open/read/close; paths come from the platform settings.
#include "engine/touch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <limits>

#include "engine/bytes.h"
#include "engine/platform.h"

namespace {

constexpr int kRecordSize = 16;
constexpr int32_t kShiftDivisor = 65536;

// Division rounding towards minus infinity, which is what an arithmetic
// right shift by 16 gives for the divisor 65536.
int64_t floorDiv(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) --q;
    return q;
}

uint16_t clampTo(int64_t value, int64_t high) {
    if (value < 0) return 0;
    if (value > high) return static_cast<uint16_t>(high);
    return static_cast<uint16_t>(value);
}

// Reads up to seven decimal integers separated by white space, stopping at
// the first text that is not one. Returns how many were read into out, or
// -1 when a number does not fit 32 bits or the divisor (the seventh) is 0:
// such a file is ignored as a whole.
int parseCalibration(std::FILE* file, std::array<int32_t, 7>& out) {
    int count = 0;
    int c = std::fgetc(file);
    while (count < 7) {
        while (c != EOF && std::isspace(c)) c = std::fgetc(file);
        bool negative = false;
        if (c == '-' || c == '+') {
            negative = (c == '-');
            c = std::fgetc(file);
        }
        if (c == EOF || !std::isdigit(c)) break;
        int64_t value = 0;
        bool tooLarge = false;
        while (c != EOF && std::isdigit(c)) {
            if (!tooLarge) {
                value = value * 10 + (c - '0');
                if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) tooLarge = true;
            }
            c = std::fgetc(file);
        }
        if (negative) value = -value;
        if (tooLarge || value > std::numeric_limits<int32_t>::max() ||
            value < std::numeric_limits<int32_t>::min())
            return -1;
        out[count++] = static_cast<int32_t>(value);
    }
    if (count == 7 && out[6] == 0) return -1;
    return count;
}

}  // namespace

void calibrateTouch(const std::array<int32_t, 7>& cal, int32_t avgX, int32_t avgY,
                    uint16_t& outX, uint16_t& outY) {
    // 64-bit products: no overflow for any 32-bit calibration values.
    int64_t x = int64_t{cal[2]} + int64_t{cal[0]} * avgX;
    int64_t y = int64_t{cal[5]} + int64_t{cal[4]} * avgY;
    if (cal[6] == kShiftDivisor) {
        x = floorDiv(x, kShiftDivisor);
        y = floorDiv(y, kShiftDivisor);
    } else if (cal[6] != 0) {
        x /= cal[6];
        y /= cal[6];
    }
    outX = clampTo(x, 319);
    outY = clampTo(y, 239);
}

TouchDevice::~TouchDevice() { closeTouch(); }

bool TouchDevice::openTouch() {
    closeTouch();
    touchDevice = ::open(platform().touchDevice.c_str(), O_RDONLY | O_NOCTTY);
    if (touchDevice < 0) {
        touchDevice = -1;
        return false;
    }
    touchSample = std::make_unique<TouchSample>();

    std::FILE* file = std::fopen(platform().calibrationFile.c_str(), "r");
    if (!file) return false;
    TouchState& state = touch;
    std::array<int32_t, 7> values = state.calibration;
    int count = parseCalibration(file, values);
    std::fclose(file);
    if (count > 0) state.calibration = values;
    state.historyIndex = 0;
    return true;
}

TouchSample* TouchDevice::readTouch() {
    if (touchDevice < 0 || !touchSample) return nullptr;
    TouchState& state = touch;
    TouchSample& sample = *touchSample;

    // Only a whole record replaces the last one; a short or failed read
    // leaves it as it was.
    unsigned char record[kRecordSize];
    if (::read(touchDevice, record, kRecordSize) == kRecordSize) {
        for (int i = 0; i < kRecordSize; ++i) state.raw[i] = record[i];
    }
    const uint16_t pressure = le16(state.raw);
    const uint16_t rawX = le16(state.raw + 2);
    const uint16_t rawY = le16(state.raw + 4);

    const bool wasUp = sample.down == 0;
    sample.down = pressure != 0 ? 1 : 0;
    sample.pressed = (wasUp && sample.down) ? 1 : 0;

    if (sample.pressed) {
        state.historyX.fill(rawX);
        state.historyY.fill(rawY);
    } else if (sample.down) {
        const int slot = state.historyIndex & 3;
        state.historyX[slot] = rawX;
        state.historyY[slot] = rawY;
        state.historyIndex = (slot + 1) & 3;
    }

    int32_t sumX = 0;
    int32_t sumY = 0;
    for (int i = 0; i < 4; ++i) {
        sumX += state.historyX[i];
        sumY += state.historyY[i];
    }
    calibrateTouch(state.calibration, sumX / 4, sumY / 4, sample.x, sample.y);
    return &sample;
}

void TouchDevice::closeTouch() {
    if (touchDevice >= 0) ::close(touchDevice);
    touchDevice = -1;
    touchSample.reset();
}
