"""The game in its window under Xvfb (see window_e2e.sh): the title, the
maze and the fields read back from the window's pixels, the keypad
steering, the integer scaling on black, the blinking record, Esc and N, the
close button, no display; and the figures of a game in play."""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_driver import PLAYERS, Failure, Window, run_on_xvfb, start_xvfb  # noqa: E402

PROGRAM, SCREEN_TOOL, SOURCE_DIR, WORK = sys.argv[1:5]
DATA = os.path.join(SOURCE_DIR, "data", "VORTEL.DAT")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

GREY, YELLOW, WHITE = "7", "E", "F"
# Cells a step can enter: floor, dots, prizes, gremlins, a star box.
OPEN = " ∙@☼(*)"
# A record the first game beats at once, and one it cannot beat.
LOW_RECORD = b"01-02-2000,03:04:05,-5 \r\n"
HIGH_RECORD = b"01-02-2000,03:04:05, 32000 \r\n"
# Every run of the program, to be ended should a check fail half-way.
STARTED = []


def start(play):
    window = Window(PROGRAM, SCREEN_TOOL, play)
    STARTED.append(window)
    window.find()
    return window


def check(condition, message):
    if not condition:
        raise Failure(message)


def play_directory(name, record=None):
    play = os.path.join(WORK, name)
    os.mkdir(play)
    shutil.copy(DATA, play)
    if record is not None:
        with open(os.path.join(play, "VORTEL.TOP"), "wb") as f:
            f.write(record)
    return play


def expect_at(screen, row, column, text, foreground=None):
    shown = screen.text(row, column, len(text))
    check(shown == text, f"row {row}, column {column} shows {shown!r}, not {text!r}")
    if foreground is not None:
        colours = {screen.foreground(row, column + i) for i, c in enumerate(text) if c != " "}
        check(colours == {foreground}, f"{text!r} at row {row} is drawn in {colours}, "
                                       f"not {foreground}")


