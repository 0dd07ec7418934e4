#!/usr/bin/env bash
# A data file with a wrong marker line: after the sound question the game
# shows the corrupt-file notice for five seconds and ends normally, leaving
# one line on standard error that names the file and its directory.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_copy_data
# The first marker line "<*>" made wrong; everything else as shipped.
python3 - "$PLAY/VORTEL.DAT" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert b"\r\n<*>\r\n" in data
open(path, "wb").write(data.replace(b"\r\n<*>\r\n", b"\r\n<#>\r\n", 1))
PY

# The notice in yellow on black as each kind of terminal can show it: one
# of 16 colours, bold dark yellow among 8, bold without colours.
check_notice() {
    local term=$1 expected=$2
    rm -f "$E2E_DIR/status" "$E2E_DIR/pid"
    e2e_start TERM="$term"
    e2e_wait_for "Do you want the sound on(Y/n)?"
    e2e_keys n
    e2e_wait_for "'VORTEL.DAT' FILE MISSING OR CORRUPT!"
    [ ! -s "$E2E_DIR/stderr" ] || fail "$term: standard error written over the notice: $(e2e_stderr)"
    local row10 style start elapsed
    row10=$(e2e_screen | sed -n 10p)
    [ "$row10" = "                    'VORTEL.DAT' FILE MISSING OR CORRUPT!" ] ||
        fail "$term: row 10 reads '$row10'"
    style=$(e2e_style_at 10 25)
    [ "$style" = "$expected" ] || fail "$term: the notice is drawn as '$style', not '$expected'"
    start=$SECONDS
    e2e_wait_exit
    elapsed=$((SECONDS - start))
    [ "$E2E_STATUS" = 0 ] || fail "$term: exit status $E2E_STATUS, not 0"
    [ $elapsed -ge 3 ] || fail "$term: the notice stayed only ${elapsed}s"
    e2e_check_terminal_restored
    local said
    said="vortel: VORTEL.DAT: File corrupt (no maze between two \"<*>\" lines, or no room in it for a game) in $(cd "$PLAY" && pwd -P)"
    [ "$(e2e_stderr)" = "$said" ] || fail "$term: standard error reads '$(e2e_stderr)', not '$said'"
    e2e_tmux kill-server
}

check_notice tmux-256color "fg=11 bg=0"
check_notice screen "fg=3 bg=0 bold"
check_notice vt100 "fg=-1 bg=-1 bold"
echo "PASS"
