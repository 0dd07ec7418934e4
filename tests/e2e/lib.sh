# Shared helpers for the end-to-end checks: the real program in a private
# tmux server with an 80x25 window, in a fresh play directory.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$@"                 # VORTEL_BINARY SOURCE_DIR
#   e2e_start [ENV=VALUE ...]     # the game in the window, with a copy of the data file
#   e2e_wait_for "text" [secs]    # until the window shows the text
#   e2e_keys KEY ...              # tmux send-keys
#   e2e_wait_exit [secs]          # until the game has ended; sets E2E_STATUS
#
# The waits end the moment their event comes; the time they allow (60 s
# unless told) is only there so that a check that has gone wrong ends, and
# is long enough for a machine loaded with other builds.
#
# A check that needs a tool which is not installed is skipped with the tool
# named (status 77, which CTest counts as skipped); VORTEL_E2E_REQUIRE_TOOLS=1,
# as scripts/test sets it, makes that a failure instead. e2e_init needs tmux
# and python3 unless E2E_NEEDS names the tools before it is called; e2e_need asks for more.
#
# Built for another processor, the programs run through the emulator that
# CTest names in VORTEL_E2E_EMULATOR (see e2e_runnable); VORTEL is then a
# script of the same name that starts the game through it, in the same
# process, and E2E_BUILT the program that was built.
#
# E2E_COLUMNS and E2E_ROWS give the window another size than 80x25 at the start.
#
# E2E_WAIT_STATUS=1 runs the game under tests/e2e/wait_status.py, which
# notes the wait status in $E2E_DIR/wait_status; E2E_LIMITS holds shell
# commands (ulimit, say) run just before the game starts.
#
# The game runs as `sh -c 'echo $$ > pid; exec vortel'` inside a small
# script that notes `stty -g` before and after, the exit status and the
# standard error, then keeps the window open for inspection.

set -euo pipefail
E2E_LIB_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_LIMITS=${E2E_LIMITS:-}

E2E_STATUS=
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${E2E_SOCKET:-}" ] && e2e_tmux has-session 2>/dev/null; then
        echo "--- the window showed:" >&2
        e2e_tmux capture-pane -p -t game >&2 || true
    fi
    exit 1
}

E2E_SKIP_STATUS=77
e2e_need() {
    local tool missing=()
    for tool in "$@"; do
        command -v "$tool" > /dev/null || missing+=("$tool")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local why="needs ${missing[*]}, not installed here (scripts/install-deps installs it)"
    [ "${VORTEL_E2E_REQUIRE_TOOLS:-0}" = 1 ] && fail "$why"
    echo "SKIP: $why"
    exit $E2E_SKIP_STATUS
}

e2e_init() {
    VORTEL=${1:?usage: $0 VORTEL_BINARY SOURCE_DIR}
    SOURCE_DIR=${2:?usage: $0 VORTEL_BINARY SOURCE_DIR}
    # shellcheck disable=SC2086
    e2e_need ${E2E_NEEDS-tmux python3}
    [ -x "$VORTEL" ] || fail "no program at $VORTEL"
    # The game runs in the play directory: the paths must hold from there.
    VORTEL=$(cd "$(dirname "$VORTEL")" && pwd)/$(basename "$VORTEL")
    SOURCE_DIR=$(cd "$SOURCE_DIR" && pwd)
    E2E_SOCKET=vortel-$$
    E2E_DIR=$(mktemp -d)
    PLAY=$E2E_DIR/play
    mkdir "$PLAY"
    trap e2e_cleanup EXIT
    E2E_BUILT=$VORTEL
    VORTEL=$(e2e_runnable "$VORTEL" "$E2E_DIR/emulated")
}

# Under emulation: true, with what is left out and why printed.
e2e_emulated() {
    [ -n "${VORTEL_E2E_EMULATOR:-}" ] || return 1
    echo "under ${VORTEL_E2E_EMULATOR%% *}: $*"
}

# The path to run PROGRAM by on this machine: PROGRAM itself, or with an
# emulator a script of the same name in DIRECTORY that execs the emulator on
# it (one process, so its pid and its signals are the game's).
e2e_runnable() {
    local program=$1 directory=$2
    if [ -z "${VORTEL_E2E_EMULATOR:-}" ]; then
        echo "$program"
        return 0
    fi
    mkdir -p "$directory"
    e2e_emulator_script "$program" "$directory/$(basename "$program")"
    echo "$directory/$(basename "$program")"
}

