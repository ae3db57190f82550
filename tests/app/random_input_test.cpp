// A long run of random input: every event kind the program handles, with a
// fake clock advancing by random steps, checking the application's
// invariants after every pass; and the same kind of run, with quiet spells,
// made once drawing only the passes that change something and once drawing
// every pass, giving the same screen after every pass. MIRSEL_RANDOM_PASSES
// sets the number of passes per seed (default 50000).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "app/controls.h"
#include "engine/scaler.h"
#include "support/app_harness.h"

namespace {

const SDLKey kKeys[] = {SDLK_ESCAPE, SDLK_0, SDLK_1, SDLK_u, SDLK_UP, SDLK_DOWN, SDLK_LEFT,
                        SDLK_RIGHT, SDLK_F1, SDLK_F2, SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_RETURN,
                        SDLK_TAB, SDLK_q, SDLK_e, SDLK_SPACE, SDLK_b, SDLK_x, SDLK_y, SDLK_EQUALS,
                        SDLK_MINUS, SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_z, SDLK_h};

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
    // The help card is only ever in front. Only a quit confirmation ever
    // waits behind another overlay, and only behind the palette editor, the
    // new-image dialog or the gallery (or the card).
    std::vector<Overlay> open = app.overlays.stack;
    if (!open.empty() && open.back() == Overlay::HelpCard) open.pop_back();
    ASSERT_EQ(std::count(open.begin(), open.end(), Overlay::HelpCard), 0) << pass;
    ASSERT_TRUE(open.size() <= 1 ||
                (open.size() == 2 && open[0] == Overlay::QuitConfirm &&
                 (open[1] == Overlay::PaletteEditor || open[1] == Overlay::NewImageDialog ||
                  open[1] == Overlay::Gallery)))
        << pass;
    ASSERT_GE(app.slot.id, 0) << pass;
    ASSERT_GE(app.dpad.speed, 1) << pass;
    ASSERT_LE(app.dpad.speed, 10) << pass;
    ASSERT_GE(app.document.canvas.zoom, 1.0) << pass;
    ASSERT_LE(app.document.canvas.zoom, kMaxZoom) << pass;
    ASSERT_GE(app.tools.current, 0) << pass;
    ASSERT_LT(app.tools.current, kToolCount) << pass;
    const SDL_Surface* s = app.document.canvas.surface;
    ASSERT_NE(s, nullptr) << pass;
    ASSERT_TRUE(s->w >= 1 && s->w <= kMaxCanvasSide && s->h >= 1 && s->h <= kMaxCanvasSide) << pass;
    ASSERT_EQ(s->format->BitsPerPixel, 16) << pass;
    // A change is under way in the history exactly while a stroke is; the
    // history stays within its budget but for its newest step.
    ASSERT_EQ(app.document.history.changing(), app.stroke.active) << pass;
    ASSERT_LE(app.document.history.position(), app.document.history.steps()) << pass;
    ASSERT_TRUE(app.document.history.bytesHeld() <= app.document.history.budget() || app.document.history.steps() == 1)
        << pass;
    ASSERT_TRUE(app.newImage.width >= 1 && app.newImage.width <= kMaxCanvasSide) << pass;
    ASSERT_TRUE(app.newImage.height >= 1 && app.newImage.height <= kMaxCanvasSide) << pass;
}

long passesPerSeed() {
    if (const char* env = std::getenv("MIRSEL_RANDOM_PASSES")) return std::atol(env);
    return 50000;
}

// Lets go of everything that can be held down (the B button is left alone:
// its release switches the control mode).
void letGo(AppHarness& h) {
    for (int button : {BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT, BTN_A, BTN_L, BTN_R, BTN_VOLUP,
                       BTN_VOLDOWN})
        h.pushJoy(button, false);
    h.pushMouse(SDL_BUTTON_LEFT, false);
    h.pushMouse(SDL_BUTTON_RIGHT, false);
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.value = SDL_HAT_CENTERED;
    SDL_PushEvent(&hat);
}

