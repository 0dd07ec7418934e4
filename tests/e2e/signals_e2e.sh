#!/usr/bin/env bash
# An interrupt, terminate, hang-up or quit signal while the title runs gives
# the terminal back (modes as they were, the cursor shown, the normal screen
# back) and then kills the game by that same signal, as its parent sees it:
# the shell's status is 128 + the signal's number, and a quit leaves no core
# file even where cores are allowed. Ctrl+C stops a shell loop that restarts
# the game.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

check_signal() {
    local how=$1 name=$2 status=$3
    rm -f "$E2E_DIR/status" "$E2E_DIR/pid" "$E2E_DIR/wait_status"
    e2e_copy_data
    E2E_WAIT_STATUS=1 E2E_LIMITS="ulimit -c unlimited" e2e_start
    e2e_wait_for "VORTEL  2026"
    case $how in
        ctrl-c) e2e_keys C-c ;;
        ctrl-backslash) e2e_keys 'C-\' ;;
        *) kill -s "$how" "$(e2e_pid)" ;;
    esac
    e2e_wait_exit
    [ "$(cat "$E2E_DIR/wait_status")" = "killed by $name" ] ||
        fail "$how: the parent saw '$(cat "$E2E_DIR/wait_status")', not 'killed by $name'"
    [ "$E2E_STATUS" = "$status" ] || fail "$how: exit status $E2E_STATUS, not $status"
    local cores
    cores=$(find "$PLAY" -name 'core*')
    [ -z "$cores" ] || fail "$how: a core file was left: $cores"
    e2e_check_terminal_restored
    e2e_tmux kill-server
}

check_signal ctrl-c SIGINT 130
check_signal TERM SIGTERM 143
check_signal HUP SIGHUP 129
check_signal ctrl-backslash SIGQUIT 131
check_signal INT SIGINT 130

# A shell loop that starts the game again each time it ends: Ctrl+C ends the
# game and the loop with it, so the game runs once and the shell is gone.
rm -f "$E2E_DIR/runs"
e2e_copy_data
cat > "$E2E_DIR/loop.sh" <<SCRIPT
cd $(printf '%q' "$PLAY")
while :; do
    echo run >> $E2E_DIR/runs
    env LANG=C.UTF-8 LC_ALL=C.UTF-8 $(printf '%q' "$VORTEL")
done
SCRIPT
e2e_tmux new-session -d -s game -x 80 -y 25 "bash $E2E_DIR/loop.sh"
e2e_wait_for "VORTEL  2026"
e2e_keys C-c
for i in $(seq 600); do
    e2e_tmux has-session -t game 2>/dev/null || break
    sleep 0.1
done
sleep 0.5
runs=$(wc -l < "$E2E_DIR/runs")
[ "$runs" = 1 ] || fail "Ctrl+C did not stop the shell loop: the game ran $runs times"
! e2e_tmux has-session -t game 2>/dev/null || fail "the shell loop still runs after Ctrl+C"
echo "PASS"
