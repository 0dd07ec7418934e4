#!/usr/bin/env bash
# A data file with a wrong marker line: after the sound question the game
# shows the corrupt-file notice for five seconds and ends normally.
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

e2e_start
e2e_wait_for "Do you want the sound on(Y/n)?"
e2e_keys n
e2e_wait_for "'VORTEL.DAT' FILE MISSING OR CORRUPT!"
row10=$(e2e_screen | sed -n 10p)
[ "$row10" = "                    'VORTEL.DAT' FILE MISSING OR CORRUPT!" ] ||
    fail "row 10 reads '$row10'"
# Yellow on black, the black painted explicitly.
style=$(e2e_style_at 10 25)
[ "$style" = "fg=11 bg=0" ] || fail "the notice is drawn as '$style', not yellow on black"
start=$SECONDS
e2e_wait_exit 15
elapsed=$((SECONDS - start))
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
[ $elapsed -ge 3 ] || fail "the notice stayed only ${elapsed}s"
e2e_check_terminal_restored
[ ! -s "$E2E_DIR/stderr" ] || fail "unexpected standard error: $(e2e_stderr)"
echo "PASS"
