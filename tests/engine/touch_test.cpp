// Touchscreen: record decoding, the smoothing filter, calibration and the
// calibration file, against a regular file standing in for the device.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/platform.h"
#include "engine/touch.h"
#include "support/test_support.h"

namespace {

// One 16-byte little-endian device record.
std::string record(uint16_t pressure, uint16_t x, uint16_t y) {
    std::string r(16, '\x55');
    const uint16_t v[3] = {pressure, x, y};
    for (int i = 0; i < 3; ++i) {
        r[2 * i] = static_cast<char>(v[i] & 0xFF);
        r[2 * i + 1] = static_cast<char>(v[i] >> 8);
    }
    return r;
}

const std::array<int32_t, 7> kBuiltIn{6203, 0, -1501397, 0, -4200, 16132680, 65536};

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = platform();
        platform().touchDevice = dir.file("touch");
        platform().calibrationFile = dir.file("pointercal");
    }
    void TearDown() override {
        pointer.closeTouch();
        platform() = saved;
    }
    // Identity calibration: the screen position is the averaged raw point.
    void useIdentityCalibration() { writeFile(dir.file("pointercal"), "1 0 0 0 1 0 1\n"); }

    TempDir dir;
    PlatformSettings saved;
    TouchDevice pointer;
};

TEST_F(TouchTest, ClosedDeviceGivesNoSample) {
    EXPECT_EQ(pointer.readTouch(), nullptr);
    EXPECT_FALSE(pointer.openTouch());  // no device file
    EXPECT_FALSE(pointer.touchOpen());
    EXPECT_EQ(pointer.readTouch(), nullptr);

    writeFile(dir.file("touch"), record(1, 10, 10));
    useIdentityCalibration();
    ASSERT_TRUE(pointer.openTouch());
    EXPECT_NE(pointer.readTouch(), nullptr);
    pointer.closeTouch();
    EXPECT_EQ(pointer.readTouch(), nullptr);
    EXPECT_EQ(pointer.touchSample, nullptr);
}

TEST_F(TouchTest, FirstTouchAveragingAndPenUp) {
    writeFile(dir.file("touch"), record(300, 100, 200) + record(5, 200, 100) + record(5, 200, 100) +
                                     record(5, 200, 100) + record(5, 200, 100) +
                                     record(0, 7, 7) + record(9, 50, 60));
    useIdentityCalibration();
    ASSERT_TRUE(pointer.openTouch());

    // A new touch fills all four slots: no lag.
    TouchSample* s = pointer.readTouch();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->down, 1);
    EXPECT_EQ(s->pressed, 1);
    EXPECT_EQ(s->x, 100);
    EXPECT_EQ(s->y, 200);

    // The touch goes on: each reading replaces the oldest slot.
    const uint16_t expectX[] = {125, 150, 175, 200};
    const uint16_t expectY[] = {175, 150, 125, 100};
    for (int i = 0; i < 4; ++i) {
        TouchSample* t = pointer.readTouch();
        EXPECT_EQ(t, s) << "the same record every time";
        EXPECT_EQ(t->down, 1);
        EXPECT_EQ(t->pressed, 0);
        EXPECT_EQ(t->x, expectX[i]) << i;
        EXPECT_EQ(t->y, expectY[i]) << i;
    }

    // Pen lifted: the position stays where the pen was.
    s = pointer.readTouch();
    EXPECT_EQ(s->down, 0);
    EXPECT_EQ(s->pressed, 0);
    EXPECT_EQ(s->x, 200);
    EXPECT_EQ(s->y, 100);

    // Down again: a new touch, at once at the new point.
    s = pointer.readTouch();
    EXPECT_EQ(s->pressed, 1);
    EXPECT_EQ(s->x, 50);
    EXPECT_EQ(s->y, 60);

    // End of the device's data: the last record stays in force.
    s = pointer.readTouch();
    EXPECT_EQ(s->down, 1);
    EXPECT_EQ(s->pressed, 0);
    EXPECT_EQ(s->x, 50);
}

TEST_F(TouchTest, ShortRecordKeepsThePreviousOne) {
    // Five bytes that would read as "pen up at 255" if they were taken.
    writeFile(dir.file("touch"), record(1, 120, 80) + std::string("\0\0\xff\0\0", 5));
    useIdentityCalibration();
    ASSERT_TRUE(pointer.openTouch());
    pointer.readTouch();
    TouchSample* s = pointer.readTouch();
    EXPECT_EQ(s->down, 1);
    EXPECT_EQ(s->x, 120);
    EXPECT_EQ(s->y, 80);
}

