#!/usr/bin/env bash
# Started in a terminal smaller than 80x25 (a menu's xterm opens at 80x24),
# the game first asks the terminal for 25 rows and 80 columns with the
# window-size request, then shows the enlarge notice; a terminal that grows
# gets the board, one that ignores the request keeps the notice. At 80x25
# nothing is asked.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_screen.sh"
E2E_NEEDS="tmux python3 script" e2e_init "$@"

request=$'\e[8;25;80t'
e2e_copy_data
E2E_ROWS=24 e2e_start_logged
e2e_wait_for "Please enlarge the terminal to 80x25"
e2e_wait_for "(it is 80x24 now)"
python3 - "$(e2e_output)" "$request" <<'PY' || fail "the size was not asked for before the notice"
import sys
output = open(sys.argv[1], "rb").read()
request = sys.argv[2].encode()
at = output.find(request)
assert at >= 0 and output.count(request) == 1, "request sent %d times" % output.count(request)
assert at < output.find(b"Please enlarge"), "the request came after the notice"
PY
# tmux ignores the request: the notice stays.
sleep 0.5
e2e_wait_for "Please enlarge the terminal to 80x25"
# A terminal that honours it grows, and the title follows.
e2e_tmux resize-window -t game -x 80 -y 25
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
e2e_tmux kill-server
rm -f "$E2E_DIR/status" "$E2E_DIR/pid" "$E2E_DIR/output"

# At the game's size nothing is asked.
e2e_start_logged
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_keys Escape
e2e_wait_exit
grep -qF "$request" "$(e2e_output)" && fail "the size was asked for at 80x25"
echo "PASS"
