#!/usr/bin/env bash
# The real program under the common terminal types and without a UTF-8
# locale: through the title, the ready screen and a few frames of play, the
# cells land where the board puts them, in the right colours (the bright
# half as bold where the entry has 8 colours, ASCII stand-ins without
# UTF-8). Then, with TERM=xterm-256color inside tmux (an entry that does not
# match the terminal), the keys sent as the other common sequences still
# steer the player, stop it and change the speed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_screen.sh"
e2e_init "$@"

# "ROW COLUMN" of the first of the glyphs on rows 2 to 24 (the playfield
# below the status line), or nothing.
find_on_board() {
    e2e_screen | python3 -c '
import sys
glyphs = sys.argv[1]
lines = sys.stdin.buffer.read().decode("utf-8", "replace").split("\n")
for row in range(2, 25):
    line = lines[row - 1] if row <= len(lines) else ""
    for column, c in enumerate(line, 1):
        if c in glyphs:
            print(row, column)
            sys.exit()
' "$1"
}

# One run: title, ready screen, a few frames, Esc, N.
# Arguments: a label, the colour depth the entry gives (16 or 8), the glyph
# form (utf8 or ascii), then the environment settings.
check_terminal() {
    local label=$1 depth=$2 form=$3
    shift 3
    local yellow white green grey end
    if [ "$depth" = 16 ]; then
        yellow="fg=11 bg=0" white="fg=15 bg=0" green="fg=10 bg=0" end="fg=11 bg=4"
    else
        yellow="fg=3 bg=0 bold" white="fg=7 bg=0 bold" green="fg=2 bg=0 bold" end="fg=3 bg=4 bold"
    fi
    grey="fg=7 bg=0"
    rm -f "$E2E_DIR/pid" "$E2E_DIR/status"
    e2e_copy_data
    e2e_start "$@"

    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_expect_at 20 24 "Do you want the sound on(Y/n)? _"
    e2e_expect_style 20 24 "$yellow"
    local block="█" gremlin="☼" players="Ω☺☻" top="╔" bottom="╚"
    if [ "$form" = ascii ]; then block="#" gremlin="&" players="WoO" top="+" bottom="+"; fi
    e2e_expect_at 5 19 "$block$block"
    e2e_expect_style 5 19 "$white"
    local strip
    e2e_freeze
    strip=$(e2e_find_glyph "$gremlin")
    [ "${strip%% *}" = 3 ] || fail "$label: the upper strip of gremlins is not on row 3"
    # shellcheck disable=SC2086
    e2e_expect_style $strip "$green"
    e2e_thaw
    e2e_keys n

    e2e_wait_for "<< Press <ENTER> when ready >>"
    e2e_expect_at 25 1 "$bottom[ BEST SCORE:      0 ]"
    e2e_expect_at 25 26 "<< Press <ENTER> when ready >>"
    e2e_expect_at 25 58 "[ TOP SCORE:      0 ]"
    e2e_expect_style 25 3 "$yellow"
    e2e_expect_style 25 27 "$white"
    # The player and the gremlins as the set-up placed them (in play an
    # eating or a catch shows in other colours for a while).
    local player seen
    player=$(find_on_board "$players")
    [ -n "$player" ] || fail "$label: no player on the board"
    # shellcheck disable=SC2086
    e2e_expect_style $player "$white"
    seen=$(find_on_board "$gremlin")
    [ -n "$seen" ] || fail "$label: no gremlin on the board"
    # shellcheck disable=SC2086
    e2e_expect_style $seen "$green"
    e2e_keys Enter
    e2e_wait_gone "when ready"
    e2e_wait_for "[ POWER:"
    sleep 0.8
    e2e_freeze
    e2e_expect_at 1 1 "$top"
    e2e_expect_at 1 10 "[ SCORE:"
    e2e_expect_at 1 55 "[ POWER:"
    e2e_expect_at 25 70 "[ 0.250]"
    e2e_expect_style 1 12 "$yellow"
    e2e_expect_style 1 57 "$yellow"
    e2e_expect_style 1 2 "$grey"
    e2e_expect_style 25 71 "$grey"
    e2e_check_walls "$form" || fail "$label: the maze is not where it belongs"
    e2e_thaw

    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?"
    e2e_expect_style 25 12 "$end"
    e2e_keys n
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || fail "$label: exit status $E2E_STATUS, not 0"
    e2e_check_terminal_restored
    [ ! -s "$E2E_DIR/stderr" ] || fail "$label: standard error: $(e2e_stderr)"
    e2e_tmux kill-server
    echo "ok: $label"
}

