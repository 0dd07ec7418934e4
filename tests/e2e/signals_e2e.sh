#!/usr/bin/env bash
# An interrupt, terminate, hang-up or quit signal while the title runs ends
# the game with status 128 + the signal's number, the terminal's modes as
# they were, the cursor shown and the normal screen back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

check_signal() {
    local how=$1 status=$2
    rm -f "$E2E_DIR/status" "$E2E_DIR/pid"
    e2e_copy_data
    e2e_start
    e2e_wait_for "VORTEL  2026"
    case $how in
        ctrl-c) e2e_keys C-c ;;
        ctrl-backslash) e2e_keys 'C-\' ;;
        *) kill -s "$how" "$(e2e_pid)" ;;
    esac
    e2e_wait_exit 5
    [ "$E2E_STATUS" = "$status" ] || fail "$how: exit status $E2E_STATUS, not $status"
    e2e_check_terminal_restored
    e2e_tmux kill-server
}

check_signal ctrl-c 130
check_signal TERM 143
check_signal HUP 129
check_signal ctrl-backslash 131
check_signal INT 130
echo "PASS"
