"""vortel-window on an X display, for the window checks and the README's
screenshots: start it in a play directory, type to it with xdotool, read its
screen back from screenshots.

A screenshot is read by window_screen, which fails unless every cell is, pixel
for pixel, the renderer's picture of a glyph of the PC font in the palette's
colours; so a screen that reads is the renderer's picture of what it says.
"""

import os
import subprocess
import sys
import tempfile
import time

PLAYERS = "Ω☺☻"
RED = 4


class Failure(Exception):
    pass


class Screen:
    """The 25 rows of a screenshot as text, and each cell's colours."""

    def __init__(self, text, colours, width, height):
        self.rows = text
        self.colours = colours
        self.width = width
        self.height = height

    def text(self, row, column, length):
        return self.rows[row - 1][column - 1:column - 1 + length]

    def foreground(self, row, column):
        return self.colours[row - 1][2 * (column - 1)]

    def background(self, row, column):
        return self.colours[row - 1][2 * (column - 1) + 1]

    def find(self, characters, rows=range(2, 25)):
        """The first cell of the rows holding one of the characters, not on a
        caught player's red."""
        for row in rows:
            for column, c in enumerate(self.rows[row - 1], 1):
                if c in characters and self.background(row, column) != "%X" % RED:
                    return row, column
        return None

    def holds(self, text):
        return any(text in row for row in self.rows)

    def __str__(self):
        return "\n".join(self.rows)


class Window:
    """One run of vortel-window in `play`, on the display in $DISPLAY."""

    def __init__(self, program, screen_tool, play, env=None, args=(), stdin=subprocess.DEVNULL):
        self.screen_tool = screen_tool
        self.play = play
        self.stderr_path = os.path.join(play, "stderr")
        self.scratch = tempfile.mkdtemp()
        environment = dict(os.environ)
        environment.update(env or {})
        self.started = time.monotonic()
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([program, *args], cwd=play, env=environment,
                                            stdin=stdin, stdout=subprocess.DEVNULL,
                                            stderr=stderr)
        self.id = None

    def find(self, seconds=60):
        """Waits for the window to be on the display; returns its X id."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^VORTEL$"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                self.id = found[0]
                return self.id
            if self.process.poll() is not None:
                raise Failure(f"vortel-window ended with {self.process.returncode} before its "
                              f"window showed: {self.stderr()}")
            time.sleep(0.01)
        raise Failure("no window within %s s" % seconds)

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def shoot(self, path):
        """A screenshot of the window as a PNG or PPM at `path`."""
        xwd = subprocess.run(["xwd", "-id", self.id, "-silent"], capture_output=True, check=True)
        kind = "ppm" if path.endswith(".ppm") else "png"
        subprocess.run(["convert", "xwd:-", f"{kind}:{path}"], input=xwd.stdout, check=True)

    def drawn(self):
        """Whether the window shows anything but black yet (a quick look)."""
        xwd = subprocess.run(["xwd", "-id", self.id, "-silent"], capture_output=True).stdout
        if len(xwd) < 100:
            return False
        # The pixels follow the header and its colour map; black is all zero.
        header_size = int.from_bytes(xwd[0:4], "big")
        colours = int.from_bytes(xwd[76:80], "big")
        return xwd[header_size + 12 * colours:].strip(b"\0") != b""

    def screen(self):
        shot = os.path.join(self.scratch, "shot.ppm")
        self.shoot(shot)
        with open(shot, "rb") as f:
            header = f.read(64).split()
        read = subprocess.run([self.screen_tool, "read", shot], capture_output=True, text=True)
        if read.returncode != 0:
            raise Failure("the window's picture is not the renderer's: " + read.stderr.strip())
        lines = read.stdout.split("\n")
        # The size, past the comment xwd puts after the magic.
        numbers = [w for w in header[1:] if w.isdigit()]
        return Screen(lines[:25], lines[25:50], int(numbers[0]), int(numbers[1]))

    def wait_for(self, text, seconds=60, row=None):
        deadline = time.monotonic() + seconds
        seen = None
        while time.monotonic() < deadline:
            seen = self.screen()
            if (row is None and seen.holds(text)) or (row is not None and text in seen.rows[row - 1]):
                return seen
            if self.process.poll() is not None:
                raise Failure(f"vortel-window ended with {self.process.returncode} while waiting "
                              f"for {text!r}: {self.stderr()}")
            time.sleep(0.05)
        raise Failure(f"{text!r} never showed; the window showed:\n{seen}")

    def keys(self, *names):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.id], check=True)
        subprocess.run(["xdotool", "key", "--delay", "30"] + list(names), check=True)

    def close(self):
        """Closes the window as a window manager's close button does."""
        subprocess.run([self.screen_tool, "close", self.id], check=True)

    def wait_exit(self, seconds=60):
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failure("vortel-window did not end within %s s" % seconds)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def start_xvfb(width, height):
    """An Xvfb server of its own; returns (process, display name)."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                               f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        raise Failure("Xvfb did not start")
    return server, ":" + number


def run_on_xvfb(runs, started, width=1920, height=1080):
    """Runs each check in turn on an Xvfb server of its own; every window in
    `started` is ended afterwards, passed or failed. Returns the exit status."""
    server, display = start_xvfb(width, height)
    os.environ["DISPLAY"] = display
    try:
        for run in runs:
            run()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        for window in started:
            window.kill()
        server.kill()
        server.wait()
    print("PASS")
    return 0
