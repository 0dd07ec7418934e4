#!/usr/bin/env bash
# In a locale without UTF-8 every cell is shown by a printable ASCII
# stand-in: the maze's double lines as + - |, the dots as '.', the gremlins
# as '&' apart from the star boxes' '*'.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_copy_data

e2e_start LANG=C LC_ALL=C
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_keys n
e2e_wait_for "<< Press <ENTER> when ready >>"
screen=$(e2e_screen)
if LC_ALL=C grep -q '[^ -~]' <<< "$screen"; then
    fail "a byte outside printable ASCII reached the terminal"
fi
row1=$(sed -n 1p <<< "$screen")
[ "${row1:0:3}" = "+--" ] || fail "the maze's top row starts '${row1:0:3}'"
[ "${#row1}" = 80 ] || fail "the maze's top row is ${#row1} characters wide"
[ "$(sed -n 2p <<< "$screen" | cut -c1)" = "|" ] || fail "the maze's side is not '|'"
grep -q '\.' <<< "$screen" || fail "no dots on the board"
# Gremlins are '&'; a '*' is only ever the middle of a star box.
grep -q '&' <<< "$screen" || fail "no gremlins on the board"
if sed 's/(\*)//g' <<< "$screen" | grep -q '\*'; then
    fail "a '*' outside a star box"
fi
e2e_keys Escape
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
e2e_check_terminal_restored
echo "PASS"
