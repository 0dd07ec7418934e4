#!/usr/bin/env bash
# Without VORTEL.DAT the game shows the error report, waits for a key and
# ends with status 255; the report is repeated on standard error once the
# terminal is back to normal, with the file and the directory it was
# looked for in.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"

e2e_start
e2e_wait_for "File not found in line 0 of module VORTEL   at address"
e2e_wait_for "Hit any key to return to system"
[ "$(e2e_pane '#{alternate_on}')" = 1 ] || fail "the game does not run on the alternate screen"
[ "$(e2e_pane '#{cursor_flag}')" = 0 ] || fail "the cursor shows while the game runs"
# The report waits for a key.
sleep 1
[ ! -e "$E2E_DIR/status" ] || fail "the report did not wait for a key"
e2e_keys q
e2e_wait_exit
[ "$E2E_STATUS" = 255 ] || fail "exit status $E2E_STATUS, not 255"
e2e_check_terminal_restored
grep -q "^File not found in line 0 of module VORTEL   at address [0-9A-F]\{4\}:[0-9A-F]\{4\}$" \
    "$E2E_DIR/stderr" || fail "standard error lacks the report: $(e2e_stderr)"
grep -q "Hit any key to return to system" "$E2E_DIR/stderr" || fail "no prompt on standard error"
said="vortel: VORTEL.DAT: File not found in $(cd "$PLAY" && pwd -P)"
grep -qxF "$said" "$E2E_DIR/stderr" || fail "standard error lacks '$said': $(e2e_stderr)"
[ -z "$(ls -A "$PLAY")" ] || fail "files left in the play directory: $(ls -A "$PLAY")"

# Written once the terminal is back: on the normal screen, not on the
# game's alternate screen that vanishes with it.
e2e_tmux kill-server
rm -f "$E2E_DIR/status" "$E2E_DIR/pid"
E2E_STDERR_ON_SCREEN=1 e2e_start
e2e_wait_for "Hit any key to return to system"
# Keys typed in the report's pause are thrown away: one each half second
# until one comes after it.
for i in $(seq 120); do
    [ -s "$E2E_DIR/status" ] && break
    e2e_keys q
    sleep 0.5
done
e2e_wait_exit
[ "$E2E_STATUS" = 255 ] || fail "exit status $E2E_STATUS, not 255"
e2e_check_terminal_restored
e2e_wait_for "$said"
echo "PASS"
