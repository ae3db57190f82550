// The help card on the real Application: what opens it, what closes it,
// and that the press closing it does nothing behind it.
#include <gtest/gtest.h>

#include <functional>

#include "app/controls.h"
#include "app/help_card.h"
#include "engine/platform.h"
#include "support/app_harness.h"

namespace {

struct HelpCard : ::testing::Test {
    AppHarness h;
    Application& app = h.app;
    bool open() const { return app.overlays.is(Overlay::HelpCard); }
};

}  // namespace

TEST_F(HelpCard, OpensByItsKeysAndByLAndRTogether) {
    app.slot.id = 2;
    const struct {
        const char* name;
        bool desktopOnly;
        bool opens;
        std::function<void(AppHarness&)> press;    // then a pass
        std::function<void(AppHarness&)> release;  // after closing
    } cases[] = {
        {"h", true, true, [](AppHarness& a) { a.pushKey(SDLK_h); },
         [](AppHarness& a) { a.pushKey(SDLK_h, false); }},
        {"?", true, true, [](AppHarness& a) { a.pushKey(SDLK_QUESTION, true, KMOD_LSHIFT); },
         [](AppHarness& a) { a.pushKey(SDLK_QUESTION, false, KMOD_LSHIFT); }},
        {"Shift+/", true, true, [](AppHarness& a) { a.pushKey(SDLK_SLASH, true, KMOD_LSHIFT); },
         [](AppHarness& a) { a.pushKey(SDLK_SLASH, false, KMOD_LSHIFT); }},
        {"L then R", false, true, [](AppHarness& a) { a.pushJoy(BTN_L, true); a.pushJoy(BTN_R, true); },
         [](AppHarness& a) { a.pushJoy(BTN_L, false); a.pushJoy(BTN_R, false); }},
        {"R then L", false, true, [](AppHarness& a) { a.pushJoy(BTN_R, true); a.pushJoy(BTN_L, true); },
         [](AppHarness& a) { a.pushJoy(BTN_R, false); a.pushJoy(BTN_L, false); }},
        {"L, let go, then R", false, false,
         [](AppHarness& a) { a.pressJoy(BTN_L); a.pushJoy(BTN_R, true); },
         [](AppHarness& a) { a.pushJoy(BTN_R, false); }},
        {"Ctrl+H", true, false, [](AppHarness& a) { a.pushKey(SDLK_h, true, KMOD_LCTRL); },
         [](AppHarness& a) { a.pushKey(SDLK_h, false, KMOD_LCTRL); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.desktopOnly && consoleBuild()) continue;
        const int slot = app.slot.id;
        c.press(h);
        h.pass();
        EXPECT_EQ(open(), c.opens);
        c.release(h);
        h.pass();
        EXPECT_EQ(open(), c.opens);  // letting go leaves it open
        if (c.opens) {
            // L and R each still did what it does: the slot is back where it was.
            EXPECT_EQ(app.slot.id, slot);
            h.pressJoy(BTN_Y);
            h.pass();
            EXPECT_FALSE(open());
        }
        app.slot.id = 2;
    }
}

// Any key, click or console button closes the card, and the press's
// release, which would act behind it, is taken with it; a wheel notch or
// a modifier alone leaves it open.
TEST_F(HelpCard, AnyPressClosesItAndItsReleaseDoesNothingBehind) {
    app.tools.current = TOOL_ZOOM;  // a left-button release over the canvas would zoom in
    const struct {
        const char* name;
        bool closes;
        std::function<void(AppHarness&)> press;
        std::function<void(AppHarness&)> release;
    } cases[] = {
        {"x", true, [](AppHarness& a) { a.pushKey(SDLK_x); }, [](AppHarness& a) { a.pushKey(SDLK_x, false); }},
        {"b", true, [](AppHarness& a) { a.pushKey(SDLK_b); }, [](AppHarness& a) { a.pushKey(SDLK_b, false); }},
        {"B", true, [](AppHarness& a) { a.pushJoy(BTN_B, true); }, [](AppHarness& a) { a.pushJoy(BTN_B, false); }},
        {"A", true, [](AppHarness& a) { a.pushJoy(BTN_A, true); }, [](AppHarness& a) { a.pushJoy(BTN_A, false); }},
        {"click", true, [](AppHarness& a) { a.pushMouseAt(SDL_BUTTON_LEFT, true, 100, 100); },
         [](AppHarness& a) { a.pushMouseAt(SDL_BUTTON_LEFT, false, 100, 100); }},
        {"wheel", false, [](AppHarness& a) { a.pushMouseAt(SDL_BUTTON_WHEELUP, true, 100, 100); },
         [](AppHarness& a) { a.pushMouseAt(SDL_BUTTON_WHEELUP, false, 100, 100); }},
        {"Shift", false, [](AppHarness& a) { a.pushKey(SDLK_LSHIFT); },
         [](AppHarness& a) { a.pushKey(SDLK_LSHIFT, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openHelpCard(app);
        const bool touchPointer = app.modes.touchPointer;
        const VolMode vol = app.modes.vol;
        c.press(h);
        h.pass();
        EXPECT_EQ(open(), !c.closes);
        c.release(h);
        h.pass();
        EXPECT_EQ(open(), !c.closes);
        EXPECT_EQ(app.modes.touchPointer, touchPointer);
        EXPECT_EQ(app.modes.vol, vol);
        EXPECT_EQ(app.document.canvas.zoom, 1.0);
        EXPECT_FALSE(app.pointer.pressed);
        app.overlays.close(Overlay::HelpCard);
    }
    // After the release was taken, the same key acts again.
    h.pushKey(SDLK_x);
    h.pushKey(SDLK_x, false);
    h.pass();
    EXPECT_NE(app.modes.vol, VolMode::ImageSaving);
}
