// A long run of random input: every event kind the program handles, with a
// fake clock advancing by random steps, checking the application's
// invariants after every pass. MIRSEL_RANDOM_PASSES sets the number of
// passes per seed (default 50000).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "app/controls.h"
#include "support/app_harness.h"

namespace {

const SDLKey kKeys[] = {SDLK_ESCAPE, SDLK_0, SDLK_1, SDLK_u, SDLK_UP, SDLK_DOWN, SDLK_LEFT,
                        SDLK_RIGHT, SDLK_F1, SDLK_F2, SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_RETURN,
                        SDLK_TAB, SDLK_q, SDLK_e, SDLK_SPACE, SDLK_b, SDLK_x, SDLK_y, SDLK_EQUALS,
                        SDLK_MINUS, SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_z};

void pushRandomEvent(AppHarness& h, std::mt19937& rng) {
    switch (rng() % 6) {
        case 0:
        case 1: h.pushJoy(static_cast<int>(rng() % 19), rng() % 2 == 0); break;
        case 2: {
            static const SDLMod kMods[] = {KMOD_NONE, KMOD_NONE, KMOD_LCTRL,
                                           static_cast<SDLMod>(KMOD_LCTRL | KMOD_LSHIFT)};
            const SDLKey key = kKeys[rng() % (sizeof kKeys / sizeof kKeys[0])];
            const bool down = rng() % 2 == 0;
            h.pushKey(key, down, kMods[rng() % 4]);
            break;
        }
        case 3: h.pushMouse(1 + static_cast<int>(rng() % 5), rng() % 2 == 0); break;
        case 4: {
            SDL_Event hat{};
            hat.type = SDL_JOYHATMOTION;
            hat.jhat.value = static_cast<Uint8>(rng() % 16);
            SDL_PushEvent(&hat);
            break;
        }
        default:
            if (rng() % 50 == 0) h.pushQuit();
            else SDL_WarpMouse(static_cast<Uint16>(rng() % 320), static_cast<Uint16>(rng() % 240));
            break;
    }
}

void expectInvariants(const Application& app, long pass) {
    // Only a quit confirmation ever waits behind another overlay.
    ASSERT_TRUE(!app.overlays.quitWaiting || app.overlays.is(Overlay::PaletteEditor) ||
                app.overlays.is(Overlay::NewImageDialog))
        << pass;
    ASSERT_GE(app.slot.id, 0) << pass;
    ASSERT_GE(app.dpad.speed, 1) << pass;
    ASSERT_LE(app.dpad.speed, 10) << pass;
    ASSERT_GE(app.canvas.zoom, 1.0) << pass;
    ASSERT_LE(app.canvas.zoom, kMaxZoom) << pass;
    ASSERT_GE(app.tools.current, 0) << pass;
    ASSERT_LE(app.tools.current, 8) << pass;
    const SDL_Surface* s = app.canvas.surface;
    ASSERT_NE(s, nullptr) << pass;
    ASSERT_TRUE(s->w >= 1 && s->w <= kMaxCanvasSide && s->h >= 1 && s->h <= kMaxCanvasSide) << pass;
    ASSERT_EQ(s->format->BitsPerPixel, 16) << pass;
    // A change is under way in the history exactly while a stroke is; the
    // history stays within its budget but for its newest step.
    ASSERT_EQ(app.history.changing(), app.stroke.active) << pass;
    ASSERT_LE(app.history.position(), app.history.steps()) << pass;
    ASSERT_TRUE(app.history.bytesHeld() <= app.history.budget() || app.history.steps() == 1)
        << pass;
    ASSERT_TRUE(app.newImage.width >= 1 && app.newImage.width <= kMaxCanvasSide) << pass;
    ASSERT_TRUE(app.newImage.height >= 1 && app.newImage.height <= kMaxCanvasSide) << pass;
}

}  // namespace

TEST(RandomInput, InvariantsHoldOverLongRuns) {
    long perSeed = 50000;
    if (const char* env = std::getenv("MIRSEL_RANDOM_PASSES")) perSeed = std::atol(env);
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed);
        long passes = 0;
        int runs = 0;
        while (passes < perSeed) {
            AppHarness h;
            ++runs;
            testing::internal::CaptureStderr();
            while (passes < perSeed && h.app.engine->isRunning()) {
                int events = static_cast<int>(rng() % 4);
                for (int i = 0; i < events; ++i) pushRandomEvent(h, rng);
                h.clock.advance(rng() % 8 == 0 ? rng() % 1200 : rng() % 40);
                h.pass();
                ++passes;
                expectInvariants(h.app, passes);
                if (HasFatalFailure()) break;
            }
            std::string err = testing::internal::GetCapturedStderr();
            // Only failures that the random input can cause legitimately (a
            // slot file that does not exist yet) may reach standard error.
            EXPECT_EQ(err.find("_Unknown resource"), std::string::npos) << err;
            if (HasFatalFailure()) return;
        }
        RecordProperty("seed" + std::to_string(seed) + "_runs", runs);
    }
}
