#!/usr/bin/env bash
# The real program when things go wrong around it: ending signals during
# play, a window made too small and large again, a terminal without colours,
# no sound device, a kill while the record is written, and a data file whose
# logo holds terminal control sequences. (TERM unset and no terminal at all:
# no_terminal_e2e.sh; Ctrl+Z and fg: suspend_e2e.sh.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_screen.sh"
E2E_NEEDS="tmux python3 strace" e2e_init "$@"

OLD_RECORD=$'01-02-2000,03:04:05,-5 \r\n'

# From the start to a few frames of play, the sound answered with $1.
into_play() {
    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_keys "$1"
    e2e_wait_for "<< Press <ENTER> when ready >>"
    e2e_keys Enter
    e2e_wait_gone "when ready"
    e2e_wait_for "[ POWER:"
    sleep 0.5
}

# Esc, N, status 0, the terminal as it was.
cancel_and_quit() {
    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?"
    e2e_keys n
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
    e2e_check_terminal_restored
}

signal_in_play() {
    local signal=$1 status=$2
    e2e_copy_data
    # A parent that says nothing of the signal, unlike a shell.
    E2E_WAIT_STATUS=1 e2e_start
    into_play n
    kill -s "$signal" "$(e2e_pid)"
    e2e_wait_exit
    [ "$E2E_STATUS" = "$status" ] || fail "SIG$signal: exit status $E2E_STATUS, not $status"
    [ "$(cat "$E2E_DIR/wait_status")" = "killed by SIG$signal" ] ||
        fail "SIG$signal: the parent saw '$(cat "$E2E_DIR/wait_status")'"
    e2e_check_terminal_restored
    if [ "$signal" = QUIT ] && e2e_emulated "qemu's own report of the quit left out of standard error"; then
        sed -i '/^qemu: uncaught target signal 3 (Quit)/d' "$E2E_DIR/stderr"
    fi
    [ ! -s "$E2E_DIR/stderr" ] || fail "SIG$signal: standard error: $(e2e_stderr)"
    echo "ok: SIG$signal during play kills the game by it, the terminal as before"
}

resize_during_play() {
    e2e_copy_data
    e2e_start
    into_play n
    local size
    for size in 60x20 79x25 80x24; do
        e2e_tmux resize-window -t game -x "${size%x*}" -y "${size#*x}"
        e2e_wait_for "(it is $size now)"
        e2e_wait_for "Please enlarge the terminal to 80x25"
    done
    e2e_tmux resize-window -t game -x 80 -y 25
    e2e_wait_gone "Please enlarge"
    e2e_wait_for "[ POWER:"
    e2e_expect_at 25 70 "[ 0.250]"
    e2e_check_walls || fail "the board was not drawn again at 80x25"
    cancel_and_quit
    echo "ok: under 80x25 the notice, at 80x25 the board again"
}

# vt100: cursor addressing, bold and reverse, no colours.
monochrome() {
    e2e_copy_data
    e2e_start TERM=vt100
    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_expect_at 20 24 "Do you want the sound on(Y/n)? _"
    into_play n
    e2e_expect_at 1 10 "[ SCORE:"
    e2e_expect_style 1 12 "fg=-1 bg=-1 bold"
    e2e_check_walls || fail "vt100: the maze is not where it belongs"
    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?"
    e2e_expect_at 25 10 " GAME CANCELED BY PLAYER! "
    # Yellow on blue as bold reverse video.
    e2e_screen_colours | sed -n 25p | grep -q $'\e\\[1;7m GAME CANCELED' ||
        fail "vt100: the end screen is not in reverse video"
    e2e_keys n
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || fail "vt100: exit status $E2E_STATUS, not 0"
    e2e_check_terminal_restored
    echo "ok: vt100 shows the board in bold and reverse"
}

# Sound on, but no device to play it: the game runs all the same.
no_sound_device() {
    local driver=$1
    e2e_copy_data
    e2e_start "SDL_AUDIODRIVER=$driver"
    into_play y
    e2e_expect_at 1 10 "[ SCORE:"
    cancel_and_quit
    [ ! -s "$E2E_DIR/stderr" ] || fail "$driver: standard error: $(e2e_stderr)"
    echo "ok: sound on with the audio driver '$driver' runs silently"
}

# The game's own process under a wrapper (strace, script): the wrapper's child.
game_process() {
    local parent
    parent=$(e2e_pid)
    awk '{ print $1 }' "/proc/$parent/task/$parent/children" 2>/dev/null
}

