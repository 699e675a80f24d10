"""The program in its window on a private X server (Xvfb), for the
benchmarks of the window front: starting both, sending keys through
xdotool, reading the window's pixels through xwd and stopping both."""

import os
import select
import signal
import struct
import subprocess
import time

START_SECONDS = 20
GLYPH_COLUMNS = 360  # glyph pixels across in 40 columns
LINES = 400
CELL_GLYPH_WIDTH = 9
CELL_LINES = 16


def cell_corner(width, height, row, column):
    """The top left pixel of a cell of the 4:3 picture the program fits to
    a window of `width` by `height` (host/picture_layout.cpp's fitPicture)."""
    across = 2
    while (GLYPH_COLUMNS * (across + 1) <= width and
           270 * (across + 1) * 49 <= height * 50):
        across += 1
    text_height = max(LINES, min(270 * across, height))
    rows, blended = divmod(text_height, LINES)
    left = (width - GLYPH_COLUMNS * across) // 2
    top = (height - text_height) // 2
    line = (row - 1) * CELL_LINES
    line_top = line * rows + min(line, LINES - 1) * blended // (LINES - 1)
    return (left + (column - 1) * CELL_GLYPH_WIDTH * across, top + line_top)


class XServer:
    """Xvfb on a display number of its own choosing; a context manager that
    always ends it."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             "1600x1200x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_SECONDS
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            ready, _, _ = select.select([read_end], [], [], max(0.0, left))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                self.process.kill()
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()

    def env(self, extra=None):
        return dict(os.environ, DISPLAY=self.display, **(extra or {}))

    def tool(self, *args):
        """Runs an X client tool on the server; its standard output."""
        return subprocess.run(list(args), env=self.env(), check=True,
                              stdout=subprocess.PIPE,
                              timeout=START_SECONDS).stdout


class WindowProgram:
    """linefitter --window with `args` on `server`, in folder `cwd`."""

    def __init__(self, server, program, args, cwd=None):
        self.server = server
        self.process = subprocess.Popen(
            [program, "--window"] + list(args), cwd=cwd,
            stdin=subprocess.DEVNULL,
            env=server.env({"SDL_AUDIODRIVER": "dummy"}))
        self.window = server.tool(
            "xdotool", "search", "--sync", "--onlyvisible", "--name",
            "^Linefitter$").split()[0].decode()

    @property
    def pid(self):
        return self.process.pid

    def keys(self, *names):
        self.server.tool("xdotool", "key", "--window", self.window, *names)

    def type(self, text):
        self.server.tool("xdotool", "type", "--delay", "1", "--window",
                         self.window, text)

    def cell_colour(self, row, column):
        """The colour (0xRRGGBB) of the top left pixel of a cell."""
        xwd = self.server.tool("xwd", "-silent", "-id", self.window)
        header = struct.unpack(">25I", xwd[:100])
        start = header[0] + header[19] * 12
        x, y = cell_corner(header[4], header[5], row, column)
        at = start + y * header[12] + x * 4
        return struct.unpack("<I", xwd[at:at + 4])[0] & 0xFFFFFF

    def wait_for_colour(self, row, column, colour, seconds=START_SECONDS):
        """Reads the window until the cell shows `colour`."""
        deadline = time.monotonic() + seconds
        while self.cell_colour(row, column) != colour:
            if time.monotonic() > deadline:
                raise TimeoutError("cell %d,%d never showed %06x"
                                   % (row, column, colour))

    def stop(self):
        """Ends the program with SIGTERM and reaps it; its exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.process.wait()