# Puts an installed PROGRAM behind such a script in its place (the program
# itself moved into .emulated/ beside it), so that what starts it by its
# path, the installed command say, runs it through the emulator.
e2e_runnable_in_place() {
    [ -n "${VORTEL_E2E_EMULATOR:-}" ] || return 0
    local program=$1 hidden
    hidden=$(dirname "$program")/.emulated
    mkdir -p "$hidden"
    mv "$program" "$hidden/"
    e2e_emulator_script "$hidden/$(basename "$program")" "$program"
}

e2e_emulator_script() {
    printf '#!/bin/sh\nexec %s %q "$@"\n' "$VORTEL_E2E_EMULATOR" "$1" > "$2"
    chmod +x "$2"
}

e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_cleanup() {
    e2e_tmux kill-server 2>/dev/null || true
    e2e_remove_accounts
    # The hang-up ends a game still running; let it finish before clearing up.
    local i
    for i in $(seq 50); do
        rm -rf "$E2E_DIR" 2>/dev/null && return 0
        sleep 0.1
    done
    rm -rf "$E2E_DIR"
}

# A group of two new accounts for the check, removed again when it ends
# (this needs the superuser and useradd): the group's name in E2E_GROUP, the
# members' names in E2E_MEMBERS and their uids in E2E_MEMBER_UIDS, each
# account's own group being E2E_GROUP.
E2E_ACCOUNTS=()
e2e_group_of_two() {
    e2e_need useradd userdel groupadd groupdel
    E2E_GROUP=vtl$$g
    groupadd "$E2E_GROUP" || fail "cannot add the group $E2E_GROUP"
    E2E_ACCOUNTS+=("group:$E2E_GROUP")
    E2E_MEMBERS=() E2E_MEMBER_UIDS=()
    local n name
    for n in 1 2; do
        name=vtl$$u$n
        useradd -M -N -g "$E2E_GROUP" -d /nonexistent -s /usr/sbin/nologin "$name" ||
            fail "cannot add the account $name"
        E2E_ACCOUNTS=("user:$name" "${E2E_ACCOUNTS[@]}")
        E2E_MEMBERS+=("$name")
        E2E_MEMBER_UIDS+=("$(id -u "$name")")
    done
}
e2e_remove_accounts() {
    local account
    for account in ${E2E_ACCOUNTS[@]+"${E2E_ACCOUNTS[@]}"}; do
        case $account in
            user:*) userdel "${account#user:}" 2>/dev/null || true ;;
            group:*) groupdel "${account#group:}" 2>/dev/null || true ;;
        esac
    done
    E2E_ACCOUNTS=()
}

# Runs COMMAND ... with the sysctl NAME set to VALUE, put back as it was
# after, one such check at a time on this machine. Where the setting cannot
# be changed (a container without the right) the case is skipped, saying
# why, or fails under VORTEL_E2E_REQUIRE_TOOLS=1. Only inside an e2e_case.
e2e_with_sysctl() {
    local name=$1 value=$2 file
    shift 2
    file=/proc/sys/${name//.//}
    local before
    exec {E2E_SYSCTL_LOCK}> /tmp/vortel-e2e-sysctl.lock
    flock "$E2E_SYSCTL_LOCK"
    before=$(cat "$file" 2>/dev/null) || before=
    if [ -z "$before" ] || ! (echo "$value" > "$file") 2>/dev/null || [ "$(cat "$file")" != "$value" ]; then
        exec {E2E_SYSCTL_LOCK}>&-
        local why="cannot set $name=$value here (needs a writable /proc/sys)"
        [ "${VORTEL_E2E_REQUIRE_TOOLS:-0}" = 1 ] && fail "$why"
        echo "SKIP: $why"
        return 0
    fi
    # Put back however the command ends (a case's own tmux server as well).
    trap 'echo "$before" > "$file"; e2e_tmux kill-server 2>/dev/null || true' EXIT
    "$@"
    echo "$before" > "$file"
    trap 'e2e_tmux kill-server 2>/dev/null || true' EXIT
    exec {E2E_SYSCTL_LOCK}>&-
}

# The play directory gets the shipped data file unless told otherwise.
e2e_copy_data() { cp "$SOURCE_DIR/data/VORTEL.DAT" "$PLAY/VORTEL.DAT"; }

# Starts the game; arguments are extra environment settings for it
# (LANG=C.UTF-8 is the default locale, TERM the window's own). Its standard
# error goes to a file, or with E2E_STDERR_ON_SCREEN=1 to the window.
e2e_start() {
    local settings="LANG=C.UTF-8 LC_ALL=C.UTF-8"
    local errors="2> $E2E_DIR/stderr"
    [ "${E2E_STDERR_ON_SCREEN:-0}" = 1 ] && errors=""
    local s
    for s in "$@"; do settings="$settings $(printf '%q' "$s")"; done
    local launch="sh -c 'echo \$\$ > $E2E_DIR/pid; exec $(printf '%q' "$VORTEL")'"
    # With E2E_WAIT_STATUS set, a parent notes how the game ended in wait_status.
    if [ -n "${E2E_WAIT_STATUS:-}" ]; then
        launch="python3 $(printf '%q' "$E2E_LIB_DIR/wait_status.py") $E2E_DIR/pid"
        launch="$launch $E2E_DIR/wait_status $(printf '%q' "$VORTEL")"
    fi
    cat > "$E2E_DIR/run.sh" <<SCRIPT
# Ctrl+C and Ctrl+\\ reach the whole foreground group: the script lives on
# to note the game's status.
trap : INT QUIT
cd $(printf '%q' "$PLAY")
stty -g > $E2E_DIR/stty.before
$E2E_LIMITS
env $settings $launch $errors
echo \$? > $E2E_DIR/status.tmp
stty -g > $E2E_DIR/stty.after
mv $E2E_DIR/status.tmp $E2E_DIR/status
exec sleep 600
SCRIPT
    e2e_tmux new-session -d -s game -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" "sh $E2E_DIR/run.sh"
    local i
    for i in $(seq 1200); do
        [ -s "$E2E_DIR/pid" ] && return 0
        sleep 0.05
    done
    fail "the game did not start"
}

e2e_pid() { cat "$E2E_DIR/pid"; }

e2e_screen() { e2e_tmux capture-pane -p -t game; }
e2e_screen_colours() { e2e_tmux capture-pane -p -e -t game; }
e2e_pane() { e2e_tmux display -p -t game "$1"; }

e2e_keys() { e2e_tmux send-keys -t game "$@"; }

e2e_wait_for() {
    local text=$1 seconds=${2:-60}
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -le $deadline ]; do
        if e2e_screen | grep -qF -- "$text"; then return 0; fi
        sleep 0.1
    done
    fail "the window never showed '$text' within ${seconds}s"
}