def check_walls(screen, covered):
    """Every wall of the data file's maze, in light grey on black, except
    the cells the fields cover."""
    maze = open(DATA, "rb").read().split(b"\r\n")[14:39]
    walls = 0
    for row, cells in enumerate(maze, 1):
        for column, byte in enumerate(cells[:80], 1):
            if not 179 <= byte <= 218 or column in covered.get(row, ()):
                continue
            want = bytes([byte]).decode("cp437")
            check(screen.text(row, column, 1) == want and screen.foreground(row, column) == GREY
                  and screen.background(row, column) == "0",
                  f"the wall at row {row}, column {column} shows {screen.text(row, column, 1)!r} "
                  f"in {screen.colours[row - 1][2 * column - 2:2 * column]}, not {want!r} in 70")
            walls += 1
    check(walls > 500, f"only {walls} walls compared")
    return walls


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wake_ups(pid):
    """Voluntary context switches of all the process's threads so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                total += int(re.search(r"voluntary_ctxt_switches:\s+(\d+)", f.read()).group(1))
        except (OSError, AttributeError):
            pass
    return total


def player(window):
    seen = window.screen()
    return seen.find(PLAYERS), seen


def player_back(window, seconds=10.0):
    """The player, once on the board again: a caught player shows on red
    until the gremlins let go, which a loaded machine can make long."""
    deadline = time.monotonic() + seconds
    while True:
        where, seen = player(window)
        if where is not None or time.monotonic() >= deadline:
            return where, seen
        time.sleep(0.1)


def moved(window, start, seconds=2.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        here, _ = player(window)
        if here and here != start:
            return here
        time.sleep(0.04)
    return None


def towards_middle(window, where):
    # One key a frame: only the last key typed in a frame counts.
    row, column = where
    for key in ("KP_Down" if row < 13 else "KP_Up", "KP_Right" if column < 40 else "KP_Left"):
        window.keys(key)
        moved(window, where, 1.0)
        time.sleep(0.3)
        window.keys("KP_Delete")
        time.sleep(0.3)
        where = player(window)[0] or where


def check_heading(window, key, dr, dc):
    for _ in range(8):
        start, seen = player_back(window)
        check(start is not None, f"no player on the board:\n{seen}")
        row, column = start[0] + dr, start[1] + dc
        if not (2 <= row <= 24 and 2 <= column <= 79) or seen.text(row, column, 1) not in OPEN:
            towards_middle(window, start)
            continue
        window.keys(key)
        end = moved(window, start)
        window.keys("KP_Delete")
        time.sleep(0.3)
        if end is None:
            continue
        steps = max((end[0] - start[0]) // dr if dr else 0, (end[1] - start[1]) // dc if dc else 0)
        if steps >= 1 and (start[0] + steps * dr, start[1] + steps * dc) == end:
            print(f"ok: {key} moved the player {steps} step(s) from {start} to {end}")
            return
        # A gremlin caught the player and moved it elsewhere: try again.
    raise Failure(f"{key} never moved the player ({dr:+d}, {dc:+d})")


def check_stop(window):
    for _ in range(6):
        start, seen = player_back(window)
        check(start is not None, f"no player on the board:\n{seen}")
        right = start[1] < 40
        window.keys("KP_Right" if right else "KP_Left")
        if moved(window, start) is None:
            continue
        window.keys("KP_Delete")
        time.sleep(0.4)
        held, _ = player(window)
        time.sleep(0.8)
        if held and player(window)[0] == held:
            print(f"ok: KP_Delete stopped the player at {held}")
            return
    raise Failure("KP_Delete never stopped the player")


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True,
                          text=True).stdout


def check_scaling(window):
    """The picture at the largest whole scale that fits, centred on black."""
    # All of the window on the screen, for the screenshot to hold all of it.
    xdotool("windowmove", "--sync", window.id, "0", "0")
    for width, height, scale in ((1000, 700, 1), (1900, 1000, 2)):
        xdotool("windowsize", "--sync", window.id, str(width), str(height))
        time.sleep(0.3)
        seen = window.screen()  # fails unless the picture is whole, scaled and on black
        check((seen.width, seen.height) == (width, height),
              f"the window is {seen.width}x{seen.height}, not {width}x{height}")
        check(seen.holds("[ SCORE:"), "the scaled picture lost the score")
        print(f"ok: a {width}x{height} window shows the picture at scale {scale}, centred on black")


def first_run():
    """Title, maze, play, steering, Esc and N."""
    window = start(play_directory("first"))
    mapped = time.monotonic() - window.started
    deadline = time.monotonic() + 10
    while not window.drawn():
        check(time.monotonic() < deadline, "the window stayed black")
    first_picture = time.monotonic() - window.started
    print(f"figure: exec to the window on the display {mapped * 1000:.0f} ms, "
          f"to the first picture in it {first_picture * 1000:.0f} ms")
    # The window opened at the largest whole scale that fits the screen.
    seen = window.screen()
    check((seen.width, seen.height) == (1440, 800),
          f"the window opened at {seen.width}x{seen.height}, not 1440x800 (scale 2)")

    seen = window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    expect_at(seen, 20, 24, "Do you want the sound on(Y/n)? _", YELLOW)
    expect_at(seen, 5, 19, "██", WHITE)
    check(seen.find("☼", rows=[3]) is not None, "no gremlins on row 3 of the title")

    window.keys("n")
    seen = window.wait_for("<< Press <ENTER> when ready >>", row=25)
    expect_at(seen, 25, 1, "╚[ BEST SCORE:      0 ]")
    expect_at(seen, 25, 4, "BEST SCORE:", YELLOW)
    expect_at(seen, 25, 26, "<< Press <ENTER> when ready >>", WHITE)
    expect_at(seen, 25, 58, "[ TOP SCORE:      0 ]", YELLOW)
    walls = check_walls(seen, {25: set(range(2, 80))})
    where = seen.find(PLAYERS)
    check(where is not None, "no player on the ready screen")
    check(seen.foreground(*where) == WHITE and seen.background(*where) == "0",
          f"the player is drawn in {seen.foreground(*where)} on {seen.background(*where)}")
    print(f"ok: title, ready screen and {walls} walls read back from the window's pixels")

    window.keys("Return")
    seen = window.wait_for("[ POWER:", row=1)
    time.sleep(0.5)
    seen = window.screen()
    expect_at(seen, 1, 1, "╔")
    expect_at(seen, 1, 10, "[ SCORE:")
    expect_at(seen, 1, 12, "SCORE:", YELLOW)
    expect_at(seen, 1, 55, "[ POWER:")
    expect_at(seen, 1, 57, "POWER:", YELLOW)
    expect_at(seen, 25, 70, "[ 0.250]", GREY)
    check_walls(seen, {1: set(range(10, 27)) | set(range(55, 72)), 25: set(range(70, 78))})
    print("ok: the status line and the maze in play read back from the window's pixels")

    # Processor time and wake-ups of a game in play, the window open.
    pid = window.process.pid
    ticks, wakes, began = cpu_ticks(pid), wake_ups(pid), time.monotonic()
    time.sleep(10)
    seconds = time.monotonic() - began
    cpu = (cpu_ticks(pid) - ticks) / CLOCK_TICKS / seconds * 100
    per_second = (wake_ups(pid) - wakes) / seconds
    print(f"figure: in play at the default delay {cpu:.2f}% of a processor, "
          f"{per_second:.0f} wake-ups a second")
    check(cpu <= 1, f"a game in play used {cpu:.2f}% of a processor")

    check_scaling(window)

    window.keys("Escape")
    window.wait_for("Play again(Y/N)?")
    window.keys("n")
    status = window.wait_exit()
    check(status == 0, f"exit status {status}, not 0")
    check(window.stderr() == "", f"standard error: {window.stderr()!r}")
    print("ok: Esc, N and exit status 0")


def record_run():
    """The record beaten, saved and celebrated blinking; then the window
    closed: status 0, the record as saved."""
    play = play_directory("record", LOW_RECORD)
    window = start(play)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    window.keys("n")
    # The first game's 0 beats the record of -5: the ready screen saves it
    # and celebrates; the new record's field blinks, 16 frames of 70 Hz
    # shown and 16 hidden.
    window.wait_for("CONGRATULATIONS!", row=25)
    phases = set()
    deadline = time.monotonic() + 5
    while len(phases) < 2 and time.monotonic() < deadline:
        seen = window.screen()
        field = seen.text(25, 58, 21)
        if field == "[ TOP SCORE:      0 ]":
            check(seen.foreground(25, 60) == YELLOW, "the record's field is not yellow")
            phases.add("shown")
        elif field.strip() == "":
            check(seen.background(25, 60) == "0", "the hidden field lost its black")
            phases.add("hidden")
        time.sleep(0.03)
    check(phases == {"shown", "hidden"}, f"the record's field was only ever {phases}")
    print("ok: the new record's field blinks in the window")

    window.wait_for("when ready", row=25)
    with open(os.path.join(play, "VORTEL.TOP"), "rb") as f:
        saved = f.read()
    check(re.fullmatch(rb"\d\d-\d\d-\d{4},\d\d:\d\d:\d\d, 0 \r\n", saved),
          f"VORTEL.TOP holds {saved!r}, not the new record 0")
    window.close()
    status = window.wait_exit()
    check(status == 0, f"closing the window ended with status {status}, not 0")
    with open(os.path.join(play, "VORTEL.TOP"), "rb") as f:
        check(f.read() == saved, "VORTEL.TOP changed when the window closed")
    leftovers = [n for n in os.listdir(play) if n.startswith(".VORTEL.TOP")]
    check(not leftovers, f"unfinished record files left: {leftovers}")
    check(window.stderr() == "", f"standard error: {window.stderr()!r}")
    print("ok: the close button on the ready screen ends with status 0, the record as saved")


def open_room(path):
    """The shipped data file with a maze that is one open room inside its
    outer walls: every heading has room to step."""
    lines = open(DATA, "rb").read().split(b"\r\n")
    room = [b"\xc9" + b"\xcd" * 78 + b"\xbb"] + [b"\xba" + b" " * 78 + b"\xba"] * 23 \
        + [b"\xc8" + b"\xcd" * 78 + b"\xbc"]
    with open(path, "wb") as f:
        f.write(b"\r\n".join(lines[:14] + room + lines[39:]))


def steering_run():
    """Every heading of the keypad, Num Lock off, and the cursor keys; then
    the window closed in the middle of the game: status 0, record as it was."""
    play = play_directory("steering", HIGH_RECORD)
    open_room(os.path.join(play, "VORTEL.DAT"))
    window = start(play)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    window.keys("n")
    window.wait_for("when ready", row=25)
    window.keys("Return")
    window.wait_for("[ POWER:", row=1)
    for key, dr, dc in (("KP_Right", 0, 1), ("KP_Left", 0, -1), ("KP_Up", -1, 0),
                        ("KP_Down", 1, 0), ("KP_Home", -1, -1), ("KP_Prior", -1, 1),
                        ("KP_End", 1, -1), ("KP_Next", 1, 1), ("Left", 0, -1), ("Up", -1, 0),
                        ("Next", 1, 1)):
        check_heading(window, key, dr, dc)
    check_stop(window)
    window.keys("KP_Right")
    window.close()
    status = window.wait_exit()
    check(status == 0, f"closing the window in play ended with status {status}, not 0")
    with open(os.path.join(play, "VORTEL.TOP"), "rb") as f:
        check(f.read() == HIGH_RECORD, "closing the window in play changed VORTEL.TOP")
    check(window.stderr() == "", f"standard error: {window.stderr()!r}")
    print("ok: the close button in play ends with status 0, the record untouched")


def signal_run():
    """An ending signal wakes the window's sleep at once and, the window
    gone, kills the game as it would any program."""
    play = play_directory("signal", HIGH_RECORD)
    window = start(play)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    window.keys("n")
    window.wait_for("when ready", row=25)
    # The ready screen sleeps between its looks at the keys.
    time.sleep(0.5)
    sent = time.monotonic()
    window.process.send_signal(signal.SIGTERM)
    status = window.wait_exit()
    took = time.monotonic() - sent
    check(status == -signal.SIGTERM, f"SIGTERM ended it with status {status}, not by SIGTERM")
    check(took < 0.5, f"SIGTERM took {took:.2f} s to end it")
    with open(os.path.join(play, "VORTEL.TOP"), "rb") as f:
        check(f.read() == HIGH_RECORD, "SIGTERM changed VORTEL.TOP")
    print(f"ok: SIGTERM ends it in {took * 1000:.0f} ms, killed by the signal")


def geometry(window_id):
    """The window's place and size on the screen: (x, y, width, height)."""
    shell = dict(line.split("=", 1) for line in
                 xdotool("getwindowgeometry", "--shell", window_id).split())
    return tuple(int(shell[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def wait_geometry(window_id, wanted, what):
    deadline = time.monotonic() + 60
    seen = None
    while time.monotonic() < deadline:
        seen = geometry(window_id)
        if seen == wanted:
            return
        time.sleep(0.05)
    raise Failure(f"{what}: the window is at {seen}, not {wanted}")


def full_screen_run():
    """F11 on a display without a window manager (Xvfb runs none): the
    window itself covers the screen and shows the picture whole, scaled and
    centred; F11 again puts it back where it was."""
    play = play_directory("fullscreen", HIGH_RECORD)
    window = start(play)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    before = geometry(window.id)
    window.keys("F11")
    wait_geometry(window.id, (0, 0, 1920, 1080), "full screen")
    time.sleep(0.3)
    seen = window.screen()  # fails unless the picture is whole, scaled and on black
    check((seen.width, seen.height) == (1920, 1080),
          f"the full screen shot is {seen.width}x{seen.height}")
    check(seen.holds("Do you want the sound on(Y/n)?"), "the full screen lost the title")
    window.keys("F11")
    wait_geometry(window.id, before, "back from full screen")
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    window.keys("Escape")
    status = window.wait_exit()
    check(status == 0, f"Esc after full screen ended with status {status}, not 0")
    print(f"ok: F11 without a window manager covers the screen with the picture whole, "
          f"and gives back {before}")


def destroyed_run():
    """The window destroyed from outside, as xdotool windowclose does it: the
    window closed, status 0, nothing on standard error, the record as it was."""
    play = play_directory("destroyed", HIGH_RECORD)
    window = start(play)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    xdotool("windowclose", window.id)
    status = window.wait_exit()
    check(status == 0, f"the window destroyed ended with status {status}, not 0: "
          f"{window.stderr()!r}")
    check(window.stderr() == "", f"standard error: {window.stderr()!r}")
    with open(os.path.join(play, "VORTEL.TOP"), "rb") as f:
        check(f.read() == HIGH_RECORD, "destroying the window changed VORTEL.TOP")
    print("ok: the window destroyed from outside ends with status 0 and says nothing")


def small_screen_run():
    """On a screen smaller than 720x400 the window opens inside it, the
    picture shrunk to fit with its proportions."""
    server, display = start_xvfb(640, 480)
    before = os.environ["DISPLAY"]
    os.environ["DISPLAY"] = display
    try:
        window = start(play_directory("small"))
        x, y, width, height = geometry(window.id)
        check(x >= 0 and y >= 0 and x + width <= 640 and y + height <= 480,
              f"the window at {x},{y} {width}x{height} is not inside the 640x480 screen")
        check((width, height) == (624, 346), f"the window is {width}x{height}, not 624x346")
        time.sleep(0.5)
        xdotool("windowfocus", "--sync", window.id)
        xdotool("key", "Escape")
        status = window.wait_exit()
        check(status == 0, f"Esc on the small screen ended with status {status}, not 0")
    finally:
        os.environ["DISPLAY"] = before
        server.kill()
        server.wait()
    print(f"ok: on a 640x480 screen the window opens inside it at {x},{y}, {width}x{height}")


def without_display():
    """No display, or one that cannot be reached: the cause on standard
    error, status 1."""
    play = play_directory("nodisplay")
    bare = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for name, env, cause in (("no display", bare, "DISPLAY"),
                             ("a display that is not there", dict(bare, DISPLAY=":987"),
                              ":987 (SDL: x11 not available)")):
        run = subprocess.run([PROGRAM], cwd=play, env=env, capture_output=True, text=True,
                             timeout=20)
        check(run.returncode == 1, f"with {name} the status is {run.returncode}, not 1")
        check(cause in run.stderr and "vortel plays the game in a terminal" in run.stderr,
              f"with {name} it says {run.stderr!r}")
        check(run.stderr.startswith("vortel-window: no window can be opened"),
              f"with {name} it speaks as another program: {run.stderr!r}")
        print(f"ok: with {name}, status 1 and: {run.stderr.strip()}")


def main():
    try:
        without_display()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    # A screen on which the window opens at scale 2.
    return run_on_xvfb([first_run, steering_run, record_run, signal_run, full_screen_run,
                        destroyed_run, small_screen_run], STARTED)


if __name__ == "__main__":
    sys.exit(main())
