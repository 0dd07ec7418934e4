#!/usr/bin/env bash
# A C++ exception the game does not expect (here: thrown by read() of the
# data file, once the terminal is taken over) ends the game with status 1 and
# its message on standard error, the terminal's modes as they were, the
# cursor shown and the normal screen back.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
preload=${VORTEL_E2E_THROW_ON_READ_LIB:?the throwing read() library is needed}

e2e_copy_data
e2e_start LD_PRELOAD="$preload" VORTEL_E2E_THROW_ON_READ=/VORTEL.DAT
e2e_wait_exit
[ "$E2E_STATUS" = 1 ] || fail "exit status $E2E_STATUS, not 1"
e2e_stderr | grep -qxF "vortel: read refused by the test" ||
    fail "standard error held: $(e2e_stderr)"
e2e_check_terminal_restored
echo "PASS"
