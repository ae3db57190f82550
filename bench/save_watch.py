#!/usr/bin/env python3
"""Times the writing of files in a folder from outside the writer: for each
file opened there, the time from its opening (inotify IN_OPEN) to its
closing after a write (IN_CLOSE_WRITE). Prints one line per file written,
'NAME MS', until it has seen COUNT of them or TIMEOUT seconds pass.
Usage: save_watch.py FOLDER COUNT TIMEOUT   (prints 'ready' once watching)"""
import ctypes
import os
import select
import struct
import sys
import time

IN_OPEN, IN_CLOSE_WRITE, IN_CLOSE_NOWRITE = 0x20, 0x08, 0x10

def main():
    folder, count, timeout = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init()
    if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0:
        sys.exit("save_watch: no inotify on " + folder)
    print("ready", flush=True)
    opened, seen, end = {}, 0, time.monotonic() + timeout
    while seen < count and time.monotonic() < end:
        if not select.select([fd], [], [], 0.5)[0]:
            continue
        now = time.monotonic()
        data = os.read(fd, 65536)
        at = 0
        while at < len(data):
            _, mask, _, length = struct.unpack_from("iIII", data, at)
            name = data[at + 16:at + 16 + length].rstrip(b"\0").decode()
            at += 16 + length
            if mask & IN_OPEN:
                opened.setdefault(name, now)
            elif mask & IN_CLOSE_WRITE and name in opened:
                print("%s %.1f" % (name, (now - opened.pop(name)) * 1000), flush=True)
                seen += 1
            elif mask & IN_CLOSE_NOWRITE:
                opened.pop(name, None)  # only read
    os.close(fd)

main()
