// Start-up of the real Application: the welcome message, the running engine, the first canvas.
#include <gtest/gtest.h>
#include "support/app_harness.h"

TEST(Startup, RunsPassesAndShutsDown) {
    AppHarness h;
    EXPECT_EQ(h.app.status.text, "Mirsel v0.7 by Onvek- / 0 musics in the jukebox.");
    h.pass(5);
    EXPECT_TRUE(h.app.engine->isRunning());
    EXPECT_EQ(h.app.canvas.width(), 320);
}