TEST_F(TouchTest, ReopenKeepsHistoryAndRestartsIndex) {
    writeFile(dir.file("touch"), record(1, 10, 20) + record(1, 30, 40));
    useIdentityCalibration();
    ASSERT_TRUE(pointer.openTouch());
    pointer.readTouch();
    pointer.readTouch();
    EXPECT_EQ(pointer.state().historyIndex, 1);
    pointer.closeTouch();

    writeFile(dir.file("touch"), record(0, 0, 0));
    ASSERT_TRUE(pointer.openTouch());
    EXPECT_EQ(pointer.state().historyIndex, 0);
    TouchSample* s = pointer.readTouch();
    EXPECT_EQ(s->down, 0);
    EXPECT_EQ(s->x, (30 + 10 * 3) / 4);
    EXPECT_EQ(s->y, (40 + 20 * 3) / 4);
}

TEST_F(TouchTest, MissingCalibrationFileLeavesTheDeviceUsable) {
    writeFile(dir.file("touch"), record(1, 3624, 100));
    ASSERT_FALSE(pointer.openTouch());
    EXPECT_TRUE(pointer.touchOpen());
    TouchSample* s = pointer.readTouch();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 319);  // built-in calibration
    EXPECT_EQ(s->y, 239);
}

TEST_F(TouchTest, CalibrationFileContents) {
    struct Case {
        const char* text;
        std::array<int32_t, 7> expected;
    };
    const Case cases[] = {
        {"1 2 3", {1, 2, 3, 0, -4200, 16132680, 65536}},
        {"7 6 5 4 3 2 1 99", {7, 6, 5, 4, 3, 2, 1}},
        {"  -8\n+9\t10 11 12 13 -14", {-8, 9, 10, 11, 12, 13, -14}},
        {"1 2 x 4", {1, 2, -1501397, 0, -4200, 16132680, 65536}},
        {"abc", kBuiltIn},
        {"", kBuiltIn},
        // Ignored whole: a divisor of 0, numbers beyond 32 bits.
        {"1 2 3 4 5 6 0", kBuiltIn},
        {"1 2 99999999999", kBuiltIn},
        {"1 2 3 4 5 6 2147483648", kBuiltIn},
        {"-2147483648 2147483647", {INT32_MIN, INT32_MAX, -1501397, 0, -4200, 16132680, 65536}},
    };
    writeFile(dir.file("touch"), "");
    for (const Case& c : cases) {
        TouchDevice device;  // each starts from the built-in calibration
        writeFile(dir.file("pointercal"), c.text);
        EXPECT_TRUE(device.openTouch()) << c.text;
        EXPECT_EQ(device.state().calibration, c.expected) << c.text;
    }
    // A reopen reads the file over the values in force.
    writeFile(dir.file("pointercal"), "1 2 3 4 5 6 7");
    ASSERT_TRUE(pointer.openTouch());
    pointer.closeTouch();
    writeFile(dir.file("pointercal"), "9 8");
    ASSERT_TRUE(pointer.openTouch());
    EXPECT_EQ(pointer.state().calibration, (std::array<int32_t, 7>{9, 8, 3, 4, 5, 6, 7}));
}

TEST(Calibrate, BuiltInValuesAndClamping) {
    struct Case {
        int32_t rawX, rawY;
        uint16_t x, y;
    };
    const Case cases[] = {
        {242, 3841, 0, 0},    {3624, 100, 319, 239}, {0, 0, 0, 239},
        {1000, 2000, 71, 117}, {65535, 65535, 319, 0},
    };
    for (const Case& c : cases) {
        uint16_t x = 999, y = 999;
        calibrateTouch(kBuiltIn, c.rawX, c.rawY, x, y);
        EXPECT_EQ(x, c.x) << c.rawX;
        EXPECT_EQ(y, c.y) << c.rawY;
    }
}

TEST(Calibrate, ShiftOrDivide) {
    uint16_t x, y;
    // X = Y = -5: the shift gives -1, the division 0; both clamp to 0.
    calibrateTouch({1, 0, -5, 0, 1, -5, 65536}, 0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    calibrateTouch({1, 0, -5, 0, 1, -5, 65535}, 0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // 65535 * 100: divided by 65535 gives 100, shifted by 16 gives 99.
    calibrateTouch({65535, 0, 0, 0, 65535, 0, 65535}, 100, 100, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    calibrateTouch({65535, 0, 0, 0, 65535, 0, 65536}, 100, 100, x, y);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 99);
    // Extreme values neither overflow nor wrap around.
    calibrateTouch({INT32_MAX, 0, INT32_MAX, 0, INT32_MIN, INT32_MIN, 1}, 65535, 65535, x, y);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 0);
    calibrateTouch({INT32_MIN, 0, INT32_MIN, 0, 1, 100, -1}, 65535, 0, x, y);
    EXPECT_EQ(x, 319);
    EXPECT_EQ(y, 0);
}

}  // namespace
