#!/usr/bin/env python3
"""Measures how long the real program takes to end when its window is closed during a lookup.

The lookup site is a listener that accepts connections and never answers, so the lookup waits on
its token page. The window is then closed the way a window manager closes it (a WM_DELETE_WINDOW
message), and the time from that message to the end of the process is taken.

usage: close-delay.py PROGRAM PORT RUNS      (inside an X server: DISPLAY must be set)
"""
import ctypes
import ctypes.util
import re
import socket
import statistics
import subprocess
import sys
import threading
import time

CAPTION = "青石寻机通 V1  苹果手机信息查询,提供专业找回被偷被盗被抢手机服务"
BUTTON_CENTRE = (391 + 98 // 2, 24 + 25 // 2)  # btnimei, in the window's client area
CLIENT_MESSAGE = 33


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


class SilentSite:
    """Takes every connection and the request on it, and never answers."""

    def __init__(self, port):
        self.server = socket.create_server(("127.0.0.1", port), backlog=64)
        self.connections = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.server.accept()
            self.connections.append(connection)


class Display:
    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.POINTER(XEvent)]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the X display")

    def click(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XFlush(self.display)

    def ask_to_close(self, window):
        event = XEvent()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.l[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.display)


def wait_for_window(process):
    for _ in range(200):
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for line in tree.splitlines():
            if f'"{CAPTION}"' in line:
                window = line.split()[0]
                info = subprocess.run(["xwininfo", "-id", window], capture_output=True,
                                      text=True).stdout
                if "IsViewable" in info:
                    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
                    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
                    return int(window, 16), x, y
        if process.poll() is not None:
            sys.exit("the program ended before showing its window")
        time.sleep(0.1)
    sys.exit("the window did not show")


def wait_until(condition, limit):
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def one_run(program, site, display):
    process = subprocess.Popen([program])
    try:
        window, x, y = wait_for_window(process)
        time.sleep(0.5)  # the first paint
        connections = len(site.connections)
        display.click(x + BUTTON_CENTRE[0], y + BUTTON_CENTRE[1])
        if not wait_until(lambda: len(site.connections) > connections, 10):
            sys.exit("the click started no lookup")
        time.sleep(0.5)  # the lookup now waits on the silent site
        if process.poll() is not None:
            sys.exit("the program ended before the close")
        start = time.monotonic()
        display.ask_to_close(window)
        status = process.wait(timeout=120)
        delay = time.monotonic() - start
        if status != 0:
            sys.exit(f"the program ended with status {status}")
        return delay
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def main():
    program, port, runs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    site = SilentSite(port)
    display = Display()
    delays = [one_run(program, site, display) for _ in range(runs)]
    for delay in delays:
        print(f"close to exit: {delay * 1000:.0f} ms")
    print(f"median {statistics.median(delays) * 1000:.0f} ms, "
          f"max {max(delays) * 1000:.0f} ms over {runs} runs "
          f"(the read time-out would have ended the lookup after 60000 ms)")


if __name__ == "__main__":
    main()
