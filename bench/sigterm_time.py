#!/usr/bin/env python3
"""How long the real program takes to end after SIGTERM with nothing to save:
started in an Xvfb of its own with the silent audio driver, left idle until
its welcome line is gone, then signalled; the time from the signal to its
exit, over several runs, and their median.
Usage: bench/sigterm_time.py BUILD_DIR [RUNS]"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
display = ":%d" % (200 + os.getpid() % 50)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
times = []
try:
    deadline = time.time() + 10
    while not os.path.exists("/tmp/.X11-unix/X" + display[1:]):
        if time.time() > deadline:
            sys.exit("sigterm_time: Xvfb did not start")
        time.sleep(0.05)
    for _ in range(runs):
        work = tempfile.mkdtemp(prefix="mirsel-sigterm-")
        shutil.copytree(os.path.join(build, "runtime"), work, dirs_exist_ok=True)
        os.makedirs(os.path.join(work, "save"))
        os.makedirs(os.path.join(work, "jukebox"))
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        proc = subprocess.Popen([os.path.join(build, "mirsel"), "--scale", "2"], cwd=work, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(8)  # past the welcome line: idle, nothing to save
        start = time.perf_counter()
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=10)
        times.append((time.perf_counter() - start) * 1000)
        shutil.rmtree(work, ignore_errors=True)
finally:
    xvfb.send_signal(signal.SIGTERM)
    xvfb.wait()
print("SIGTERM to exit, ms: " + " ".join("%.1f" % t for t in times))
print("median: %.1f ms" % statistics.median(times))
