"""A virtual screen, with real key and mouse events."""

import ctypes
import os
import subprocess
import time

from PIL import ImageGrab

#: X names a Latin-1 character by its code; any other character by its code above this.
UNICODE_KEYSYM = 0x01000000
LATIN1 = range(0x20, 0x100)
NO_SYMBOL = 0
#: A key that types the same character with and without shift.
LEVELS = 2
KEY_PRESS, KEY_RELEASE = 1, 0
CURRENT_TIME = 0


def keysym(character):
    code = ord(character)
    return code if code in LATIN1 else UNICODE_KEYSYM + code


class _Xlib:
    """The few calls of the X libraries that type on a keyboard of our own layout."""

    def __init__(self):
        pointer, integer = ctypes.c_void_p, ctypes.c_int
        self.x = ctypes.CDLL("libX11.so.6")
        self.test = ctypes.CDLL("libXtst.so.6")
        for function, result, arguments in [
                (self.x.XOpenDisplay, pointer, [ctypes.c_char_p]),
                (self.x.XCloseDisplay, integer, [pointer]),
                (self.x.XSync, integer, [pointer, integer]),
                (self.x.XFree, integer, [pointer]),
                (self.x.XDisplayKeycodes, integer, [pointer, ctypes.POINTER(integer), ctypes.POINTER(integer)]),
                (self.x.XGetKeyboardMapping, ctypes.POINTER(ctypes.c_ulong),
                 [pointer, ctypes.c_ubyte, integer, ctypes.POINTER(integer)]),
                (self.x.XChangeKeyboardMapping, integer, [pointer, integer, integer, ctypes.POINTER(ctypes.c_ulong),
                                                          integer]),
                (self.test.XTestFakeKeyEvent, integer, [pointer, ctypes.c_uint, integer, ctypes.c_ulong])]:
            function.restype, function.argtypes = result, arguments


class Display:
    def __init__(self, width=1280, height=720):
        read_end, write_end = os.pipe()
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end],
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as announcement:
            self.name = ":" + announcement.readline().strip()
        self.environment = {"DISPLAY": self.name, "LIBGL_ALWAYS_SOFTWARE": "1", "LP_NUM_THREADS": "2"}

    def xdotool(self, *words):
        command = ["xdotool", *map(str, words)]
        return subprocess.run(command, env={**os.environ, **self.environment}, check=True, capture_output=True,
                              text=True, timeout=60).stdout

    def type_text(self, text, delay_seconds=0.08):
        """Types any characters, on a keyboard whose layout holds them: each character that the standard layout
        lacks is given an unused key, which keeps it for the rest of the display's life.

        xdotool binds such a character to a spare key only for the moment of the keystroke; a program reads the key's
        character when it takes the event, and one that takes it after the binding is undone gets nothing, or the
        character of the next binding."""
        xlib = _Xlib()
        connection = xlib.x.XOpenDisplay(self.name.encode())
        assert connection, f"cannot open the display {self.name}"
        try:
            keys = self._keys_typing(xlib, connection, {keysym(character) for character in text})
            xlib.x.XSync(connection, False)
            for character in text:
                for state in KEY_PRESS, KEY_RELEASE:
                    xlib.test.XTestFakeKeyEvent(connection, keys[keysym(character)], state, CURRENT_TIME)
                xlib.x.XSync(connection, False)
                time.sleep(delay_seconds)
        finally:
            xlib.x.XCloseDisplay(connection)

    @staticmethod
    def _keys_typing(xlib, connection, symbols):
        """The keycode of each keysym: a key of the layout that types it unshifted, else an unused key bound to it."""
        lowest, highest = ctypes.c_int(), ctypes.c_int()
        xlib.x.XDisplayKeycodes(connection, ctypes.byref(lowest), ctypes.byref(highest))
        per_key = ctypes.c_int()
        count = highest.value - lowest.value + 1
        layout = xlib.x.XGetKeyboardMapping(connection, lowest.value, count, ctypes.byref(per_key))
        try:
            rows = [[layout[key * per_key.value + level] for level in range(per_key.value)] for key in range(count)]
        finally:
            xlib.x.XFree(layout)
        keys = {row[0]: lowest.value + key for key, row in reversed(list(enumerate(rows))) if row and row[0]}
        unused = (lowest.value + key for key, row in enumerate(rows) if all(symbol == NO_SYMBOL for symbol in row))
        for symbol in sorted(symbols - keys.keys()):
            code = next(unused, None)
            assert code is not None, "the keyboard has no unused key left"
            xlib.x.XChangeKeyboardMapping(connection, code, LEVELS, (ctypes.c_ulong * LEVELS)(symbol, symbol), 1)
            keys[symbol] = code
        return keys

    def grab(self):
        """The whole screen as a Pillow image."""
        return ImageGrab.grab(xdisplay=self.name)

    def close(self):
        self._server.terminate()
        self._server.wait()
