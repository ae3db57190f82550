#!/usr/bin/env python3
"""End-to-end tests: the real mirsel binary in a real X server (Xvfb,
1920x1080), driven from outside with xdotool through the desktop controls,
checked by screenshots of the window and by the files the program writes.
Most tests run the window at its plain size (--scale 1); one runs it enlarged
and full screen, one ends it with signals.

Screens are compared in the 16-bit 5-6-5 colour space the program draws in,
since an X screenshot and SDL's read-back expand those bits differently.
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

ARGS = None
W, H = 320, 240


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def to565(rgb):
    r, g, b = rgb
    return (r >> 3, g >> 2, b >> 3)


class Image:
    """Raw RGB pixels read through ImageMagick."""

    def __init__(self, data, width, height, offset=(0, 0)):
        self.data, self.width, self.height = data, width, height
        # Where (0, 0) of the shown part lies in the picture asked for: a
        # window partly off the screen shows only part of itself.
        self.offset = offset

    @staticmethod
    def load(path):
        size = run(["identify", "-format", "%w %h", path]).stdout.decode().split()
        w, h = int(size[0]), int(size[1])
        data = run(["convert", path, "-depth", "8", "rgb:-"]).stdout
        return Image(data, w, h)

    def px(self, x, y):
        """The pixel at (x, y), or None where that is not on the screen."""
        x, y = x - self.offset[0], y - self.offset[1]
        if not (0 <= x < self.width and 0 <= y < self.height):
            return None
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def px565(self, x, y):
        c = self.px(x, y)
        return None if c is None else to565(c)

    def count(self, pred, x0=0, y0=0, x1=None, y1=None):
        """How many pixels shown in the box satisfy pred."""
        x1 = self.width + self.offset[0] if x1 is None else x1
        y1 = self.height + self.offset[1] if y1 is None else y1
        shown = (self.px565(x, y) for y in range(y0, y1) for x in range(x0, x1))
        return sum(1 for c in shown if c is not None and pred(c))


SCREEN = (1920, 1080)  # the Xvfb screen
WHITE = (31, 63, 31)
BLACK = (0, 0, 0)
GREY220 = to565((220, 220, 220))


def read_png(path):
    """Decodes an 8-bit RGB PNG strictly: every chunk's CRC, IHDR first,
    IEND last, the whole image data present. Returns (width, height, rows of
    (r, g, b) tuples); raises ValueError for any damage."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos, chunks = 8, []
    while pos < len(data):
        if pos + 12 > len(data):
            raise ValueError("cut inside a chunk header")
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            raise ValueError("cut inside a chunk")
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError("bad CRC in " + kind.decode("latin-1"))
        chunks.append((kind, body))
        pos += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise ValueError("IHDR or IEND missing")
    w, h, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    if (depth, colour) != (8, 2):
        raise ValueError("not 8-bit RGB")
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == b"IDAT"))
    stride = w * 3
    if len(raw) != h * (stride + 1):
        raise ValueError("image data of the wrong size")
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ftype, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
            elif ftype != 0:
                raise ValueError("unknown filter")
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(w)])
        prev = line
    return w, h, rows


