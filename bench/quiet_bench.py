#!/usr/bin/env python3
"""How quiet and how quick the real program is, seen from outside.

Wake-ups and CPU during play: the game in a private tmux server on an 80x25
window, the sound question answered, a game started and left standing for
the measured stretch at the default delay (no key, so no effect sounds: with
the sound on this is play between effects). Wake-ups are the voluntary
context switches of all the process's threads (/proc/PID/task/*/status),
CPU the run time of all its threads (/proc/PID/task/*/schedstat).

Start-up: the time from the exec of the program on an 80x25 pseudo-terminal
to the first byte of the title's logo (the first block glyph) on it, the
median of several runs, for each way the sound device can turn out.

The window: with --window VORTEL_WINDOW, the same stretch of play of the
window's program on an Xvfb display of its own (typed to with xdotool), with
no controller; with --pad-program WINDOW_PAD (the window checks' program,
build/tests/e2e/window/window_pad) also with one game controller of SDL's
making plugged in and idle: one the window looks at sixty times a second
(SDL's virtual controller, which has no device file) and one whose device
file it watches (window_pad's stand-in for a real controller's).

Usage: bench/quiet_bench.py [VORTEL_BINARY] [--seconds N] [--runs N]
       bench/quiet_bench.py --window VORTEL_WINDOW [--pad-program WINDOW_PAD] [--seconds N]
Needs python3 and tmux only; the window, Xvfb and xdotool.
"""

import argparse
import fcntl
import glob
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOGO_GLYPH = "\u2588".encode()

