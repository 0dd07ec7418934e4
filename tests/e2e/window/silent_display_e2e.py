"""vortel-window and the ending signals while its window opens: against a
display that accepts the connection and never answers, SIGTERM, SIGINT and
SIGHUP each kill it by that signal within a second, and left alone it gives
the display up after its deadline with one line and status 1; against a
real display (Xvfb), a terminate signal at any moment of the opening kills
it by that signal within a second.

    silent_display_e2e.py VORTEL_WINDOW SOURCE_DIR WORK"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import Failure, start_xvfb  # noqa: E402

PROGRAM, SOURCE_DIR, WORK = sys.argv[1:4]
PROMPT = 1.0  # seconds a signal may take to end it
DEADLINE = 10.0


def check(condition, message):
    if not condition:
        raise Failure(message)


class SilentDisplay:
    """An X display on 127.0.0.1 that takes every connection and says
    nothing on it."""

    def __init__(self):
        self.listener = socket.socket()
        for number in range(50, 100):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise Failure("no free display number for the silent display")
        self.name = f"127.0.0.1:{number}"
        self.listener.listen(16)
        self.accepted = 0
        self.kept = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            self.kept.append(connection)
            self.accepted += 1

    def wait_for_connection(self, before, seconds=20):
        deadline = time.monotonic() + seconds
        while self.accepted == before:
            check(time.monotonic() < deadline, "the program never connected to the display")
            time.sleep(0.01)


def start(play, display):
    env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    env["DISPLAY"] = display
    return subprocess.Popen([PROGRAM], cwd=play, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)


def ended_within(process, seconds):
    try:
        process.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return False


def silent_display_runs(play):
    display = SilentDisplay()
    for sent in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        before = display.accepted
        process = start(play, display.name)
        display.wait_for_connection(before)
        # Well inside the wait for the display's first answer.
        time.sleep(0.5)
        began = time.monotonic()
        process.send_signal(sent)
        check(ended_within(process, 5), f"{sent.name} never ended it while the display was silent")
        took = time.monotonic() - began
        check(process.returncode == -sent, f"{sent.name} ended it with status "
                                           f"{process.returncode}, not killed by it")
        check(took <= PROMPT, f"{sent.name} took {took:.2f} s to end it")
        print(f"ok: {sent.name} while the display does not answer kills it in "
              f"{took * 1000:.0f} ms")

    began = time.monotonic()
    process = start(play, display.name)
    check(ended_within(process, DEADLINE + 10), "a display that does not answer kept it for ever")
    took = time.monotonic() - began
    errors = process.stderr.read()
    check(process.returncode == 1, f"given up, the status is {process.returncode}, not 1")
    check(DEADLINE - 0.5 <= took <= DEADLINE + 2, f"given up after {took:.1f} s")
    check(errors == f"vortel-window: no window can be opened: the display {display.name} does "
                    f"not answer ({DEADLINE:.0f} seconds waited); vortel plays the game in a "
                    f"terminal\n", f"given up, it says {errors!r}")
    print(f"ok: a display that does not answer is given up after {took:.1f} s, status 1: "
          f"{errors.strip()}")


def real_display_runs(play):
    server, display = start_xvfb(1920, 1080)
    try:
        worst = 0.0
        for delay in (0, 0.01, 0.02, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 1.0):
            process = start(play, display)
            time.sleep(delay)
            began = time.monotonic()
            process.send_signal(signal.SIGTERM)
            check(ended_within(process, 5), f"SIGTERM {delay} s after the start never ended it")
            took = time.monotonic() - began
            worst = max(worst, took)
            check(process.returncode == -signal.SIGTERM,
                  f"SIGTERM {delay} s after the start ended it with status {process.returncode}: "
                  f"{process.stderr.read()!r}")
            check(took <= PROMPT, f"SIGTERM {delay} s after the start took {took:.2f} s")
        print(f"ok: SIGTERM from 0 to 1 s into the opening on a real display kills it by the "
              f"signal, at worst in {worst * 1000:.0f} ms")
    finally:
        server.kill()
        server.wait()


def main():
    play = os.path.join(WORK, "play")
    os.mkdir(play)
    shutil.copy(os.path.join(SOURCE_DIR, "data", "VORTEL.DAT"), play)
    try:
        silent_display_runs(play)
        real_display_runs(play)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
