// Number and text formatting for messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/format.h"

// A char array is read up to its first zero byte, so the 'x' fill behind it is ignored. This gives
// an empty text, then song.ogg once that is copied in.
TEST(ToString, IntegersAndTexts) {
    EXPECT_EQ(toString(0), "0");
    EXPECT_EQ(toString(-3), "-3");
    EXPECT_EQ(toString(12), "12");
    EXPECT_EQ(toString(static_cast<uint32_t>(4294967295u)), "4294967295");
    const char* text = "Can't open";
    EXPECT_EQ(toString(text), "Can't open");
    char name[256];
    std::memset(name, 'x', sizeof name);
    name[0] = '\0';
    EXPECT_EQ(toString(name), "");
    std::strcpy(name, "song.ogg");
    EXPECT_EQ(toString(name), "song.ogg");
}
