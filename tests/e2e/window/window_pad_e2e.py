"""The game in its window played from game controllers (see window_e2e.sh,
run with window_pad, whose controllers are SDL's virtual joysticks): the
sound question, the ready screen, steering with the d-pad and the stick,
standing still, a second controller plugged in during play and both
steering, unplugging, Select giving up the game and B ending the program;
a plain joystick made a controller by SDL_GAMECONTROLLERCONFIG; and the
window's figures in play with and without a controller plugged in."""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_e2e as checks  # noqa: E402  (the same arguments)
from window_driver import Window, run_on_xvfb  # noqa: E402

check = checks.check
# The d-pad's buttons, or a stick push, for each keypad key the checks steer
# with; "x" (the west button) stands still.
PAD_OF_KEY = {
    "KP_Up": ["dpup"], "KP_Down": ["dpdown"], "KP_Left": ["dpleft"], "KP_Right": ["dpright"],
    "KP_Home": ["dpup", "dpleft"], "KP_Prior": ["dpup", "dpright"],
    "KP_End": ["dpdown", "dpleft"], "KP_Next": ["dpdown", "dpright"],
    "KP_Delete": ["x"],
}
STICK_OF_KEY = {
    "KP_Up": (0, -32768), "KP_Down": (0, 32767), "KP_Left": (-32768, 0), "KP_Right": (32767, 0),
    "KP_Prior": (24000, -24000), "KP_End": (-24000, 24000),
}
# Held this long: SDL reads a virtual controller's state when the window
# looks (sixty times a second), so a shorter press could fall between looks.
HOLD_SECONDS = 0.1


class Pad:
    """One controller of a window_pad run, standing in for the keyboard in
    the steering checks: keys(...) presses the d-pad (or pushes the stick)
    for each keypad key."""

    def __init__(self, window, number, stick=False):
        self.window = window
        self.number = number
        self.stick = stick

    def __getattr__(self, name):
        return getattr(self.window, name)

    def send(self, line):
        try:
            self.window.process.stdin.write((line + "\n").encode())
            self.window.process.stdin.flush()
        except BrokenPipeError:
            pass  # the program has ended (B at the play-again question)

    def press(self, *buttons):
        for button in buttons:
            self.send(f"press {self.number} {button}")
        time.sleep(HOLD_SECONDS)
        for button in buttons:
            self.send(f"release {self.number} {button}")
        time.sleep(0.05)

    def keys(self, *names):
        for name in names:
            if self.stick and name in STICK_OF_KEY:
                x, y = STICK_OF_KEY[name]
                self.send(f"axis {self.number} leftx {x}")
                self.send(f"axis {self.number} lefty {y}")
                time.sleep(HOLD_SECONDS)
                self.send(f"axis {self.number} leftx 0")
                self.send(f"axis {self.number} lefty 0")
                time.sleep(0.05)
            else:
                self.press(*PAD_OF_KEY[name])


def ended_well(window, what):
    status = window.wait_exit()
    check(status == 0, f"{what} ended with {status}, not 0")
    check(window.stderr() == "", f"standard error: {window.stderr()!r}")


def start(play, pads, env=None, devices=False):
    args = (["--devices"] if devices else []) + [str(pads)]
    window = Window(checks.PROGRAM, checks.SCREEN_TOOL, play, env=env, args=args,
                    stdin=subprocess.PIPE)
    checks.STARTED.append(window)
    window.find()
    return window


def game_thread_wake_ups(pid):
    """Voluntary context switches of the game's own thread (window_pad's
    thread that reads the commands wakes for each line)."""
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        return int(re.search(r"voluntary_ctxt_switches:\s+(\d+)", f.read()).group(1))


def figures(window, what, seconds=10, during=None, game_thread=False):
    """CPU percent and wake-ups a second of a stretch: of the whole program,
    or with `game_thread` of the game's thread alone."""
    pid = window.process.pid
    count = game_thread_wake_ups if game_thread else checks.wake_ups
    ticks, wakes, began = checks.cpu_ticks(pid), count(pid), time.monotonic()
    if during is not None:
        during()
    time.sleep(max(0.0, seconds - (time.monotonic() - began)))
    seconds = time.monotonic() - began
    cpu = (checks.cpu_ticks(pid) - ticks) / checks.CLOCK_TICKS / seconds * 100
    per_second = (count(pid) - wakes) / seconds
    whose = "the game's thread" if game_thread else "the program"
    print(f"figure: {what}: {cpu:.2f}% of a processor, {per_second:.0f} wake-ups a second "
          f"of {whose}")
    return cpu, per_second


