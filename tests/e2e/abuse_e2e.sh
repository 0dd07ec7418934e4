#!/usr/bin/env bash
# The real program under abuse from outside: a burst of suspend signals, the
# fatal signals that are not the ending ones, a file-size limit during the
# save, and input poured in as fast as the terminal takes it. Every time the
# terminal comes back as it was, and the game goes on drawing its frames.
# And data files that are no files, each said to be what it is.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_screen.sh"
e2e_init "$@"
e2e_need prlimit python3

OLD_RECORD=$'01-02-2000,03:04:05,-5 \r\n'

into_play() {
    e2e_wait_for "Do you want the sound on(Y/n)? _" 20
    e2e_keys n
    e2e_wait_for "<< Press <ENTER> when ready >>" 30
    e2e_keys Enter
    e2e_wait_gone "when ready"
    e2e_wait_for "[ POWER:"
}

cancel_and_quit() {
    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?" 20
    e2e_keys n
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
    e2e_check_terminal_restored
}

# Suspend signals sent as fast as a shell sends them, during play, to a game
# whose process group cannot be stopped (a hand-typed Ctrl+Z under a shell's
# job control: suspend_e2e.sh): every one is handled all the same, and the
# terminal comes back as it was.
tstp_storm() {
    e2e_copy_data
    e2e_start
    into_play
    local pid
    pid=$(e2e_pid)
    for _ in $(seq 1000); do
        kill -TSTP "$pid"
    done
    kill -CONT "$pid"
    e2e_wait_for "[ POWER:"
    cancel_and_quit
    echo "ok: 1000 suspend signals in a burst, the terminal as before"
}

# A fatal signal kills the game by that signal, the terminal given back first.
fatal_signal() {
    local signal=$1
    e2e_copy_data
    E2E_WAIT_STATUS=1 E2E_LIMITS="ulimit -c 0" e2e_start
    into_play
    kill -s "$signal" "$(e2e_pid)"
    e2e_wait_exit 10
    case $(cat "$E2E_DIR/wait_status") in
        "killed by SIG$signal"*) ;;
        *) fail "SIG$signal: the parent saw '$(cat "$E2E_DIR/wait_status")'" ;;
    esac
    e2e_check_terminal_restored
    echo "ok: SIG$signal kills the game by it, the terminal as before"
}

# The record's save meets a file-size limit of 0: the save fails as a full
# disk does, with the report, the old record and no temporary left.
file_size_limit() {
    e2e_copy_data
    printf '%s' "$OLD_RECORD" > "$PLAY/VORTEL.TOP"
    cat > "$E2E_DIR/limited.sh" <<SCRIPT
#!/bin/sh
exec prlimit --fsize=0 -- $(printf '%q' "$VORTEL")
SCRIPT
    chmod +x "$E2E_DIR/limited.sh"
    local real=$VORTEL
    VORTEL=$E2E_DIR/limited.sh
    E2E_STDERR_ON_SCREEN=1 e2e_start
    VORTEL=$real
    e2e_wait_for "Do you want the sound on(Y/n)? _" 20
    e2e_keys n
    e2e_wait_for "Disk full in line 0 of module VORTEL" 20
    # Keys in the report's first moment are passed over.
    sleep 1
    e2e_keys Enter
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 255 ] || fail "exit status $E2E_STATUS under a size limit, not 255"
    [ "$(cat "$PLAY/VORTEL.TOP")" = "$(printf '%s' "$OLD_RECORD")" ] || fail "the old record was lost"
    [ -z "$(find "$PLAY" -name '.VORTEL.TOP.*')" ] || fail "a temporary was left behind"
    e2e_wait_for "vortel: VORTEL.TOP: Disk full in $PLAY (File too large)"
    e2e_check_terminal_restored
    echo "ok: a size limit during the save is a full disk, the old record kept"
}

# The speed readout at the bottom right, as a number of hundredths.
readout() {
    local shown
    shown=$(e2e_text_at 25 70 8)
    [[ $shown =~ ^\[\ *([0-9]+)\.([0-9]{3})\]$ ]] || { echo -1; return; }
    echo $((10#${BASH_REMATCH[1]} * 100 + 10#${BASH_REMATCH[2]} / 10))
}

# "s" poured in as fast as the terminal takes it, for seconds: the drain
# keeps the last key of each frame, so every frame slows the game by 0.01 s,
# and the readout counts the frames. They go on, paced and drawn, all
# through the stream.
input_flood() {
    e2e_copy_data
    cat > "$E2E_DIR/flooded.sh" <<SCRIPT
#!/bin/sh
exec python3 $(printf '%q' "$E2E_LIB_DIR/flood_pty.py") $E2E_DIR/flood $(printf '%q' "$VORTEL")
SCRIPT
    chmod +x "$E2E_DIR/flooded.sh"
    local real=$VORTEL
    VORTEL=$E2E_DIR/flooded.sh
    e2e_start
    VORTEL=$real
    into_play
    [ "$(readout)" = 25 ] || fail "the readout starts at $(e2e_text_at 25 70 8)"
    echo s > "$E2E_DIR/flood"
    sleep 1
    local first later
    first=$(readout)
    sleep 3
    later=$(readout)
    rm "$E2E_DIR/flood"
    # The frames between the two looks wait first+0.00, first+0.01, ... s;
    # together they must fill most of the 3 s, as they do without input.
    local paced=0 delay
    for ((delay = first; delay < later; delay++)); do paced=$((paced + delay)); done
    [ "$paced" -ge 210 ] ||
        fail "the frames stalled in the stream of input: readout $first and 3 s later $later," \
            "frames of $paced hundredths in 300"
    echo "ok: input flood: $((later - first)) frames shown in 3 s of it," \
        "paced $paced hundredths of the 300"
    # The game answers at once when the stream has stopped.
    e2e_wait_for "[ POWER:"
    sleep 0.5
    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?" 10
    e2e_keys n
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
}

# A data file that is no file: the screen keeps its own words, standard
# error adds what the file was.
not_a_file() {
    local kind=$1 said=$2
    case $kind in
        directory) mkdir "$PLAY/VORTEL.DAT" ;;
        fifo) mkfifo "$PLAY/VORTEL.DAT" ;;
        device) ln -s /dev/zero "$PLAY/VORTEL.DAT" ;;
    esac
    e2e_start
    e2e_wait_for "Path/File access error in line 0 of module VORTEL" 20
    sleep 1
    e2e_keys Enter
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 255 ] || fail "$kind: exit status $E2E_STATUS, not 255"
    grep -qxF "vortel: VORTEL.DAT: Path/File access error in $PLAY ($said)" "$E2E_DIR/stderr" ||
        fail "$kind: standard error reads '$(e2e_stderr)'"
    echo "ok: a data file that is a $kind is said to be one"
}

e2e_case storm tstp_storm
e2e_case directory not_a_file directory "a directory, not a file"
e2e_case fifo not_a_file fifo "a named pipe, not a file"
e2e_case device not_a_file device "a device, not a file"
for signal in SEGV ABRT USR1 ALRM XCPU; do
    e2e_case "signal-$signal" fatal_signal "$signal"
done
e2e_case xfsz file_size_limit
e2e_case flood input_flood
e2e_wait_cases
echo "PASS"
