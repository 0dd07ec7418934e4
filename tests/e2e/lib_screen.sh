# Reading what the window shows, for the end-to-end checks, on top of lib.sh
# (source it first); and checks run side by side, each in a window of its own.
#
#   e2e_text_at ROW COLUMN LENGTH     # the characters the window shows there
#   e2e_expect_at ROW COLUMN "text"   # fail unless the window shows the text there
#   e2e_expect_style ROW COLUMN STYLE # fail unless e2e_style_at says STYLE
#   e2e_wait_gone "text" [secs]       # until the window no longer shows the text
#   e2e_find_glyph "glyph"            # "ROW COLUMN" of its first cell, or nothing
#   e2e_check_walls [utf8|ascii]      # the maze's walls where the data file has them
#   e2e_freeze / e2e_thaw             # read one capture of the window until thawed
#   e2e_start_logged [ENV=VALUE ...]  # e2e_start, the terminal's output kept raw
#   e2e_output                        # the path of that raw output
#   e2e_case NAME COMMAND [ARG ...]   # runs the command in the background with a
#                                     # tmux server and play directory of its own
#   e2e_wait_cases                    # waits for them all; shows their output;
#                                     # fails when one failed

# Rows and columns from 1, counted in characters (the glyphs are UTF-8).
e2e_text_at() {
    e2e_screen | python3 -c '
import sys
row, column, length = (int(a) for a in sys.argv[1:4])
lines = sys.stdin.buffer.read().decode("utf-8", "replace").split("\n")
line = lines[row - 1] if row <= len(lines) else ""
print(line.ljust(column - 1 + length)[column - 1:column - 1 + length])
' "$1" "$2" "$3"
}

e2e_expect_at() {
    local row=$1 column=$2 text=$3 shown
    shown=$(e2e_text_at "$row" "$column" "${#text}")
    [ "$shown" = "$text" ] ||
        fail "row $row, column $column shows '$shown', not '$text'"
}

e2e_expect_style() {
    local row=$1 column=$2 want=$3 style
    style=$(e2e_style_at "$row" "$column")
    [ "$style" = "$want" ] || fail "row $row, column $column is drawn '$style', not '$want'"
}

e2e_wait_gone() {
    local text=$1 seconds=${2:-60}
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -le $deadline ]; do
        if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "the window still showed '$text' after ${seconds}s"
}

e2e_find_glyph() {
    e2e_screen | python3 -c '
import sys
glyph = sys.argv[1]
for number, line in enumerate(sys.stdin.buffer.read().decode("utf-8", "replace").split("\n"), 1):
    if glyph in line:
        print(number, line.index(glyph) + 1)
        break
' "$1"
}

# The maze's walls on the window as the play directory's data file has
# them, the status fields and the readout left out; "ascii" for the ASCII
# stand-ins.
e2e_check_walls() {
    e2e_screen | python3 -c '
import sys
data, form = sys.argv[1], sys.argv[2]
maze = open(data, "rb").read().split(b"\r\n")[14:39]
screen = sys.stdin.buffer.read().decode("utf-8", "replace").split("\n")
covered = {1: set(range(10, 27)) | set(range(55, 72)), 25: set(range(70, 78))}
HORIZONTAL, VERTICAL = {196, 205}, {179, 186}
walls = 0
for row, cells in enumerate(maze, 1):
    shown = screen[row - 1].ljust(80)
    for column, byte in enumerate(cells[:80], 1):
        if not 179 <= byte <= 218 or column in covered.get(row, ()):
            continue
        if form == "utf8":
            want = bytes([byte]).decode("cp437")
        else:
            want = "-" if byte in HORIZONTAL else "|" if byte in VERTICAL else "+"
        if shown[column - 1] != want:
            sys.exit(f"row {row}, column {column} shows {shown[column - 1]!r}, not {want!r}")
        walls += 1
if walls < 500:
    sys.exit(f"only {walls} wall cells in the maze")
if form == "ascii" and any(ord(c) > 126 for line in screen for c in line):
    sys.exit("a character beyond ASCII on the screen without a UTF-8 locale")
' "$PLAY/VORTEL.DAT" "${1:-utf8}"
}

# While frozen, e2e_screen, e2e_screen_colours and all that read them see one
# and the same capture, so that a glyph found and its colours belong to the
# same frame.
E2E_THAWED=
e2e_freeze() {
    [ -n "$E2E_THAWED" ] || E2E_THAWED=$(declare -f e2e_screen e2e_screen_colours)
    e2e_tmux capture-pane -p -e -t game > "$E2E_DIR/frozen"
    e2e_screen_colours() { cat "$E2E_DIR/frozen"; }
    e2e_screen() { sed 's/\x1b\[[0-9;]*m//g' "$E2E_DIR/frozen"; }
}
e2e_thaw() {
    [ -z "$E2E_THAWED" ] || eval "$E2E_THAWED"
    E2E_THAWED=
}

# The game as e2e_start runs it, but under script(1), which keeps every byte
# the game writes to its terminal in $E2E_DIR/output, each write as it comes.
e2e_start_logged() {
    local real=$VORTEL
    cat > "$E2E_DIR/logged.sh" <<SCRIPT
#!/bin/sh
exec script -q -f -e -O $(printf '%q' "$E2E_DIR/output") -c $(printf '%q' "exec $(printf '%q' "$real")")
SCRIPT
    chmod +x "$E2E_DIR/logged.sh"
    VORTEL=$E2E_DIR/logged.sh
    e2e_start "$@"
    VORTEL=$real
}

e2e_output() { echo "$E2E_DIR/output"; }

# Cases that each run a game of their own, side by side.
E2E_CASES=()
E2E_CASE_PIDS=()
e2e_case() {
    local name=$1
    shift
    if [ ${#E2E_CASES[@]} = 0 ]; then trap e2e_stop_cases EXIT; fi
    E2E_CASES+=("$name")
    (
        E2E_SOCKET=$E2E_SOCKET-$name
        E2E_DIR=$E2E_DIR/$name
        PLAY=$E2E_DIR/play
        mkdir -p "$PLAY"
        trap 'e2e_tmux kill-server 2>/dev/null || true' EXIT
        "$@"
    ) > "$E2E_DIR/$name.log" 2>&1 &
    E2E_CASE_PIDS+=($!)
}

e2e_stop_cases() {
    local pid name
    for pid in "${E2E_CASE_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for name in "${E2E_CASES[@]}"; do
        tmux -L "$E2E_SOCKET-$name" kill-server 2>/dev/null || true
    done
    e2e_cleanup
}

e2e_wait_cases() {
    local i failed=0
    for i in "${!E2E_CASE_PIDS[@]}"; do
        if ! wait "${E2E_CASE_PIDS[$i]}"; then
            failed=$((failed + 1))
            echo "---- ${E2E_CASES[$i]} failed:"
        fi
        cat "$E2E_DIR/${E2E_CASES[$i]}.log"
    done
    E2E_CASES=()
    E2E_CASE_PIDS=()
    [ $failed = 0 ] || fail "$failed of the cases failed"
}
