#!/usr/bin/env python3
"""End-to-end tests: the real mirsel binary in a real X server (Xvfb),
driven from outside with xdotool through the desktop controls, checked by
screenshots of the window and by the files the program writes.

Screens are compared in the 16-bit 5-6-5 colour space the program draws in,
since an X screenshot and SDL's read-back expand those bits differently.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
W, H = 320, 240


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def to565(rgb):
    r, g, b = rgb
    return (r >> 3, g >> 2, b >> 3)


class Image:
    """Raw RGB pixels read through ImageMagick."""

    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    @staticmethod
    def load(path):
        size = run(["identify", "-format", "%w %h", path]).stdout.decode().split()
        w, h = int(size[0]), int(size[1])
        data = run(["convert", path, "-depth", "8", "rgb:-"]).stdout
        return Image(data, w, h)

    def px(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def px565(self, x, y):
        return to565(self.px(x, y))

    def count(self, pred, x0=0, y0=0, x1=None, y1=None):
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if pred(self.px565(x, y)))


WHITE = (31, 63, 31)
BLACK = (0, 0, 0)
GREY220 = to565((220, 220, 220))


class Program:
    """One run of mirsel in a fresh working directory."""

    def __init__(self, display, config=None, tracks=(), audio_file=None):
        self.display = display
        self.dir = tempfile.mkdtemp(prefix="mirsel-e2e-")
        shutil.copytree(ARGS.runtime, self.dir, dirs_exist_ok=True)
        os.makedirs(os.path.join(self.dir, "save"))
        os.makedirs(os.path.join(self.dir, "jukebox"))
        for name, seconds in tracks:
            run(["sox", "-n", "-r", "22050", "-c", "2", os.path.join(self.dir, "jukebox", name),
                 "synth", str(seconds), "sine", "440", "vol", "0.5"])
        with open(os.path.join(self.dir, "config.xml"), "w") as f:
            f.write(config or '<?xml version="1.0" ?><settings>'
                    '<option name="newImageWidth" value="100"/>'
                    '<option name="newImageHeight" value="100"/></settings>\n')
        env = dict(os.environ, DISPLAY=display)
        env.pop("SDL_VIDEODRIVER", None)
        if audio_file:
            env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio_file, SDL_DISKAUDIODELAY="46")
        else:
            env["SDL_AUDIODRIVER"] = "dummy"
        self.env = env
        self.proc = subprocess.Popen([ARGS.binary], cwd=self.dir, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = self._wait_window()
        run(["xdotool", "mousemove", "160", "120"], env=env)
        time.sleep(0.3)

    def _wait_window(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            r = subprocess.run(["xdotool", "search", "--name", "^Mirsel$"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            ids = r.stdout.decode().split()
            if ids:
                return ids[-1]
            if self.proc.poll() is not None:
                raise AssertionError("mirsel exited: " + self.proc.stderr.read().decode())
            time.sleep(0.05)
        raise AssertionError("no Mirsel window")

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)

    def key(self, name, hold=0.08):
        self.xdo("keydown", "--window", self.window, name)
        time.sleep(hold)
        self.xdo("keyup", "--window", self.window, name)
        time.sleep(0.05)

    def keys(self, *names):
        for n in names:
            self.key(n)

    def move(self, x, y):
        self.xdo("mousemove", str(x), str(y))
        time.sleep(0.06)

    def click(self, x, y, button=1, hold=0.1):
        self.move(x, y)
        self.xdo("mousedown", str(button))
        time.sleep(hold)
        self.xdo("mouseup", str(button))
        time.sleep(0.1)

    def mouse_mode(self):
        """Key b: the mouse drives the pointer and the pen (F200 mode)."""
        self.key("b")

    def shot(self, name="shot"):
        path = os.path.join(self.dir, name + ".png")
        run(["import", "-window", "root", "-crop", "%dx%d+0+0" % (W, H), "+repage", path],
            env=self.env)
        return Image.load(path)

    def shot_until(self, predicate, name="shot", timeout=15.0, what="the screen"):
        """Screenshots until predicate(image) holds: a busy machine may draw late."""
        deadline = time.time() + timeout
        while True:
            img = self.shot(name)
            if predicate(img):
                return img
            if time.time() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.1)

    def settled(self, name="shot", box=(0, 20, W, 200), timeout=15.0):
        """A screenshot once the box has stopped changing between two shots."""
        x0, y0, x1, y1 = box
        last = self.shot(name)
        deadline = time.time() + timeout
        while time.time() < deadline:
            time.sleep(0.15)
            img = self.shot(name)
            if all(img.px565(x, y) == last.px565(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2)):
                return img
            last = img
        raise AssertionError("the screen kept changing")

    def file(self, *parts):
        return os.path.join(self.dir, *parts)

    def wait_for(self, predicate, timeout=15.0, what="condition"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate():
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for " + what)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class E2E(unittest.TestCase):
    display = None
    xvfb = None

    @classmethod
    def setUpClass(cls):
        for n in range(70, 120):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                cls.display = ":%d" % n
                break
        cls.xvfb = subprocess.Popen(["Xvfb", cls.display, "-screen", "0", "640x480x24",
                                     "-nolisten", "tcp", "-noreset"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while not os.path.exists("/tmp/.X11-unix/X" + cls.display[1:]):
            if time.time() > deadline:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.xvfb.send_signal(signal.SIGTERM)
        cls.xvfb.wait()

    def setUp(self):
        self.programs = []

    def tearDown(self):
        # Screenshots are staged per test and kept only when the test fails.
        stage = os.path.join(ARGS.artifacts, ".stage", self._testMethodName)
        os.makedirs(stage, exist_ok=True)
        for p in self.programs:
            if os.path.isdir(p.dir):
                for f in os.listdir(p.dir):
                    if f.endswith(".png"):
                        shutil.copy(os.path.join(p.dir, f), os.path.join(stage, f))
            p.close()

    def run(self, result=None):
        result = result or self.defaultTestResult()
        before = len(result.failures) + len(result.errors)
        super().run(result)
        stage = os.path.join(ARGS.artifacts, ".stage", self._testMethodName)
        if len(result.failures) + len(result.errors) > before and os.path.isdir(stage):
            keep = os.path.join(ARGS.artifacts, self._testMethodName)
            shutil.rmtree(keep, ignore_errors=True)
            shutil.move(stage, keep)
        shutil.rmtree(stage, ignore_errors=True)
        return result

    def start(self, **kw):
        p = Program(self.display, **kw)
        self.programs.append(p)
        return p

    # -- the tests ---------------------------------------------------------

    def test_startup_shows_toolbar_and_welcome_with_track_count(self):
        p = self.start()
        golden = Image.load(os.path.join(ARGS.golden, "startup.png"))

        def differences(img):
            return [(x, y) for y in range(H) for x in range(W) if img.px565(x, y) != golden.px565(x, y)]
        try:
            img = p.shot_until(lambda i: not differences(i), "startup", timeout=10)
        except AssertionError:
            img = p.shot("startup")
        self.assertEqual(differences(img)[:10], [], "start-up screen differs from the headless golden screen")
        p.close()
        q = self.start(tracks=[("one.ogg", 1), ("two.ogg", 1)])
        img2 = q.shot_until(lambda i: all(img.px565(x, y) == i.px565(x, y)
                                          for y in range(213, H) for x in range(W)),
                            "startup2", what="the same toolbar")
        changed = [(x, y) for y in range(0, 16) for x in range(18, W)
                   if img.px565(x, y) != img2.px565(x, y)]
        self.assertTrue(changed, "the welcome line does not change with the track count")

    def test_paint_with_keys_and_with_the_mouse(self):
        p = self.start()
        p.move(300, 5)
        p.xdo("keydown", "--window", p.window, "space")
        p.xdo("keydown", "--window", p.window, "s")
        time.sleep(0.25)
        p.xdo("keydown", "--window", p.window, "d")
        time.sleep(0.35)
        p.xdo("keyup", "--window", p.window, "d", "s", "space")
        img = p.settled("keys")
        dots = img.count(lambda c: c == WHITE, 20, 20, 300, 200)
        self.assertGreater(dots, 5, "keyboard pointer painted nothing")
        p.mouse_mode()
        p.move(40, 150)
        p.xdo("mousedown", "1")
        for x in range(40, 120, 4):
            p.move(x, 150)
        p.xdo("mouseup", "1")
        img = p.settled("mouse")
        row = [img.px565(x, 150) for x in range(40, 116)]
        self.assertGreater(sum(1 for c in row if c == WHITE), 10, "mouse painted nothing")

    def test_slots_bmp_and_png_round_trip(self):
        p = self.start()
        p.mouse_mode()
        for y in (30, 60, 90):
            p.move(20, y)
            p.xdo("mousedown", "1")
            for x in range(20, 200, 3):
                p.move(x, y)
            p.xdo("mouseup", "1")
        p.click(36 + 13 * 2, 232)  # palette entry 5, red
        p.move(20, 120)
        p.xdo("mousedown", "1")
        for x in range(20, 200, 3):
            p.move(x, 120)
        p.xdo("mouseup", "1")
        p.move(160, 180)
        before = p.settled("painted")
        p.click(313, 232)  # save: slot 0, BMP
        p.wait_for(lambda: os.path.exists(p.file("save", "img_0.bmp")), what="img_0.bmp")
        bmp = Image.load(p.file("save", "img_0.bmp"))
        self.assertEqual((bmp.width, bmp.height), (320, 240))
        for y in range(20, 175):  # below the status line, above the pointer
            for x in range(0, 320):
                self.assertEqual(bmp.px565(x, y), before.px565(x, y), (x, y))
        p.key("equal")  # VOL+ in image saving mode: PNG
        p.keys("0", "0", "0")  # slot 3
        p.click(313, 232)
        p.wait_for(lambda: os.path.exists(p.file("save", "img_3.png")), what="img_3.png")
        png = Image.load(p.file("save", "img_3.png"))
        for y in range(0, 240, 3):
            for x in range(0, 320, 3):
                self.assertEqual(png.px565(x, y), bmp.px565(x, y), (x, y))
        # Paint over, then load slot 3 back.
        p.move(20, 160)
        p.xdo("mousedown", "1")
        for x in range(20, 200, 3):
            p.move(x, 160)
        p.xdo("mouseup", "1")
        p.click(301, 232)  # load
        p.move(160, 180)
        after = p.shot_until(lambda i: all(i.px565(x, 160) == bmp.px565(x, 160) for x in range(320)),
                             "loaded", what="the loaded picture")
        for y in range(20, 175):
            for x in range(0, 320):
                self.assertEqual(after.px565(x, y), bmp.px565(x, y), (x, y))

    def test_fill_invert_undo_redo(self):
        p = self.start()
        p.mouse_mode()
        p.click(188, 220)  # fill tool
        time.sleep(0.5)
        p.click(160, 100)
        p.move(160, 202)
        img = p.shot_until(lambda i: i.px565(160, 100) == WHITE, "filled", what="the fill")
        self.assertEqual(img.count(lambda c: c != WHITE, 0, 20, 320, 200), 0, "fill left gaps")
        p.click(188, 232)  # invert tool: inverts once, back to fill
        p.move(160, 202)
        img = p.shot_until(lambda i: i.px565(160, 100) == BLACK, "inverted", what="the invert")
        self.assertEqual(img.count(lambda c: c != BLACK, 0, 20, 320, 200), 0, "invert")
        p.key("u")
        img = p.shot_until(lambda i: i.px565(160, 100) == WHITE, "undone", what="the undo")
        self.assertEqual(img.count(lambda c: c != WHITE, 0, 20, 320, 200), 0, "undo")
        p.key("u")
        img = p.shot_until(lambda i: i.px565(160, 100) == BLACK, "redone", what="the redo")
        self.assertEqual(img.count(lambda c: c != BLACK, 0, 20, 320, 200), 0, "redo")

    def test_new_image_dialog_makes_a_100x100_picture(self):
        p = self.start()
        p.mouse_mode()
        p.click(289, 234)  # newfile
        p.shot_until(lambda i: i.px565(150, 130) == GREY220, "dialog", what="the dialog")
        p.click(112, 128)  # create
        p.move(300, 180)
        img = p.shot_until(lambda i: i.px565(109, 100) == WHITE, "new", what="the new image")
        # Frame one pixel outside the canvas at columns 110..209, rows 70..169.
        self.assertEqual(img.px565(109, 100), WHITE)
        self.assertEqual(img.px565(210, 100), WHITE)
        self.assertEqual(img.px565(150, 69), WHITE)
        self.assertEqual(img.px565(150, 170), WHITE)
        self.assertEqual(img.px565(150, 120), BLACK)
        self.assertEqual(img.px565(108, 100), BLACK)

    def test_palette_editor_changes_an_entry_from_the_chart(self):
        p = self.start()
        p.mouse_mode()
        p.click(175, 220)  # colors tool
        time.sleep(0.1)
        p.click(6, 6)  # swatch 0
        chart = p.shot_until(lambda i: i.px565(120, 60) != BLACK and i.px565(120, 60) != GREY220,
                             "editor", what="the palette editor")
        p.click(120, 60)  # a colour of the chart
        expected = chart.px565(120, 60)
        self.assertNotEqual(expected, GREY220)
        p.click(10, 182)  # close
        p.move(300, 150)
        img = p.shot_until(lambda i: i.px565(35, 219) == expected, "after", what="the new entry")
        self.assertEqual(img.px565(35, 219), expected)  # palette entry 0 on the toolbar

    def test_zoom_to_16_and_scroll(self):
        p = self.start()
        p.mouse_mode()
        p.click(5, 5 + 20)  # a white pixel at canvas (5, 25)
        p.click(162, 232)  # zoom tool
        time.sleep(0.45)
        for _ in range(32):
            p.key("y", hold=0.04)
        p.move(300, 200)
        img = p.shot_until(lambda i: i.px565(5 * 16 + 8, 150) == BLACK, "zoom16", what="zoom 16")
        self.assertEqual(img.px565(5 * 16 + 8, 150), BLACK)
        # Canvas pixel (5, 25) sits at screen (80..95, 400..415), below the screen: scroll down.
        for _ in range(7):
            p.key("Down", hold=0.04)  # 7 x 40 = 280
        img = p.shot_until(lambda i: i.px565(80, 400 - 280) == WHITE, "scrolled", what="the scroll")
        self.assertEqual(img.px565(80, 400 - 280), WHITE)
        self.assertEqual(img.px565(95, 415 - 280), WHITE)
        self.assertEqual(img.px565(96, 400 - 280), BLACK)
        self.assertEqual(img.px565(79, 415 - 280), BLACK)

    def test_jukebox_plays_a_generated_track(self):
        audio = tempfile.mktemp(prefix="mirsel-audio-")
        try:
            p = self.start(tracks=[("tone.ogg", 3)], audio_file=audio)
            p.mouse_mode()
            time.sleep(0.3)
            silent_before = os.path.getsize(audio)
            p.click(223, 232)  # play

            def loud_samples():
                with open(audio, "rb") as f:
                    f.seek(silent_before)
                    data = f.read()
                return sum(1 for i in range(0, len(data) - 1, 2)
                           if abs(int.from_bytes(data[i:i + 2], "little", signed=True)) > 500)
            p.wait_for(lambda: loud_samples() > 1000, timeout=30, what="sound after play")
        finally:
            if os.path.exists(audio):
                os.remove(audio)

    def test_quit_confirmation(self):
        p = self.start()
        p.key("Escape")
        p.shot_until(lambda i: i.px565(160, 135) == GREY220, "confirm", what="the confirmation")
        p.mouse_mode()  # b works under the overlay too
        p.click(208, 128)  # close icon: back to painting
        p.shot_until(lambda i: i.px565(160, 135) == BLACK, "closed", what="the closed confirmation")
        run([ARGS.wm_close, p.window], env=p.env)
        p.shot_until(lambda i: i.px565(160, 135) == GREY220, "confirm2", what="the confirmation")
        self.assertIsNone(p.proc.poll())
        p.move(112, 128)
        p.xdo("mousedown", "1")
        p.proc.wait(timeout=30)
        p.xdo("mouseup", "1")
        self.assertEqual(p.proc.returncode, 0)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runtime", required=True)
    parser.add_argument("--wm-close", required=True)
    parser.add_argument("--golden", required=True)
    parser.add_argument("--artifacts", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