e2e_wait_exit() {
    local seconds=${1:-60}
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -le $deadline ]; do
        if [ -s "$E2E_DIR/status" ]; then
            E2E_STATUS=$(cat "$E2E_DIR/status")
            return 0
        fi
        sleep 0.1
    done
    fail "the game did not end within ${seconds}s"
}

e2e_stderr() { cat "$E2E_DIR/stderr"; }

# After the end: the terminal's modes as before, the cursor shown, the
# normal screen back.
e2e_check_terminal_restored() {
    cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" ||
        fail "terminal modes changed: $(cat "$E2E_DIR/stty.before") -> $(cat "$E2E_DIR/stty.after")"
    [ "$(e2e_pane '#{cursor_flag}')" = 1 ] || fail "the cursor was left hidden"
    [ "$(e2e_pane '#{alternate_on}')" = 0 ] || fail "the alternate screen was left on"
}

# Process times (user + system) of a running process, in clock ticks.
e2e_cpu_ticks() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# The colours in force at row ROW, column COLUMN (both from 1) of the
# window, as "fg=N bg=N" in the terminal's 256-colour numbers (-1 for the
# terminal's default) with " bold" and " blink" when set.
e2e_style_at() {
    e2e_screen_colours | python3 -c '
import re, sys
row, column = int(sys.argv[1]), int(sys.argv[2])
state = {"fg": -1, "bg": -1, "bold": False, "blink": False}
def apply(params):
    codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0: state.update(fg=-1, bg=-1, bold=False, blink=False)
        elif c == 1: state["bold"] = True
        elif c == 22: state["bold"] = False
        elif c == 5: state["blink"] = True
        elif c == 25: state["blink"] = False
        elif 30 <= c <= 37: state["fg"] = c - 30
        elif 90 <= c <= 97: state["fg"] = c - 90 + 8
        elif c == 39: state["fg"] = -1
        elif 40 <= c <= 47: state["bg"] = c - 40
        elif 100 <= c <= 107: state["bg"] = c - 100 + 8
        elif c == 49: state["bg"] = -1
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = codes[i + 2]; i += 2
        i += 1
# Colours carry over from line to line in the capture.
lines = sys.stdin.read().split("\n")
for number, text in enumerate(lines[:row], start=1):
    col = 0
    for m in re.finditer(r"\x1b\[([0-9;]*)m|(.)", text):
        if m.group(2) is None:
            apply(m.group(1)); continue
        col += 1
        if number == row and col == column: break
out = "fg=%d bg=%d" % (state["fg"], state["bg"])
if state["bold"]: out += " bold"
if state["blink"]: out += " blink"
print(out)
' "$1" "$2"
}