# The ways the sound device can turn out: the machine's own default, SDL's
# disk driver (an open device that writes to /dev/null), its dummy driver
# (counted as no device) and a driver that does not exist.
DEVICES = {
    "default": {},
    "disk device": {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"},
    "dummy driver": {"SDL_AUDIODRIVER": "dummy"},
    "forced failure": {"SDL_AUDIODRIVER": "no-such-driver"},
}


def task_totals(pid):
    """(voluntary context switches, nanoseconds run) over all threads."""
    switches = 0
    run = 0
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            with open(f"{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        switches += int(line.split()[1])
            with open(f"{task}/schedstat") as schedstat:
                run += int(schedstat.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended in between
    return switches, run


class Tmux:
    def __init__(self, socket):
        self.socket = socket

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, *args], check=check,
                              capture_output=True, text=True).stdout

    def screen(self):
        return self.run("capture-pane", "-p", "-t", "bench", check=False)

    def wait_for(self, text, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.screen():
                return
            time.sleep(0.05)
        raise SystemExit(f"quiet_bench: no '{text}' on the screen:\n" + self.screen())

    def keys(self, *keys):
        self.run("send-keys", "-t", "bench", *keys)


def play(binary, answer, environment, seconds):
    """Wake-ups per second and CPU percent of one stretch of play."""
    work = tempfile.mkdtemp(prefix="vortel-quiet-")
    tmux = Tmux(f"vortel-quiet-{os.getpid()}")
    try:
        shutil.copy(os.path.join(ROOT, "data", "VORTEL.DAT"), work)
        settings = " ".join(f"{k}={v}" for k, v in environment.items())
        command = f"cd {work} && echo $$ > {work}/pid && exec env {settings} {binary}"
        tmux.run("-f", "/dev/null", "new-session", "-d", "-s", "bench", "-x", "80", "-y", "25",
                 command)
        tmux.wait_for("Do you want the sound on")
        pid = int(open(f"{work}/pid").read())
        tmux.keys(answer)
        tmux.wait_for("Press <ENTER> when ready")
        tmux.keys("Enter")
        time.sleep(1.0)  # past the first frames
        switches0, run0 = task_totals(pid)
        wall0 = time.monotonic()
        time.sleep(seconds)
        switches1, run1 = task_totals(pid)
        wall = time.monotonic() - wall0
        ended = "Play again" in tmux.screen()
        tmux.keys("Escape")
        return ((switches1 - switches0) / wall, 100 * (run1 - run0) / 1e9 / wall, ended)
    finally:
        tmux.run("kill-server", check=False)
        shutil.rmtree(work, ignore_errors=True)


def window_play(command, seconds):
    """Wake-ups per second and CPU percent of a stretch of the window's play:
    the sound question answered N, a game started, no key after that."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e", "window"))
    from window_driver import start_xvfb  # the window checks' own
    work = tempfile.mkdtemp(prefix="vortel-quiet-window-")
    server, display = start_xvfb(1920, 1080)
    env = dict(os.environ, DISPLAY=display)
    game = None
    try:
        shutil.copy(os.path.join(ROOT, "data", "VORTEL.DAT"), work)
        game = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        window = ""
        while not window and time.monotonic() < deadline:
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^VORTEL$"],
                                    env=env, capture_output=True, text=True).stdout.split()
            window = window[0] if window else ""
            time.sleep(0.05)
        if not window:
            raise SystemExit("quiet_bench: the window never showed")
        time.sleep(1.5)  # the title drawn, the question asked
        for key in ("n", "Return"):
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=True)
            subprocess.run(["xdotool", "key", key], env=env, check=True)
            time.sleep(1.0)
        switches0, run0 = task_totals(game.pid)
        wall0 = time.monotonic()
        time.sleep(seconds)
        switches1, run1 = task_totals(game.pid)
        wall = time.monotonic() - wall0
        return (switches1 - switches0) / wall, 100 * (run1 - run0) / 1e9 / wall
    finally:
        if game is not None:
            game.kill()
            game.wait()
        server.kill()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)


def window_bench(args):
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            raise SystemExit(f"quiet_bench: the window's figures need {tool}")
    runs = [("no controller", [os.path.abspath(args.window)])]
    if args.pad_program:
        pads = os.path.abspath(args.pad_program)
        runs.append(("one controller plugged in and idle, looked at", [pads, "1"]))
        runs.append(("one controller plugged in and idle, its device file watched",
                     [pads, "--devices", "1"]))
    for label, command in runs:
        rate, cpu = window_play(command, args.seconds)
        print(f"window in play, {label}: {rate:.1f} wake-ups/s, {cpu:.3f} % CPU")
    return 0


def first_screen(binary, environment):
    """Seconds from the exec to the first logo glyph on the terminal."""
    work = tempfile.mkdtemp(prefix="vortel-start-")
    try:
        shutil.copy(os.path.join(ROOT, "data", "VORTEL.DAT"), work)
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   **environment)
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(work)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.execve(binary, [binary], env)
        start = time.monotonic()
        seen = b""
        elapsed = None
        while time.monotonic() - start < 10:
            ready, _, _ = select.select([fd], [], [], 0.5)
            if not ready:
                continue
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
            if LOGO_GLYPH in seen:
                elapsed = time.monotonic() - start
                break
        os.kill(pid, signal.SIGTERM)
        # Keep reading so that the game can give the terminal back and end.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            done, _ = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            if select.select([fd], [], [], 0.05)[0]:
                try:
                    os.read(fd, 65536)
                except OSError:
                    pass
        os.close(fd)
        return elapsed
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary", nargs="?", default=os.path.join(ROOT, "build", "vortel"))
    parser.add_argument("--seconds", type=float, default=10.0, help="seconds of play measured")
    parser.add_argument("--runs", type=int, default=5, help="start-ups per device")
    parser.add_argument("--window", help="the window's program: its figures in play instead")
    parser.add_argument("--pad-program", help="window_pad, for the figures with a controller")
    args = parser.parse_args()
    if args.window:
        return window_bench(args)
    binary = os.path.abspath(args.binary)
    if shutil.which("tmux") is None:
        raise SystemExit("quiet_bench: needs tmux")

    for label, answer, device in (("sound off, no device", "n", "default"),
                                  ("sound off, disk device", "n", "disk device"),
                                  ("sound on between effects, disk device", "y", "disk device")):
        rate, cpu, ended = play(binary, answer, DEVICES[device], args.seconds)
        note = " (the game ended meanwhile)" if ended else ""
        print(f"play, {label}: {rate:.1f} wake-ups/s, {cpu:.3f} % CPU{note}")
    for label, environment in DEVICES.items():
        times = [first_screen(binary, environment) for _ in range(args.runs)]
        shown = [t for t in times if t is not None]
        if not shown:
            print(f"first logo row, {label}: never shown")
            continue
        print(f"first logo row, {label}: median {statistics.median(shown) * 1000:.1f} ms "
              f"(of {len(shown)}: {', '.join(f'{t * 1000:.0f}' for t in shown)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
