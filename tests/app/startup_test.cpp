#include <gtest/gtest.h>
#include "support/test_support.h"

TEST(Startup, RunsPassesAndShutsDown) {
    AppHarness h;
    EXPECT_EQ(h.app.statusText, "Mirsel v0.7 by Onvek- / 0 musics in the jukebox.");
    h.pass(5);
    EXPECT_TRUE(h.app.engine->isRunning());
    EXPECT_EQ(h.app.canvas.width(), 320);
}
