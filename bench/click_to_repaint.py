#!/usr/bin/env python3
"""Click to repaint on a real X display: clicks two tabs of the window at the
top left of the screen in turn, as a user does (XTest), and times each click
to the first change of the new page's pixels (a corner that only a change of
page alters). Prints "p50 p99" in milliseconds.

Usage: click_to_repaint.py WINDOW_HEIGHT CLICKS (DISPLAY names the X server)."""
import ctypes
import random
import sys
import time

# At zoom 1: the tab bar lies along the window's bottom; GPS Status is the
# first tab, Position the second.
TAB_X = (38, 112)
TAB_FROM_BOTTOM = 13
# The page's top left corner: "Fix:" on GPS Status, the "Position" group's title.
CORNER = (2, 2, 20, 10)
GIVE_UP_S = 2.0


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]


x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


def main():
    height, clicks = int(sys.argv[1]), int(sys.argv[2])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("click_to_repaint: no X display")
    root = x11.XDefaultRootWindow(display)

    def corner():
        image = x11.XGetImage(display, root, *CORNER, ALL_PLANES, Z_PIXMAP)
        pixels = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        x11.XDestroyImage(image)
        return pixels

    def click(x, y):
        xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
        xtst.XTestFakeButtonEvent(display, 1, 1, 0)
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XFlush(display)

    random.seed(1)
    times = []
    for i in range(clicks + 1):
        before = corner()
        start = time.monotonic()
        click(TAB_X[(i + 1) % 2], height - TAB_FROM_BOTTOM)
        while corner() == before and time.monotonic() - start < GIVE_UP_S:
            time.sleep(0.0005)
        if i > 0:  # the first click only leaves GPS Status, wherever it was
            times.append((time.monotonic() - start) * 1000)
        # Clicks land anywhere in the receiver's second, as a user's do.
        time.sleep(random.uniform(0.15, 0.45))
    times.sort()
    print("%.0f %.0f" % (times[len(times) // 2], times[min(len(times) - 1, int(len(times) * 0.99))]))


main()
