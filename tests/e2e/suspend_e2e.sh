#!/usr/bin/env bash
# Ctrl+Z from an interactive shell: while stopped the terminal is the
# shell's again (modes, cursor, normal screen); after fg the whole game
# screen is back and the game goes on to a normal end.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_copy_data

e2e_tmux new-session -d -s game -x 80 -y 25 -c "$PLAY" \
    "env -i HOME=$PLAY TERM=tmux-256color LANG=C.UTF-8 PATH=/usr/bin:/bin PS1='$ ' bash --norc --noprofile -i"
sleep 0.5
e2e_keys "stty -g > $E2E_DIR/before; $VORTEL" Enter
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_keys C-z
e2e_wait_for "Stopped"
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || fail "the alternate screen stayed on while stopped"
[ "$(e2e_pane '#{cursor_flag}')" = 1 ] || fail "the cursor stayed hidden while stopped"
e2e_keys "stty -g > $E2E_DIR/stopped" Enter
for i in $(seq 600); do [ -s "$E2E_DIR/stopped" ] && break; sleep 0.1; done
cmp -s "$E2E_DIR/before" "$E2E_DIR/stopped" || fail "the terminal's modes were not given back"

e2e_keys "fg" Enter
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_wait_for "VORTEL  2026"
[ "$(e2e_pane '#{alternate_on}')" = 1 ] || fail "the game did not take the screen back"
[ "$(e2e_pane '#{cursor_flag}')" = 0 ] || fail "the cursor shows after fg"
e2e_keys Escape
for i in $(seq 600); do [ "$(e2e_pane '#{alternate_on}')" = 0 ] && break; sleep 0.1; done
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || fail "the game did not end at Esc"
e2e_keys "echo status=\$?" Enter
e2e_wait_for "status=0"
echo "PASS"