// A 64-bit FNV-1a digest of the screen memory, taken a 64-bit word at a time.
uint64_t screenDigest(const SDL_Surface* screen) {
    const size_t size = static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->h);
    const uint8_t* bytes = static_cast<const uint8_t*>(screen->pixels);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    return hash;
}

// Runs passes of random input with quiet spells (everything let go, then
// passes with no input while the clock runs on) and returns the screen's
// digest after every pass. everyPass: draw every pass, changed or not.
std::vector<uint64_t> screensOfRandomRun(unsigned seed, long passes, bool everyPass,
                                         long& drawn) {
    std::mt19937 rng(seed);
    std::vector<uint64_t> screens;
    drawn = 0;
    while (static_cast<long>(screens.size()) < passes) {
        AppHarness h;
        h.app.redraw.everyPass = everyPass;
        testing::internal::CaptureStderr();
        long quiet = 0;
        while (static_cast<long>(screens.size()) < passes && h.app.engine->isRunning()) {
            if (quiet > 0) {
                --quiet;
                h.clock.advance(rng() % 4 == 0 ? rng() % 2000 : rng() % 40);
            } else if (rng() % 40 == 0) {
                letGo(h);
                quiet = 1 + static_cast<long>(rng() % 30);
                h.clock.advance(rng() % 40);
            } else {
                const int events = static_cast<int>(rng() % 4);
                for (int i = 0; i < events; ++i) pushRandomEvent(h, rng);
                h.clock.advance(rng() % 8 == 0 ? rng() % 1200 : rng() % 40);
            }
            if (h.app.runPass()) ++drawn;
            screens.push_back(screenDigest(h.app.engine->getScreen()));
        }
        testing::internal::GetCapturedStderr();
    }
    return screens;
}

}  // namespace

TEST(RandomInput, SkippedPassesLeaveTheScreenAsDrawingEveryPassWould) {
    const long passes = passesPerSeed() / 4;
    for (unsigned seed = 1; seed <= 2; ++seed) {
        long drawnSkipping = 0, drawnAlways = 0;
        const std::vector<uint64_t> skipping = screensOfRandomRun(seed, passes, false, drawnSkipping);
        const std::vector<uint64_t> always = screensOfRandomRun(seed, passes, true, drawnAlways);
        ASSERT_EQ(skipping.size(), always.size());
        for (size_t i = 0; i < skipping.size(); ++i)
            ASSERT_EQ(skipping[i], always[i]) << "seed " << seed << ", pass " << i + 1;
        EXPECT_EQ(drawnAlways, passes);
        // The run must skip often enough to show anything: a good share of
        // its passes have nothing to draw.
        EXPECT_LT(drawnSkipping, passes * 9 / 10) << "seed " << seed;
        RecordProperty("seed" + std::to_string(seed) + "_drawn", std::to_string(drawnSkipping));
    }
}

