#!/usr/bin/env bash
# A game in the terminal: the board on its own black background, the speed
# keys through the terminal's sequences, a waiting game using next to no
# processor time, the notice in a small window and the board back after,
# then Esc, N and a normal end.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_copy_data

e2e_start
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_keys n
e2e_wait_for "<< Press <ENTER> when ready >>"
# The board's black is the game's own, not the terminal's default.
for cell in "1 1" "12 40" "25 80"; do
    style=$(e2e_style_at $cell)
    [[ $style == *" bg=0"* ]] || fail "cell $cell is drawn as '$style', not on black"
done
e2e_screen | sed -n 1p | grep -q "^╔═" || fail "the maze's corner is not drawn"

# Waiting for Enter sleeps: a few per cent of one processor at most.
pid=$(e2e_pid)
before=$(e2e_cpu_ticks "$pid")
sleep 3
used=$(($(e2e_cpu_ticks "$pid") - before))
[ $used -le 30 ] || fail "the ready screen used $used ticks of processor time in 3s"

e2e_keys Enter
e2e_wait_for "[ 0.250]"
# Slower by s and Shift+Tab, faster by Tab and F.
e2e_keys s
e2e_wait_for "[ 0.260]"
e2e_keys BTab
e2e_wait_for "[ 0.270]"
e2e_keys Tab
e2e_wait_for "[ 0.260]"
e2e_keys F
e2e_wait_for "[ 0.250]"

# Too small a window: a notice and the game goes on; the board when it fits.
e2e_tmux resize-window -t game -x 70 -y 20
e2e_wait_for "Please enlarge the terminal to 80x25"
e2e_screen | grep -q "SCORE:" && fail "the board is drawn in a window too small for it"
e2e_tmux resize-window -t game -x 80 -y 25
e2e_wait_for "[ 0.250]"
e2e_screen | grep -q "enlarge" && fail "the notice stayed after the window grew"
e2e_screen | sed -n 1p | grep -q "^╔════════\[ SCORE:" || fail "the board did not come back whole"

e2e_keys Escape
e2e_wait_for "GAME CANCELED BY PLAYER!"
e2e_wait_for "Play again(Y/N)?"
e2e_keys n
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
e2e_check_terminal_restored
[ ! -s "$E2E_DIR/stderr" ] || fail "unexpected standard error: $(e2e_stderr)"
echo "PASS"
