#!/usr/bin/env bash
# Without a terminal on standard input and output, or with no usable TERM,
# the game says so on standard error and ends with status 1, leaving
# nothing behind.
source "$(dirname "$0")/lib.sh"
e2e_init "$@"
e2e_copy_data

expect_refusal() {
    local what=$1 pattern=$2 status
    shift 2
    set +e
    (cd "$PLAY" && "$@") > "$E2E_DIR/out" 2> "$E2E_DIR/err"
    status=$?
    set -e
    [ "$status" = 1 ] || fail "$what: exit status $status, not 1"
    grep -q "$pattern" "$E2E_DIR/err" || fail "$what: standard error says '$(cat "$E2E_DIR/err")'"
    [ "$(ls -A "$PLAY")" = VORTEL.DAT ] || fail "$what: left $(ls -A "$PLAY")"
}

# No terminal at all: input and output are files and pipes.
expect_refusal "no terminal" "^vortel: needs a terminal" "$VORTEL" < /dev/null
[ ! -s "$E2E_DIR/out" ] || fail "something was written to standard output without a terminal"

# A terminal, but the game's input or output elsewhere, or TERM unset or
# naming a terminal that is unknown or cannot place its cursor.
cat > "$E2E_DIR/refusals.sh" <<SCRIPT
cd $(printf '%q' "$PLAY")
{ $(printf '%q' "$VORTEL") 2> $E2E_DIR/pipe.err; echo \$? > $E2E_DIR/pipe.status; } | cat > $E2E_DIR/pipe.out
$(printf '%q' "$VORTEL") < /dev/null 2> $E2E_DIR/input.err; echo \$? > $E2E_DIR/input.status
env -u TERM $(printf '%q' "$VORTEL") 2> $E2E_DIR/unset.err; echo \$? > $E2E_DIR/unset.status
TERM=no-such-terminal $(printf '%q' "$VORTEL") 2> $E2E_DIR/unknown.err; echo \$? > $E2E_DIR/unknown.status
TERM=dumb $(printf '%q' "$VORTEL") 2> $E2E_DIR/dumb.err; echo \$? > $E2E_DIR/dumb.status
stty -g > $E2E_DIR/stty.after
touch $E2E_DIR/done
exec sleep 600
SCRIPT
e2e_tmux new-session -d -s game -x 80 -y 25 "stty -g > $E2E_DIR/stty.before; sh $E2E_DIR/refusals.sh"
for i in $(seq 100); do [ -e "$E2E_DIR/done" ] && break; sleep 0.1; done
[ -e "$E2E_DIR/done" ] || fail "the refusals did not finish"
for case in pipe:"needs a terminal" input:"needs a terminal" unset:"TERM is not set" \
    unknown:"unknown terminal type 'no-such-terminal'" dumb:"cannot place the cursor"; do
    name=${case%%:*} pattern=${case#*:}
    [ "$(cat "$E2E_DIR/$name.status")" = 1 ] || fail "$name: status $(cat "$E2E_DIR/$name.status")"
    grep -q "^vortel: .*$pattern" "$E2E_DIR/$name.err" ||
        fail "$name: standard error says '$(cat "$E2E_DIR/$name.err")'"
done
[ ! -s "$E2E_DIR/pipe.out" ] || fail "the terminal's control sequences went into the pipe"
cmp -s "$E2E_DIR/stty.before" "$E2E_DIR/stty.after" || fail "a refusal changed the terminal's modes"
[ "$(e2e_pane '#{alternate_on}')" = 0 ] || fail "a refusal left the alternate screen on"
[ "$(ls -A "$PLAY")" = VORTEL.DAT ] || fail "the refusals left $(ls -A "$PLAY")"
echo "PASS"