def pad_run():
    """A whole run from the controllers, one plugged in before the window
    opens and one during play."""
    play = checks.play_directory("pad", checks.HIGH_RECORD)
    checks.open_room(os.path.join(play, "VORTEL.DAT"))
    window = start(play, 1)
    first = Pad(window, 1)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    first.press("a")
    window.wait_for("<< Press <ENTER> when ready >>", row=25)
    print("ok: A answers the sound question")
    first.press("start")
    window.wait_for("[ POWER:", row=1)
    print("ok: Start starts the game")
    for key, dr, dc in (("KP_Right", 0, 1), ("KP_Up", -1, 0), ("KP_Home", -1, -1),
                        ("KP_Next", 1, 1)):
        checks.check_heading(first, key, dr, dc)
    checks.check_stop(first)
    checks.check_heading(Pad(window, 1, stick=True), "KP_Left", 0, -1)
    checks.check_heading(Pad(window, 1, stick=True), "KP_End", 1, -1)

    cpu, wakes = figures(window, "in play at the default delay, one controller plugged in and idle")
    check(cpu <= 1, f"a game in play with a controller used {cpu:.2f}% of a processor")
    check(wakes <= 120, f"a game in play with a controller woke {wakes:.0f} times a second")

    # A second controller plugged in during play steers too, as the first
    # still does; then the first is unplugged and the second goes on.
    first.send("plug")
    second = Pad(window, 2)
    checks.check_heading(second, "KP_Down", 1, 0)
    checks.check_heading(first, "KP_Up", -1, 0)
    print("ok: a controller plugged in during play steers, beside the first")
    first.send("unplug 1")
    checks.check_heading(second, "KP_Left", 0, -1)
    print("ok: the first unplugged, the second steers on")
    second.send("unplug 2")
    time.sleep(0.5)
    _, wakes = figures(window, "in play at the default delay, the controllers unplugged")
    check(wakes <= 30, f"with the controllers unplugged the window woke {wakes:.0f} times a second")

    second.send("plug")
    third = Pad(window, 3)
    time.sleep(0.5)
    third.press("back")
    window.wait_for("Play again(Y/N)?")
    print("ok: Select (Back) on a controller plugged in again gives up the game")
    third.press("b")
    ended_well(window, "B at the play-again question")
    print("ok: B at the play-again question ends the program with status 0")


def mapping_run():
    """A joystick SDL knows nothing of is no controller until
    SDL_GAMECONTROLLERCONFIG maps it: here its button 0, which a controller
    of SDL's making would have as A, is mapped as Back."""
    guid = subprocess.run([checks.PROGRAM, "--guid"], capture_output=True, text=True,
                          check=True).stdout.strip()
    check(len(guid) == 32, f"window_pad --guid said {guid!r}")
    play = checks.play_directory("mapping", checks.HIGH_RECORD)
    mapping = f"{guid},Plain Stick,a:b2,b:b3,back:b0,start:b1,"
    window = start(play, 0, env={"SDL_GAMECONTROLLERCONFIG": mapping})
    plain = Pad(window, 1)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    window.keys("n")
    window.wait_for("<< Press <ENTER> when ready >>", row=25)
    plain.send("plug-plain")
    time.sleep(1.5)  # seen at the next wake of the ready screen's wait
    # Its button 0 ("a" to window_pad) is Back as mapped: Esc ends the program.
    plain.press("a")
    ended_well(window, "Back on the ready screen")
    print("ok: SDL_GAMECONTROLLERCONFIG makes a controller of a joystick SDL does not know")


def devices_run():
    """A controller with a device file (window_pad's stand-in): the window
    sleeps on it instead of looking, each report from it wakes the window,
    a pad that reports all the time wakes it no more often than looking
    would, and its file's end (unplugged) is no endless wake."""
    play = checks.play_directory("devices", checks.HIGH_RECORD)
    window = start(play, 1, devices=True)
    pad = Pad(window, 1)
    window.wait_for("Do you want the sound on(Y/n)? _", row=20)
    pad.press("b")
    window.wait_for("<< Press <ENTER> when ready >>", row=25)
    time.sleep(0.5)
    _, idle = figures(window, "the ready screen, a controller with a device file idle", 3,
                      game_thread=True)

    def reporting(count, pause):
        def send():
            for _ in range(count):
                pad.send("report 1")
                time.sleep(pause)
        return send

    _, reported = figures(window, "the ready screen, ten reports a second", 3,
                          reporting(20, 0.1), game_thread=True)
    check(reported >= idle + 4, f"twenty reports in 3 s woke the window {reported:.1f} times a "
                                f"second, against {idle:.1f} without")
    print("ok: a controller's report wakes the window's wait")
    pad.press("start")
    window.wait_for("[ POWER:", row=1)
    cpu, wakes = figures(window, "in play at the default delay, a controller with a device "
                                 "file plugged in and idle")
    check(wakes <= 30, f"an idle controller with a device file woke the window {wakes:.0f} "
                       f"times a second")

    cpu, wakes = figures(window, "in play, a controller reporting 500 times a second", 3,
                         reporting(1000, 0.002), game_thread=True)
    check(wakes <= 150, f"a controller reporting all the time woke the window {wakes:.0f} "
                        f"times a second")
    check(cpu <= 5, f"a controller reporting all the time took {cpu:.2f}% of a processor")
    pad.send("unplug 1")
    time.sleep(0.5)
    cpu, wakes = figures(window, "in play, the controller with a device file unplugged", 3)
    check(cpu <= 1 and wakes <= 30, f"after the unplugging: {cpu:.2f}% of a processor, "
                                    f"{wakes:.0f} wake-ups a second")
    window.keys("Escape")
    window.wait_for("Play again(Y/N)?")
    window.keys("n")
    ended_well(window, "N at the play-again question")
    print("ok: a controller's device file: slept on, woken by, capped, let go")


def main():
    return run_on_xvfb([pad_run, devices_run, mapping_run], checks.STARTED)


if __name__ == "__main__":
    sys.exit(main())
