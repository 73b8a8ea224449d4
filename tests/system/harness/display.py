"""A virtual screen, with real key and mouse events."""

import os
import subprocess

from PIL import ImageGrab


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

    def grab(self):
        """The whole screen as a Pillow image."""
        return ImageGrab.grab(xdisplay=self.name)

    def close(self):
        self._server.terminate()
        self._server.wait()