class Program:
    """One run of mirsel in a fresh working directory."""

    def __init__(self, display, config=None, tracks=(), audio_file=None, args=("--scale", "1"),
                 name="^Mirsel$"):
        self.display = display
        self.name = name  # the window's title, as xdotool searches for it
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
        # The mouse waits outside the window: the program starts with the
        # keyboard's pointer, and the mouse takes over when it comes in.
        run(["xdotool", "mousemove", "1910", "1070"], env=env)
        if audio_file:
            env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio_file, SDL_DISKAUDIODELAY="46")
        else:
            env["SDL_AUDIODRIVER"] = "dummy"
        self.env = env
        self.args = list(args)
        self.origin = (0, 0)
        self.launch()

    def launch(self):
        self.proc = subprocess.Popen([ARGS.binary, *self.args], cwd=self.dir, env=self.env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = self._wait_window()
        time.sleep(0.3)
        self.find_origin()

    def kill9(self):
        """Kills the program as a crash or a flat battery would, and waits
        until its window is gone."""
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()
        gone = self.window

        def window_gone():
            return gone not in self._windows()
        self.wait_for(window_gone, what="the killed program's window to go")

    def _windows(self):
        """The windows whose title matches the name. A title beyond ASCII
        is in a property xdotool's name search does not read over SDL 2:
        then the program's windows by class."""
        for how in (["--name", self.name], ["--class", "mirsel"]):
            r = subprocess.run(["xdotool", "search", *how], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            ids = r.stdout.decode().split()
            if ids or self.name == "^Mirsel$":
                return ids
        return []

    def _wait_window(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            ids = self._windows()
            if ids:
                return ids[-1]
            if self.proc.poll() is not None:
                raise AssertionError("mirsel exited: " + self.proc.stderr.read().decode())
            time.sleep(0.05)
        raise AssertionError("no Mirsel window")

    def title(self):
        return run(["xdotool", "getwindowname", self.window], env=self.env).stdout.decode().strip()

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

    def find_origin(self):
        """Where the window lies on the screen: classic SDL opens it at the
        top left, SDL 2 centres it; screenshots and the mouse follow it."""
        out = run(["xdotool", "getwindowgeometry", self.window], env=self.env).stdout.decode()
        x, y = out.split("Position:")[1].split()[0].split(",")
        self.origin = (int(x), int(y))

    def raw_move(self, x, y):
        """The mouse to (x, y) of the window, at once."""
        self.xdo("mousemove", str(self.origin[0] + x), str(self.origin[1] + y))

    def move(self, x, y):
        self.raw_move(x, y)
        time.sleep(0.06)

    def click(self, x, y, button=1, hold=0.1):
        self.move(x, y)
        self.xdo("mousedown", str(button))
        time.sleep(hold)
        self.xdo("mouseup", str(button))
        time.sleep(0.1)

    def mouse_mode(self):
        """The mouse moved over the window drives the pointer and the pen (F200 mode)."""
        self.move(W // 2 + 7, H // 2 + 3)

    def shot(self, name="shot", width=W, height=H):
        path = os.path.join(self.dir, name + ".png")
        ox, oy = self.origin
        x0, y0 = max(ox, 0), max(oy, 0)
        x1, y1 = min(ox + width, SCREEN[0]), min(oy + height, SCREEN[1])
        run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (x1 - x0, y1 - y0, x0, y0), "+repage",
             path], env=self.env)
        img = Image.load(path)
        img.offset = (x0 - ox, y0 - oy)
        return img

    def shot_until(self, predicate, name="shot", timeout=15.0, what="the screen", size=(W, H)):
        """Screenshots until predicate(image) holds: a busy machine may draw late."""
        deadline = time.time() + timeout
        while True:
            img = self.shot(name, *size)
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

    def geometry(self):
        out = run(["xdotool", "getwindowgeometry", self.window], env=self.env).stdout.decode()
        size = out.split("Geometry:")[1].split()[0]
        return tuple(int(v) for v in size.split("x"))

    def wait_geometry(self, size):
        self.wait_for(lambda: self.geometry() == size, what="window of %dx%d" % size)
        time.sleep(0.2)  # placed once sized
        self.find_origin()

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
        cls.xvfb = subprocess.Popen(["Xvfb", cls.display, "-screen", "0", "%dx%dx24" % SCREEN,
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

    def test_a_picture_given_on_the_command_line_is_painted_and_saved_back(self):
        folder = tempfile.mkdtemp(prefix="mirsel-e2e-pictures-")
        self.addCleanup(shutil.rmtree, folder, True)
        picture = os.path.join(folder, "cat.png")
        run(["convert", "-size", "120x80", "xc:#0000ff", picture])
        p = self.start(args=("--scale", "1", picture), name="^cat\\.png")
        self.assertEqual(p.title(), "cat.png \u2014 Mirsel")
        before = Image.load(picture)
        p.mouse_mode()
        # The picture is shown in the middle of the view: a stroke across it.
        p.move(120, 106)
        p.xdo("mousedown", "1")
        for x in range(120, 200, 3):
            p.move(x, 106)
        p.xdo("mouseup", "1")
        p.wait_for(lambda: p.title() == "cat.png* \u2014 Mirsel", what="the unsaved mark")
        p.key("ctrl+s")
        p.wait_for(lambda: p.title() == "cat.png \u2014 Mirsel", what="the mark to go")
        after = Image.load(picture)
        self.assertEqual((after.width, after.height), (120, 80))
        changed = sum(1 for y in range(80) for x in range(120) if after.px(x, y) != before.px(x, y))
        self.assertGreater(changed, 20)
        self.assertEqual(after.px(5, 5), before.px(5, 5))
        self.assertFalse(os.path.exists(p.file("save", "img_0.bmp")))
        # Ctrl+O: the gallery of the picture's folder, its thumbnails drawn;
        # a click on another picture's tile opens it.
        run(["convert", "-size", "60x90", "xc:#ff0000", os.path.join(folder, "dog.png")])
        p.key("ctrl+o")
        # Tiles: new file, "..", cat.png, dog.png; dog's thumbnail in the fourth.
        p.move(160, 200)
        p.shot_until(lambda i: i.px565(280, 60) == (31, 0, 0), "gallery", what="dog.png's thumbnail")
        p.click(280, 60)
        p.wait_for(lambda: p.title() == "dog.png — Mirsel", what="dog.png opened")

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
        def paint_over_and_load(row, name):
            """A line across row, then the slot loaded back shows the saved picture."""
            p.move(20, row)
            p.xdo("mousedown", "1")
            for x in range(20, 200, 3):
                p.move(x, row)
            p.xdo("mouseup", "1")
            p.click(301, 232)  # the gallery, the slot's file chosen
            p.key("Return")  # loads it
            p.move(160, 180)
            loaded = p.shot_until(lambda i: all(i.px565(x, row) == bmp.px565(x, row) for x in range(320)),
                                  name, what="the loaded picture")
            for y in range(20, 175):
                for x in range(0, 320):
                    self.assertEqual(loaded.px565(x, y), bmp.px565(x, y), (x, y))

        paint_over_and_load(160, "loaded")  # slot 3, the PNG
        p.keys("1", "1", "1")  # slot 0
        p.key("minus")  # VOL- in image saving mode: BMP
        p.mouse_mode()
        paint_over_and_load(100, "loaded-bmp")
        self.assertIsNone(p.proc.poll(), "the program ended loading its BMP")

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

    def test_undo_history_walks_back_and_forward_through_the_actions(self):
        p = self.start()
        p.mouse_mode()
        rest = (305, 205)  # the pointer's picture lies outside the compared area
        box = (0, 20, W, 200)

        def canvas(img):
            return [img.px565(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])]

        def now(name):
            p.move(*rest)
            return canvas(p.settled(name, box=box))

        time.sleep(4.2)  # a pause of more than 4 s before the first stroke
        states = [now("start")]
        for y in (40, 80, 120):
            p.move(30, y)
            p.xdo("mousedown", "1")
            for x in range(30, 290, 20):
                p.move(x, y)
            p.xdo("mouseup", "1")
            states.append(now("stroke%d" % y))
        p.move(188, 232)  # the invert icon, held for a second
        p.xdo("mousedown", "1")
        time.sleep(1.0)
        p.xdo("mouseup", "1")
        states.append(now("inverted"))
        p.move(289, 234)  # the new-image button and the dialog's close icon, each held
        p.xdo("mousedown", "1")
        time.sleep(0.6)
        p.xdo("mouseup", "1")
        p.shot_until(lambda i: i.px565(150, 130) == GREY220, "dialog", what="the dialog")
        p.move(208, 128)
        p.xdo("mousedown", "1")
        time.sleep(0.6)
        p.xdo("mouseup", "1")
        p.move(*rest)
        p.shot_until(lambda i: i.px565(150, 130) != GREY220, "closed", what="the closed dialog")
        self.assertEqual(now("after-dialog"), states[-1], "the held dialog icons changed the canvas")
        for k in range(len(states) - 1, 0, -1):
            p.key("ctrl+z")
            self.assertEqual(now("undo%d" % k), states[k - 1], "Ctrl+Z to the state before action %d" % k)
        p.key("ctrl+z")
        self.assertEqual(now("undo-more"), states[0], "nothing more to undo")
        for k in range(1, len(states)):
            p.key("ctrl+y")
            self.assertEqual(now("redo%d" % k), states[k], "Ctrl+Y to the state after action %d" % k)

    def test_a_fast_drag_draws_a_solid_line(self):
        p = self.start()
        p.mouse_mode()
        p.move(20, 60)
        p.xdo("mousedown", "1")
        for x in range(60, 301, 40):  # 40 pixels at a time, no pause
            p.raw_move(x, 60)
        p.xdo("mouseup", "1")
        p.move(160, 180)
        img = p.shot_until(lambda i: i.px565(300, 60) == WHITE, "fastdrag", what="the line's end")
        self.assertEqual([x for x in range(20, 301) if img.px565(x, 60) != WHITE], [], "gaps in the line")
        self.assertEqual(img.count(lambda c: c == WHITE, 0, 20, W, 200), 281, "more than the line")

    def test_a_drag_out_of_the_window_follows_its_true_path(self):
        """The mouse leaves the window mid-stroke: the line goes on to the
        picture's edge where the true path crosses it, not down the edge."""
        p = self.start()
        p.mouse_mode()
        p.move(200, 100)
        p.xdo("mousedown", "1")
        for i in range(1, 11):  # to (400, 200), 80 points beyond the right edge
            p.move(200 + 20 * i, 100 + 10 * i)
        p.xdo("mouseup", "1")
        p.move(100, 150)
        img = p.shot_until(lambda i: i.px565(300, 150) == WHITE, "dragout", what="the line")
        edge = [y for y in range(20, 200) if img.px565(319, y) == WHITE]
        self.assertTrue(edge, "the line does not reach the edge")
        self.assertLessEqual(max(edge), 162, "painted down the edge")
        self.assertGreaterEqual(min(edge), 157)

    def test_a_picture_replaced_by_a_new_image_survives_a_kill(self):
        """Painted, replaced by a new image before any copy was written, then
        killed: the next start names the kept copy, which holds the stroke."""
        p = self.start()
        p.mouse_mode()
        p.click(60, 60)
        p.click(289, 234)  # newfile
        p.shot_until(lambda i: i.px565(150, 130) == GREY220, "dialog", what="the dialog")
        p.click(112, 128)  # create
        p.move(300, 180)
        p.wait_for(lambda: os.path.exists(p.file("save", "recovery-1.png")), what="the kept copy")
        p.kill9()
        w, h, rows = read_png(p.file("save", "recovery-1.png"))
        self.assertEqual((w, h), (W, H))
        self.assertEqual(to565(rows[60][60]), WHITE)
        # The start shows the newer picture and leaves the kept one be.
        p.launch()
        p.shot_until(lambda i: i.px565(60, 60) == BLACK, "restarted", what="the new start")
        self.assertTrue(os.path.exists(p.file("save", "recovery-1.png")))

    def test_shapes_drawn_where_dragged_and_undone_one_by_one(self):
        p = self.start()
        p.mouse_mode()
        box = (0, 20, W, 200)

        def canvas(img):
            return [img.px565(x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])]

        def now(name):
            p.move(305, 205)  # the pointer's picture outside the compared area
            return canvas(p.settled(name, box=box))

        def choose():  # the shapes tool's icon, below the airbrush
            time.sleep(0.45)
            p.click(200, 232)

        def drag(a, b):
            p.move(*a)
            p.xdo("mousedown", "1")
            for t in (0.3, 0.6, 1.0):
                p.move(round(a[0] + (b[0] - a[0]) * t), round(a[1] + (b[1] - a[1]) * t))
            p.xdo("mouseup", "1")
            time.sleep(0.1)

        states = [now("start")]
        choose()  # the line
        drag((30, 40), (120, 85))
        states.append(now("line"))
        choose()
        choose()  # the filled rectangle
        drag((150, 40), (220, 100))
        states.append(now("filled-rect"))
        choose()  # the ellipse
        drag((40, 120), (140, 190))
        img = p.settled("ellipse", box=box)
        states.append(canvas(img))
        self.assertEqual(img.px565(30, 40), WHITE, "the line's first end")
        self.assertEqual(img.px565(120, 85), WHITE, "the line's other end")
        self.assertEqual(img.px565(74, 62), WHITE, "the line's middle")
        self.assertEqual(img.count(lambda c: c != WHITE, 150, 40, 221, 101), 0, "the filled rectangle")
        self.assertEqual(img.count(lambda c: c == WHITE, 140, 20, 149, 110), 0, "left of the rectangle")
        for x, y in ((90, 120), (90, 190), (40, 155), (140, 155)):
            self.assertEqual(img.px565(x, y), WHITE, "the ellipse touches its box at %d,%d" % (x, y))
        self.assertEqual(img.px565(90, 155), BLACK, "the ellipse is an outline")
        self.assertEqual(img.px565(41, 121), BLACK, "the ellipse's corner is left out")
        for k in range(len(states) - 1, 0, -1):
            p.key("ctrl+z")
            self.assertEqual(now("undo%d" % k), states[k - 1], "Ctrl+Z takes back shape %d" % k)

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
        p.mouse_mode()  # the mouse takes over under the overlay too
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

    def test_a_recovered_picture_is_unsaved_and_kept_when_a_file_replaces_it(self):
        # "Not saved!" under "Are you sure ?": dark text on the panel there.
        def warns(img):
            return img.count(lambda c: sum(c) < 60, 135, 123, 186, 131) > 20

        p = self.start()
        p.mouse_mode()
        p.click(60, 60)
        p.move(10, 226)
        p.shot_until(lambda i: i.px565(60, 60) == WHITE, "dot", what="the dot")
        p.wait_for(lambda: os.path.exists(p.file("save", "recovery.png")), timeout=20,
                   what="the crash copy")
        p.kill9()
        # Back from the copy, the picture is in no file: the confirmation warns,
        # and quitting from it is the user's choice.
        p.launch()
        p.key("Escape")
        img = p.shot_until(lambda i: i.px565(160, 135) == GREY220, "confirm", what="the confirmation")
        self.assertTrue(warns(img), "the quit confirmation says Not saved!")
        p.kill9()
        # A picture given on the command line replaces the recovered one, which
        # is kept as recovery-1.png.
        picture = p.file("cat.png")
        run(["convert", "-size", "40x30", "xc:#0000ff", picture])
        # (Its window is not needed: the copy is kept at start-up.)
        p.proc = subprocess.Popen([ARGS.binary, "--scale", "1", picture], cwd=p.dir, env=p.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        p.wait_for(lambda: os.path.exists(p.file("save", "recovery-1.png")), what="the kept copy")
        w, h, rows = read_png(p.file("save", "recovery-1.png"))
        self.assertEqual((w, h), (W, H))
        self.assertEqual(to565(rows[60][60]), WHITE, "the kept copy holds the dot")

    # The program's promise: a copy at most five seconds after the first change
    # it lacks, once the pen is up. The margin allows for a loaded machine.
    RECOVERY_WINDOW = 5.0 + 2.5

    def test_killed_runs_come_back_with_a_recent_canvas(self):
        p = self.start()
        spots = iter([(40 + 12 * (i % 20), 40 + 15 * (i // 20)) for i in range(200)])
        base = set()  # the canvas (white pixels) the current run started with

        def paint(dots):
            x, y = next(spots)
            started = time.monotonic()
            p.click(x, y)
            p.move(10, 226)  # the pointer picture away from the canvas
            p.shot_until(lambda i: i.px565(x, y) == WHITE, "dot", what="dot at %d,%d" % (x, y))
            dots.append(((x, y), started, time.monotonic()))

        def files_in_save():
            return sorted(os.listdir(p.file("save")))

        def recovered():
            path = p.file("save", "recovery.png")
            if not os.path.exists(path):
                return set()
            w, h, rows = read_png(path)
            self.assertEqual((w, h), (W, H))
            white = {(x, y) for y in range(h) for x in range(w) if to565(rows[y][x]) == WHITE}
            others = [(x, y) for y in range(h) for x in range(w)
                      if (x, y) not in white and to565(rows[y][x]) != BLACK]
            self.assertEqual(others, [], "the copy holds only black and the painted dots")
            return white

        def kill_and_check(dots, what):
            killed = time.monotonic()
            p.kill9()
            # Nothing in save/ is damaged: each picture decodes whole; only a
            # temporary file of a write cut short may be partial.
            for name in files_in_save():
                if not name.startswith(".recovery."):
                    read_png(p.file("save", name))
            got = recovered()
            states = [base | {d[0] for d in dots[:n]} for n in range(len(dots) + 1)]
            matches = [n for n, state in enumerate(states) if state == got]
            self.assertTrue(matches, "%s: the copy is no canvas the run had" % what)
            n = matches[-1]
            if n < len(dots):
                ended = dots[n][2]  # that canvas lasted until the next dot at the latest
                self.assertGreaterEqual(ended, killed - self.RECOVERY_WINDOW,
                                        "%s: the copy is %.1f s older than the kill" % (what, killed - ended))
            return got

        def restart(expected):
            p.launch()
            p.mouse_mode()
            p.move(10, 226)

            def shows(i):
                return all((i.px565(x, y) == WHITE) == ((x, y) in expected)
                           for y in range(30, 212) for x in range(30, W))
            p.shot_until(shows, "restarted", what="the recovered canvas")
            self.assertEqual([n for n in files_in_save() if n.startswith(".recovery.")], [],
                             "leftovers of a cut write are removed at start")

        p.mouse_mode()
        # Killed right after painting: at most the start's blank canvas survives.
        dots = []
        for _ in range(3):
            paint(dots)
        base = kill_and_check(dots, "killed at once")
        restart(base)

        # Killed once the copy is written: every dot survives.
        dots = []
        for _ in range(3):
            paint(dots)
        want = base | {d[0] for d in dots}
        p.wait_for(lambda: recovered() == want, timeout=20, what="the copy of three dots")
        base = kill_and_check(dots, "killed after the copy")
        self.assertEqual(base, want)
        restart(base)

        # Killed while painting goes on: the copies keep up.
        dots = []
        until = time.monotonic() + 9
        while time.monotonic() < until:
            paint(dots)
        base = kill_and_check(dots, "killed while painting")
        restart(base)

        # Killed around the moment a copy is written.
        for pause in (1.9, 2.1):
            dots = []
            paint(dots)
            time.sleep(pause)
            base = kill_and_check(dots, "killed %.1f s after a dot" % pause)
            restart(base)

        # Killed in the middle of a stroke: no copy is written while the pen
        # is down, so no state the run had (none holds the stroke) would match.
        dots = []
        paint(dots)
        x, y = 40, 200
        p.move(x, y)
        p.xdo("mousedown", "1")
        for step in range(0, 41, 4):
            p.move(x + step, y)
        p.shot_until(lambda i: i.px565(x, y) == WHITE, "stroke", what="the stroke")
        time.sleep(3)
        base = kill_and_check(dots, "killed in a stroke")
        self.assertNotIn((x, y), base)
        p.xdo("mouseup", "1")
        restart(base)

        # Quitting through the confirmation leaves no copy behind.
        p.key("Escape")
        p.shot_until(lambda i: i.px565(160, 135) == GREY220, "confirm", what="the confirmation")
        p.move(112, 128)
        p.xdo("mousedown", "1")
        p.proc.wait(timeout=30)
        p.xdo("mouseup", "1")
        self.assertEqual(p.proc.returncode, 0)
        self.assertNotIn("recovery.png", files_in_save())


    # -- the desktop side: an enlarged window, full screen, the icon, signals

    def assert_enlarged(self, img, golden, factor, left=0, top=0):
        """img shows golden with each pixel as a factor x factor block at (left, top)."""
        wrong = []
        for y in range(H):
            for x in range(W):
                want = golden.px565(x, y)
                for dx, dy in ((0, 0), (factor - 1, factor - 1)):
                    if img.px565(left + x * factor + dx, top + y * factor + dy) != want:
                        wrong.append((x, y))
        self.assertEqual(wrong[:10], [], "the enlarged window does not show the screen")

    def test_automatic_factor_3_on_1920x1080_with_icon(self):
        p = self.start(args=())
        self.assertEqual(p.geometry(), (960, 720))
        # Classic SDL gives the icon in WM_HINTS, SDL 2 as _NET_WM_ICON.
        hints = run(["xprop", "-id", p.window, "WM_HINTS", "_NET_WM_ICON"], env=p.env).stdout.decode()
        self.assertTrue("bitmap id # to use for icon" in hints or "_NET_WM_ICON(CARDINAL)" in hints, hints)
        img = p.shot("auto3", 960, 720)
        golden = Image.load(os.path.join(ARGS.golden, "startup.png"))
        self.assert_enlarged(img, golden, 3)
        # A newcomer drags at once, no key pressed first: a line where the
        # mouse went, canvas row 100 from column 40 to 200.
        p.move(3 * 40 + 1, 3 * 100 + 1)
        p.xdo("mousedown", "1")
        for x in range(40, 201, 8):
            p.move(3 * x + 1, 3 * 100 + 1)
        p.xdo("mouseup", "1")
        p.move(3 * 250, 3 * 180)
        img = p.shot_until(lambda i: i.px565(3 * 200, 3 * 100) == WHITE, "drag3", what="the line's end",
                           size=(960, 720))
        self.assertEqual([x for x in range(40, 201) if img.px565(3 * x + 1, 3 * 100 + 1) != WHITE], [],
                         "gaps in the line")
        self.assertEqual(img.px565(3 * 100 + 1, 3 * 99 + 1), BLACK)
        self.assertEqual(img.px565(3 * 100 + 1, 3 * 101 + 1), BLACK)

    def test_factor_3_click_maps_to_its_canvas_pixel_and_full_screen_toggles(self):
        p = self.start(args=("--scale", "3"))
        self.assertEqual(p.geometry(), (960, 720))
        p.mouse_mode()
        p.click(3 * 100 + 2, 3 * 50 + 2)  # the last window pixel of canvas pixel (100, 50)
        p.move(3 * 200, 3 * 150)
        img = p.shot_until(lambda i: i.px565(301, 151) == WHITE, "scaled", what="the dot", size=(960, 720))
        for x, y in ((300, 150), (302, 152), (300, 152), (302, 150)):
            self.assertEqual(img.px565(x, y), WHITE, (x, y))
        for x, y in ((299, 151), (303, 151), (301, 149), (301, 153)):
            self.assertEqual(img.px565(x, y), BLACK, (x, y))

        p.key("F11")
        p.wait_geometry((1920, 1080))
        # Factor 4 centred: the picture spans (320, 60) to (1600, 1020).
        p.click(320 + 4 * 120 + 3, 60 + 4 * 60)  # canvas pixel (120, 60)
        p.move(320 + 4 * 200, 60 + 4 * 150)
        full = p.shot_until(lambda i: i.px565(320 + 4 * 120 + 1, 60 + 4 * 60 + 1) == WHITE, "fullscreen",
                            what="the dot in full screen", size=(1920, 1080))
        for x, y in ((100, 50), (120, 60)):
            self.assertEqual(full.px565(320 + 4 * x, 60 + 4 * y), WHITE, (x, y))
            self.assertEqual(full.px565(320 + 4 * x + 3, 60 + 4 * y + 3), WHITE, (x, y))
            self.assertEqual(full.px565(320 + 4 * x + 4, 60 + 4 * y), BLACK, (x, y))
        self.assertEqual(full.count(lambda c: c != BLACK, 0, 0, 320, 1080), 0, "left border")
        self.assertEqual(full.count(lambda c: c != BLACK, 0, 0, 1920, 60), 0, "top border")
        # The toolbar, where the screen shows it: without a window manager,
        # SDL 2 grows the window in place, partly off the screen.
        self.assertIn(full.px565(320 + 4 * 80, 60 + 4 * 226), (GREY220, None))
        self.assertIsNotNone(full.px565(320 + 4 * 120, 60 + 4 * 60))

        p.xdo("key", "--window", p.window, "alt+Return")
        p.wait_geometry((960, 720))
        back = p.shot_until(lambda i: i.px565(3 * 120 + 1, 3 * 60 + 1) == WHITE, "back", what="the window again",
                            size=(960, 720))
        self.assertEqual(back.px565(3 * 120 + 1, 3 * 60 + 1), WHITE)
        self.assertIsNone(p.proc.poll(), "Alt+Enter must not reach the quit confirmation")
        self.assertNotEqual(back.px565(480, 405), GREY220)

    def test_a_lost_display_keeps_the_last_stroke(self):
        """The X connection cut (as at a logout) right after a dot: the program
        ends with status 0 and the recovery copy holds the dot."""
        p = self.start()
        p.mouse_mode()
        p.click(77, 66)
        p.move(10, 226)
        p.shot_until(lambda i: i.px565(77, 66) == WHITE, "dot", what="the dot")
        p.xdo("windowkill", p.window)
        p.proc.wait(timeout=15)
        self.assertEqual(p.proc.returncode, 0, p.proc.stderr.read().decode())
        w, h, rows = read_png(p.file("save", "recovery.png"))
        self.assertEqual(to565(rows[66][77]), WHITE)
        self.assertEqual(to565(rows[66][78]), BLACK)

    def test_signals_end_the_program_with_status_zero(self):
        for sig in (signal.SIGINT, signal.SIGHUP):
            p = self.start()
            p.proc.send_signal(sig)
            p.proc.wait(timeout=5)
            self.assertEqual(p.proc.returncode, 0, sig)
            p.close()
        # SIGTERM to a program asleep with nothing to draw (the welcome line
        # gone) wakes it and ends it.
        p = self.start()
        p.shot_until(lambda i: i.count(lambda c: c != BLACK, 60, 0, 300, 14) > 0, "welcome",
                     what="the welcome line")
        p.shot_until(lambda i: i.count(lambda c: c != BLACK, 60, 0, 300, 14) == 0, "asleep",
                     what="the welcome line gone")
        p.proc.send_signal(signal.SIGTERM)
        p.proc.wait(timeout=5)
        self.assertEqual(p.proc.returncode, 0)
        p.close()
        # SIGTERM right after a dot: the program ends at once, but with the
        # dot in its recovery copy.
        p = self.start()
        p.mouse_mode()
        p.click(91, 47)
        p.move(10, 226)
        p.shot_until(lambda i: i.px565(91, 47) == WHITE, "dot", what="the dot")
        p.proc.send_signal(signal.SIGTERM)
        p.proc.wait(timeout=5)
        self.assertEqual(p.proc.returncode, 0)
        w, h, rows = read_png(p.file("save", "recovery.png"))
        self.assertEqual(to565(rows[47][91]), WHITE)
        p.close()
        # SIGTERM while the jukebox fades out (in real time, through the disk
        # driver) ends the program just as well, without waiting for the fade.
        audio = tempfile.mktemp(prefix="mirsel-audio-")
        try:
            p = self.start(tracks=[("tone.ogg", 10)], audio_file=audio)
            p.mouse_mode()
            p.click(223, 232)  # play
            time.sleep(0.5)
            p.click(235, 232)  # stop: the fade-out begins
            p.proc.send_signal(signal.SIGTERM)
            p.proc.wait(timeout=2)
            self.assertEqual(p.proc.returncode, 0)
        finally:
            if os.path.exists(audio):
                os.remove(audio)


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