# The record file is written on the first ready screen (0 beats -5). With
# the write held up inside its flush to disk, a kill leaves the old record.
kill_while_writing() {
    if ! strace -f -qq -o /dev/null -e inject=fsync:delay_enter=1 true 2>/dev/null; then
        echo "skipped: strace cannot hold up the write here"
        return 0
    fi
    e2e_copy_data
    printf '%s' "$OLD_RECORD" > "$PLAY/VORTEL.TOP"
    cat > "$E2E_DIR/held.sh" <<SCRIPT
#!/bin/sh
exec strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=5000000 $(printf '%q' "$VORTEL")
SCRIPT
    chmod +x "$E2E_DIR/held.sh"
    local real=$VORTEL
    VORTEL=$E2E_DIR/held.sh
    e2e_start
    VORTEL=$real
    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_keys n
    local temp=
    for _ in $(seq 100); do
        temp=$(find "$PLAY" -name '.VORTEL.TOP.*' | head -1)
        [ -n "$temp" ] && break
        sleep 0.05
    done
    [ -n "$temp" ] || fail "the record was never begun"
    sleep 0.2
    kill -s KILL "$(game_process)"
    e2e_wait_exit
    [ "$(cat "$PLAY/VORTEL.TOP")" = "$(printf '%s' "$OLD_RECORD")" ] ||
        fail "a kill during the write left '$(cat -A "$PLAY/VORTEL.TOP")'"
    echo "ok: killed while the record was written, the old record stands" \
        "($(find "$PLAY" -name '.VORTEL.TOP.*' | wc -l) unfinished copy left beside it)"
}

# Killed at moments spread around the ready screen (the key is taken within
# one title step of 0.2 s, the record follows at once): the file is the old
# record or the whole new one, never anything else.
kill_at_random() {
    local delay=$1
    e2e_copy_data
    printf '%s' "$OLD_RECORD" > "$PLAY/VORTEL.TOP"
    e2e_start
    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_keys n
    sleep "$delay"
    kill -s KILL "$(e2e_pid)"
    e2e_wait_exit
    if [ "$(cat "$PLAY/VORTEL.TOP")" = "$(printf '%s' "$OLD_RECORD")" ]; then
        echo "ok: killed after ${delay}s: the old record"
    elif grep -qE $'^[0-9]{2}-[0-9]{2}-[0-9]{4},[0-9]{2}:[0-9]{2}:[0-9]{2}, 0 \r$' "$PLAY/VORTEL.TOP" &&
        [ "$(wc -c < "$PLAY/VORTEL.TOP")" = 25 ]; then
        echo "ok: killed after ${delay}s: the new record"
    else
        fail "killed after ${delay}s, VORTEL.TOP holds '$(cat -A "$PLAY/VORTEL.TOP")'"
    fi
}

# The logo's texts hold ESC sequences (a window title, a clear, a colour, a
# character set, a reset), BEL, backspaces, a tab, form and line feeds and a
# CR inside a quoted field: all shown as glyphs, none sent to the terminal.
control_bytes() {
    e2e_copy_data
    python3 - "$PLAY/VORTEL.DAT" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().split(b"\r\n")
lines[0:6] = [
    b'"A\x1b]0;OWNED\x07B"',
    b'"C\x1b[2J\x1b[31mD"',
    b'"E\x08\x08F"',
    b'"G\rH"',
    b'"I\x1b(0J\x1bcK"',
    b'"L\tM\x0c\x0bN"',
]
open(path, "wb").write(b"\r\n".join(lines))
PY
    e2e_start_logged
    e2e_wait_for "Do you want the sound on(Y/n)? _"
    e2e_expect_at 5 19 "A←]0;OWNED•B"
    e2e_expect_at 6 19 "C←[2J←[31mD"
    e2e_expect_at 7 19 "E◘◘F"
    e2e_expect_at 8 19 "G♪H"
    e2e_expect_at 9 19 "I←(0J←cK"
    e2e_expect_at 10 19 "L○M♀♂N"
    [ "$(e2e_pane '#{pane_title}')" != OWNED ] || fail "the data file set the window's title"
    e2e_keys Escape
    e2e_wait_exit
    [ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
    python3 - "$(e2e_output)" <<'PY' || fail "the data file's control bytes reached the terminal"
import sys
out = open(sys.argv[1], "rb").read()
if b"VORTEL  2026" not in out and b"Do you want the sound" not in out:
    sys.exit("the raw output holds no title")
for sequence in [b"\x1b]", b"\x07", b"\x1b]0;OWNED", b"C\x1b[2J", b"\x1b[31mD", b"E\x08",
                 b"\x08F", b"G\rH", b"\x1b(0J", b"\x1bc", b"L\tM", b"\x0c", b"\x0b"]:
    if sequence in out:
        sys.exit(f"{sequence!r} was written to the terminal")
PY
    echo "ok: control bytes of the data file drawn as glyphs, none written raw"
}

e2e_case int signal_in_play INT 130
e2e_case term signal_in_play TERM 143
e2e_case hup signal_in_play HUP 129
e2e_case quit signal_in_play QUIT 131
e2e_case resize resize_during_play
e2e_case mono monochrome
e2e_case dummy-audio no_sound_device dummy
e2e_case no-audio no_sound_device no-such-driver
e2e_case kill-write kill_while_writing
e2e_case control control_bytes
e2e_wait_cases
for delay in 0 0.05 0.1 0.15 0.2 0.3; do
    e2e_case "kill-$delay" kill_at_random "$delay"
done
e2e_wait_cases
echo "PASS"