TEST(RandomInput, InvariantsHoldOverLongRuns) {
    const long perSeed = passesPerSeed();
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

// In a window of factor 3, a flip enlarges and hands to the display only
// what changed: after every pass of random input the window equals a whole
// enlargement of the screen, and every window pixel that changed lies in a
// rectangle handed over.
TEST(RandomInput, FlipsSendOnlyWhatChangedAndMissNothing) {
    const long passes = passesPerSeed() / 8;
    std::mt19937 rng(5);
    long done = 0;
    long sentPixels = 0, windowPixels = 0;
    while (done < passes) {
        AppHarness h("<?xml version=\"1.0\" ?><settings><option name=\"windowScale\" value=\"3\"/></settings>");
        testing::internal::CaptureStderr();
        Engine& e = *h.app.engine;
        ASSERT_NE(e.window, e.getScreen()) << "the screen is enlarged";
        // The headless driver draws a pointer into the window itself: without
        // one, only the program's pixels are there to compare.
        SDL_ShowCursor(SDL_DISABLE);
        e.partialFlips = true;
        const SDL_Surface* w = e.window;
        const size_t size = static_cast<size_t>(w->pitch) * w->h;
        std::vector<uint8_t> before(static_cast<const uint8_t*>(w->pixels),
                                    static_cast<const uint8_t*>(w->pixels) + size);
        SDL_Surface* whole = SDL_CreateRGBSurface(SDL_SWSURFACE, w->w, w->h, w->format->BitsPerPixel,
                                                  w->format->Rmask, w->format->Gmask, w->format->Bmask, 0);
        ASSERT_NE(whole, nullptr);
        while (done < passes && e.isRunning() && e.window == w) {
            const int events = static_cast<int>(rng() % 4);
            for (int i = 0; i < events; ++i) pushRandomEvent(h, rng);
            h.clock.advance(rng() % 8 == 0 ? rng() % 1200 : rng() % 40);
            h.pass();
            ++done;
            // A new video mode starts afresh.
            if (e.window != w || static_cast<size_t>(w->pitch) * w->h != size || !e.partialFlips) break;
            enlargeScreen(e.getScreen(), whole, e.layout);
            const uint8_t* now = static_cast<const uint8_t*>(w->pixels);
            const int bytes = w->format->BytesPerPixel;
            int stale = 0, unsent = 0;
            for (int y = e.layout.offsetY; y < e.layout.offsetY + 240 * 3; ++y) {
                const size_t row = static_cast<size_t>(y) * w->pitch;
                if (std::memcmp(now + row, static_cast<uint8_t*>(whole->pixels) + y * whole->pitch,
                                static_cast<size_t>(w->w) * bytes) != 0)
                    ++stale;
                if (std::memcmp(now + row, before.data() + row, static_cast<size_t>(w->w) * bytes) == 0)
                    continue;
                for (int x = 0; x < w->w; ++x) {
                    if (std::memcmp(now + row + x * bytes, before.data() + row + x * bytes, bytes) == 0)
                        continue;
                    bool sent = false;
                    for (const SDL_Rect& r : e.lastUpdate)
                        sent = sent || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
                    unsent += !sent;
                }
            }
            ASSERT_EQ(stale, 0) << "pass " << done << ": window rows unlike the screen";
            ASSERT_EQ(unsent, 0) << "pass " << done << ": changed pixels not handed to the display";
            for (const SDL_Rect& r : e.lastUpdate) sentPixels += r.w * r.h;
            windowPixels += static_cast<long>(w->w) * w->h;
            std::memcpy(before.data(), now, size);
        }
        SDL_FreeSurface(whole);
        testing::internal::GetCapturedStderr();
    }
    // Most passes change a small part: far less than the whole is sent.
    EXPECT_LT(sentPixels, windowPixels / 2);
    RecordProperty("sent_percent", std::to_string(100 * sentPixels / std::max(1L, windowPixels)));
}

// A pass where only the mouse moved hands the display the pointer's old and
// new places and the coordinate readout: at most a tenth of the window.
TEST(RandomInput, APointerMoveSendsATenthOfTheWindowAtMost) {
    AppHarness h("<?xml version=\"1.0\" ?><settings><option name=\"windowScale\" value=\"3\"/></settings>");
    Engine& e = *h.app.engine;
    SDL_ShowCursor(SDL_DISABLE);
    e.partialFlips = true;
    SDL_WarpMouse(300, 300);  // window points: the mouse takes the pointer
    h.pass();
    h.clock.advance(4000);  // the start's message gone
    h.pass();
    for (int step = 1; step <= 5; ++step) {
        SDL_WarpMouse(static_cast<Uint16>(300 + 9 * step), static_cast<Uint16>(300 + 6 * step));
        h.clock.advance(16);
        ASSERT_TRUE(h.app.runPass()) << "a moved pointer is drawn";
        long sent = 0;
        for (const SDL_Rect& r : e.lastUpdate) sent += r.w * r.h;
        EXPECT_GT(sent, 0);
        EXPECT_LE(sent, static_cast<long>(e.window->w) * e.window->h / 10) << "step " << step;
    }
}