# A maze that is one open room inside its outer walls, the rest of the file
# as shipped: every heading has room to step.
open_room() {
    python3 - "$SOURCE_DIR/data/VORTEL.DAT" "$1" <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
room = [b"\xc9" + b"\xcd" * 78 + b"\xbb"] + [b"\xba" + b" " * 78 + b"\xba"] * 23 \
    + [b"\xc8" + b"\xcd" * 78 + b"\xbc"]
open(sys.argv[2], "wb").write(b"\r\n".join(lines[:14] + room + lines[39:]))
PY
}

# Each key sent as raw bytes: the player steps the key's way (or stops, or
# the frame delay changes), however the terminal's entry spells the key.
check_key_sequences() {
    rm -f "$E2E_DIR/pid" "$E2E_DIR/status"
    open_room "$PLAY/VORTEL.DAT"
    e2e_start TERM=xterm-256color
    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_keys n
    e2e_wait_for "<< Press <ENTER> when ready >>"
    e2e_keys Enter
    e2e_wait_gone "when ready"
    E2E_SOCKET=$E2E_SOCKET python3 - <<'PY' || fail "a key sequence was not taken as its key"
import os, re, subprocess, sys, time

TMUX = ["tmux", "-L", os.environ["E2E_SOCKET"], "-f", "/dev/null"]
PLAYERS = "Ω☺☻"
# Cells a step can enter: floor, dots, prizes, gremlins, the star box that
# is drawn over floor.
OPEN = " ∙@☼(*)"

CAUGHT_BACKGROUND = 1  # red: where a caught player stood, until drawn over

def capture():
    """The window's rows, and the background of every cell."""
    out = subprocess.run(TMUX + ["capture-pane", "-p", "-e", "-t", "game"], capture_output=True,
                         check=True).stdout.decode("utf-8", "replace")
    rows, backgrounds, background = [], [], -1
    for line in (out.split("\n") + [""] * 25)[:25]:
        text, shades = "", []
        for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", line):
            if m.group(2) is not None:
                text += m.group(2)
                shades.append(background)
                continue
            for code in (int(c) if c else 0 for c in m.group(1).split(";")):
                if code in (0, 49):
                    background = -1
                elif 40 <= code <= 47:
                    background = code - 40
        rows.append(text.ljust(80))
        backgrounds.append(shades + [-1] * (80 - len(shades)))
    return rows, backgrounds

def screen():
    return capture()[0]

def player(seen=None):
    """The player's cell in a capture (a fresh one when none is given)."""
    rows, backgrounds = seen or capture()
    for row in range(2, 25):
        for column, c in enumerate(rows[row - 1], 1):
            if c in PLAYERS and backgrounds[row - 1][column - 1] != CAUGHT_BACKGROUND:
                return row, column
    return None

def send(hex_bytes):
    subprocess.run(TMUX + ["send-keys", "-t", "game", "-H"] + hex_bytes.split(), check=True)

def named(key):
    subprocess.run(TMUX + ["send-keys", "-t", "game", key], check=True)

STOP = "1b 5b 33 7e"  # Del as ESC [ 3 ~

def in_play():
    """Brings a game into play again when the last one has ended."""
    for _ in range(100):
        seen = capture()
        text = "\n".join(seen[0])
        if "Play again(Y/N)?" in text:
            named("y")
        elif "when ready" in text:
            named("Enter")
        elif player(seen):
            return seen
        time.sleep(0.1)
    sys.exit("the game did not come back into play")

def moved(start, dr, dc, seconds=2.0):
    """The player's cell once it has left start, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        here = player()
        if here and here != start:
            return here
        time.sleep(0.04)
    return None

def towards_middle(where):
    # One key a frame: only the last key typed in a frame counts.
    row, column = where
    for key in ("Down" if row < 13 else "Up", "Right" if column < 40 else "Left"):
        named(key)
        moved(where, 0, 0, 1.0)
        time.sleep(0.3)
        send(STOP)
        time.sleep(0.3)
        where = player() or where

def check_heading(name, hex_bytes, dr, dc):
    for attempt in range(6):
        seen = in_play()
        lines = seen[0]
        start = player(seen)
        row, column = start[0] + dr, start[1] + dc
        if not (2 <= row <= 24 and 2 <= column <= 79) or lines[row - 1][column - 1] not in OPEN:
            # Against the wall or a ghost: two steps towards the middle first.
            towards_middle(start)
            continue
        send(hex_bytes)
        end = moved(start, dr, dc)
        send(STOP)
        time.sleep(0.3)
        if end is None:
            continue
        steps = [(end[0] - start[0]) // dr if dr else 0, (end[1] - start[1]) // dc if dc else 0]
        k = max(steps)
        if k >= 1 and (start[0] + k * dr, start[1] + k * dc) == end:
            print(f"ok: {name} moved the player {k} step(s) from {start} to {end}")
            return
        # A gremlin caught the player and moved it elsewhere: try again.
    sys.exit(f"{name} never moved the player ({dr:+d}, {dc:+d})")

def check_stop():
    for attempt in range(6):
        start = player(in_play())
        # Towards the side with more room, so that a wall cannot stop it.
        right = start[1] < 40
        send("1b 5b 43" if right else "1b 5b 44")
        if moved(start, 0, 1 if right else -1) is None:
            continue
        send(STOP)
        time.sleep(0.4)
        held = player()
        time.sleep(0.8)
        if held and player() == held:
            print(f"ok: Del (ESC [ 3 ~) stopped the player at {held}")
            return
    sys.exit("Del (ESC [ 3 ~) never stopped the player")

def readout():
    return screen()[24][69:77]

def check_speed(name, hex_bytes, want):
    send(hex_bytes)
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline:
        if readout() == want:
            print(f"ok: {name} set the frame delay to {want}")
            return
        time.sleep(0.05)
    sys.exit(f"{name} left the readout at {readout()}, not {want}")

in_play()
check_heading("Home (ESC [ 1 ~)", "1b 5b 31 7e", -1, -1)
check_heading("End (ESC [ 4 ~)", "1b 5b 34 7e", 1, -1)
check_heading("PgUp (ESC [ 5 ~)", "1b 5b 35 7e", -1, 1)
check_heading("PgDn (ESC [ 6 ~)", "1b 5b 36 7e", 1, 1)
check_heading("Home (ESC O H)", "1b 4f 48", -1, -1)
check_heading("Home (ESC [ H)", "1b 5b 48", -1, -1)
check_heading("End (ESC O F)", "1b 4f 46", 1, -1)
check_heading("End (ESC [ F)", "1b 5b 46", 1, -1)
check_heading("Up (ESC O A)", "1b 4f 41", -1, 0)
check_heading("Down (ESC [ B)", "1b 5b 42", 1, 0)
check_heading("Left (ESC [ D)", "1b 5b 44", 0, -1)
check_heading("Right (ESC O C)", "1b 4f 43", 0, 1)
check_stop()
check_speed("Shift+Tab (ESC [ Z)", "1b 5b 5a", "[ 0.260]")
check_speed("Tab", "09", "[ 0.250]")
PY
    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?"
    e2e_keys n
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || fail "keys: exit status $E2E_STATUS, not 0"
    e2e_check_terminal_restored
    e2e_tmux kill-server
}

# Every case at once, each in a tmux server and play directory of its own.
for term in xterm-256color tmux-256color; do
    e2e_case "$term" check_terminal "TERM=$term" 16 utf8 "TERM=$term"
done
for term in xterm screen linux; do
    e2e_case "$term" check_terminal "TERM=$term" 8 utf8 "TERM=$term"
done
e2e_case ascii check_terminal "LANG=C" 16 ascii LANG=C LC_ALL=C TERM=xterm-256color
e2e_case keys check_key_sequences

e2e_wait_cases
echo "PASS"
