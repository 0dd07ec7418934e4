#!/usr/bin/env python3
"""Frame timing of the real program in a terminal, seen from outside.

Runs the game in a private tmux server on an 80x25 window, under `script`,
whose timing log stamps every chunk the program writes to its terminal.
Answers the sound question with N, starts a game, plays for a while at the
default delay with a heading key now and then, cancels with Esc and quits.

Every frame sends what changed on the board in one update, so the output of
steady play is one burst per frame: the gaps between bursts are the frame
periods and the burst sizes the bytes per frame. The CPU time comes from
/proc/<pid>/stat at the start and the end of play.

Usage: bench/frame_timing.py [VORTEL_BINARY] [--seconds N]
Needs python3, tmux and script (util-linux) only.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Chunks closer than this belong to one frame's update (a large update can
# reach the terminal in several reads).
BURST_GAP = 0.03
HEADINGS = ["Up", "Down", "Left", "Right", "Home", "End", "PPage", "NPage"]


class Tmux:
    def __init__(self, socket):
        self.socket = socket

    def run(self, *args, check=True):
        return subprocess.run(
            ["tmux", "-L", self.socket, *args],
            check=check,
            capture_output=True,
            text=True,
        ).stdout

    def screen(self):
        return self.run("capture-pane", "-p", "-t", "bench", check=False)

    def wait_for(self, text, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.screen():
                return
            time.sleep(0.05)
        raise SystemExit(f"frame_timing: no '{text}' on the screen after {timeout} s:\n"
                         + self.screen())

    def keys(self, *keys):
        self.run("send-keys", "-t", "bench", *keys)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        # The command name may hold blanks; the fields after it are fixed.
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def game_pid(script_pid, timeout=5):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{script_pid}/task/{script_pid}/children") as children:
                pids = children.read().split()
            if pids:
                return int(pids[0])
        except FileNotFoundError:
            pass
        time.sleep(0.05)
    raise SystemExit("frame_timing: the game's process did not start")


def read_chunks(timing_path, output_path):
    """The (seconds since start, bytes) of every chunk written."""
    with open(output_path, "rb") as out:
        data = out.read()
    # script puts a header line in front of the output and a footer after.
    start = data.index(b"\n") + 1
    chunks = []
    now = 0.0
    offset = start
    with open(timing_path) as timing:
        for line in timing:
            parts = line.split()
            if len(parts) != 2:
                continue
            now += float(parts[0])
            size = int(parts[1])
            chunks.append((now, data[offset:offset + size]))
            offset += size
    return chunks


def bursts(chunks):
    grouped = []
    for stamp, data in chunks:
        if grouped and stamp - grouped[-1][2] < BURST_GAP:
            first, joined, _ = grouped[-1]
            grouped[-1] = (first, joined + data, stamp)
        else:
            grouped.append((stamp, data, stamp))
    return [(first, data) for first, data, _ in grouped]


def percentile(values, fraction):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, round(fraction * (len(ordered) - 1))))
    return ordered[index]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary", nargs="?", default=os.path.join(ROOT, "build", "vortel"))
    parser.add_argument("--seconds", type=float, default=32.0, help="seconds of play")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    for tool in ("tmux", "script"):
        if shutil.which(tool) is None:
            raise SystemExit(f"frame_timing: needs {tool}")

    work = tempfile.mkdtemp(prefix="vortel-bench-")
    tmux = Tmux(f"vortel-bench-{os.getpid()}")
    try:
        shutil.copy(os.path.join(ROOT, "data", "VORTEL.DAT"), work)
        timing = os.path.join(work, "timing")
        output = os.path.join(work, "output")
        command = (f"cd {work} && exec script -q -T {timing} -O {output} "
                   f"-c 'SDL_AUDIODRIVER=dummy exec {binary}'")
        tmux.run("-f", "/dev/null", "new-session", "-d", "-s", "bench", "-x", "80", "-y", "25",
                 command)
        script_pid = int(tmux.run("display-message", "-p", "-t", "bench", "#{pane_pid}"))
        pid = game_pid(script_pid)

        tmux.wait_for("Do you want the sound on", 30)
        tmux.keys("n")
        tmux.wait_for("Press <ENTER> when ready", 30)
        tmux.keys("Enter")
        play_started = time.monotonic()
        cpu_start = cpu_seconds(pid)
        rng = random.Random(1)
        while time.monotonic() - play_started < args.seconds:
            if "Play again" in tmux.screen():
                raise SystemExit("frame_timing: the game ended during the measurement; run again")
            tmux.keys(rng.choice(HEADINGS))
            time.sleep(rng.uniform(1.0, 3.0))
        cpu_used = cpu_seconds(pid) - cpu_start
        wall = time.monotonic() - play_started
        tmux.keys("Escape")
        tmux.wait_for("Play again", 10)
        tmux.keys("n")
        deadline = time.monotonic() + 10
        while os.path.exists(f"/proc/{pid}") and time.monotonic() < deadline:
            time.sleep(0.05)

        frames = bursts(read_chunks(timing, output))
        # Play runs from the burst after the ready prompt to the end screen.
        first = next(i for i, (_, data) in enumerate(frames) if b"when ready" in data) + 1
        last = next(i for i, (_, data) in enumerate(frames) if b"CANCELED" in data)
        play = frames[first:last]
        # The first frames after the ready screen draw more and do not wait.
        steady = play[3:]
        gaps = [b[0] - a[0] for a, b in zip(steady, steady[1:])]
        # A frame in which nothing on the board changed sends nothing, so
        # its gap spans several frames: count it as that many equal periods.
        median = statistics.median(gaps)
        periods = []
        quiet = 0
        for gap in gaps:
            spanned = max(1, round(gap / median))
            quiet += spanned - 1
            periods += [gap / spanned] * spanned
        median = statistics.median(periods)
        sizes = [len(data) for _, data in steady]
        print(f"frames of play:        {len(play) + quiet} in {wall:.1f} s "
              f"({quiet} sent nothing)")
        print(f"frame period median:   {median * 1000:.1f} ms")
        print(f"frame period p99:      {percentile(periods, 0.99) * 1000:.1f} ms "
              f"({(percentile(periods, 0.99) - median) * 1000:+.1f} ms from the median)")
        print(f"frame period min/max:  {min(periods) * 1000:.1f} / {max(periods) * 1000:.1f} ms")
        print(f"CPU used in play:      {100 * cpu_used / wall:.2f} % of one core "
              f"({cpu_used:.2f} s)")
        print(f"bytes per frame:       median {statistics.median(sizes):.0f}, "
              f"mean {statistics.mean(sizes):.0f}, max {max(sizes)} "
              f"(frames that sent something; {sum(sizes) / len(periods):.0f} over all)")
        return 0
    finally:
        tmux.run("kill-server", check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
