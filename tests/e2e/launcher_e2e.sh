#!/usr/bin/env bash
# The `vortel` command in front of the program, filled in as the install
# fills it, over a stand-in program that notes where it ran: a directory
# with its own VORTEL.DAT plays there; anywhere else the player's own
# directory is made, given the installed maze once and never again, and
# played in; the status comes back; paths of any shape are safe; a
# directory that cannot be made is an error on standard error; the files
# beside the command are used before the installed paths.
source "$(dirname "$0")/lib.sh"
E2E_NEEDS="" e2e_init "$@"

T=$E2E_DIR/launcher
# An installed tree: the command in bin/, the program and the maze in lib/.
# Arguments: the tree, the paths the command was installed with.
install_tree() {
    mkdir -p "$1/bin" "$1/lib"
    printf 'the installed maze\r\n' > "$1/lib/VORTEL.DAT"
    cat > "$1/lib/program" <<'SH'
#!/bin/sh
# Notes its directory, itself and its arguments; ends with the status or
# the signal asked for.
{ pwd; echo "$0"; for a in "$@"; do printf '[%s]\n' "$a"; done; } > "$RAN"
[ -z "${SIGNAL:-}" ] || kill -s "$SIGNAL" $$
exit "${STATUS:-0}"
SH
    chmod +x "$1/lib/program"
    sed -e "s|@VORTEL_PROGRAM@|$2/lib/program|" -e "s|@VORTEL_DATA_FILE@|$2/lib/VORTEL.DAT|" \
        -e "s|@VORTEL_PROGRAM_FROM_HERE@|../lib/program|" \
        -e "s|@VORTEL_DATA_FILE_FROM_HERE@|../lib/VORTEL.DAT|" \
        -e "s|@VORTEL_COMMAND@|vortel|" -e "s|@VORTEL_VERSION@|1.2.3|" \
        "$SOURCE_DIR/dist/vortel.in" > "$1/bin/vortel"
    chmod +x "$1/bin/vortel"
    if grep -q "@VORTEL_" "$1/bin/vortel"; then
        fail "a placeholder is left: $(grep @VORTEL_ "$1/bin/vortel")"
    fi
}
install_tree "$T" "$T"
export RAN=$T/ran

# Runs the launcher from directory $1 with the environment settings after
# it; sets STATUS_SEEN, OUT and ERR.
launch() {
    local from=$1
    shift
    rm -f "$RAN"
    set +e
    (cd "$from" && env "$@" ${AS:-} "${LAUNCHER:-$T/bin/vortel}" ${ARGS[@]+"${ARGS[@]}"}) \
        > "$T/out" 2> "$T/err"
    STATUS_SEEN=$?
    set -e
    OUT=$(cat "$T/out")
    ERR=$(cat "$T/err")
}
ran_in() { head -n 1 "$RAN"; }

# The game takes no options: the command answers --help and --version on
# standard output, and refuses anything else in one line.
ARGS=(--help)
launch "$T" HOME="$T/home"
[ "$STATUS_SEEN" = 0 ] && [ ! -e "$RAN" ] || fail "--help: status $STATUS_SEEN, or the game ran"
[[ $OUT == "Usage: vortel"* && $OUT == *"See vortel(6)"* ]] || fail "--help wrote '$OUT'"
[ -z "$ERR" ] || fail "--help wrote '$ERR' on standard error"
ARGS=(--version)
launch "$T" HOME="$T/home"
[ "$STATUS_SEEN" = 0 ] && [ "$OUT" = "vortel 1.2.3" ] && [ -z "$ERR" ] ||
    fail "--version: status $STATUS_SEEN, '$OUT', '$ERR'"
for bad in -x --sound "one arg" '$(two)'; do
    ARGS=("$bad")
    launch "$T" HOME="$T/home"
    [ "$STATUS_SEEN" = 2 ] && [ ! -e "$RAN" ] || fail "'$bad': status $STATUS_SEEN, or the game ran"
    [ "$ERR" = "vortel: takes no options (see vortel --help)" ] && [ -z "$OUT" ] ||
        fail "'$bad': '$OUT' '$ERR'"
done
ARGS=()

# A maze of one's own: played where it is, the status passed on.
mkdir "$T/own"
echo "my maze" > "$T/own/VORTEL.DAT"
launch "$T/own" HOME="$T/home" STATUS=7
[ "$STATUS_SEEN" = 7 ] || fail "status $STATUS_SEEN, not the program's 7"
[ "$(ran_in)" = "$T/own" ] || fail "ran in $(ran_in), not beside its own maze"
[ "$(sed -n '3,$p' "$RAN")" = "" ] || fail "arguments: $(cat "$RAN")"
[ -z "$OUT$ERR" ] || fail "the launcher said something: '$OUT' '$ERR'"
[ ! -e "$T/home" ] || fail "the player's directory was made though not needed"

# A maze that is not the player's, or in a directory others can write (a
# planted one in /tmp), or where the record cannot be kept: played in the
# player's own directory, said in one line.
played_elsewhere() {
    local why=$1 home=$2
    [ "$STATUS_SEEN" = 0 ] || fail "$why: status $STATUS_SEEN"
    [ "$(ran_in)" = "$home/.local/share/vortel" ] || fail "$why: ran in $(ran_in)"
    [ "$ERR" = "vortel: $why, so the game plays in your own directory, $home/.local/share/vortel" ] ||
        fail "$why: standard error reads '$ERR'"
}
mkdir "$T/theirs" "$T/open"
echo "their maze" > "$T/theirs/VORTEL.DAT"
chown 2002 "$T/theirs/VORTEL.DAT"
launch "$T/theirs" HOME="$T/home7"
played_elsewhere "VORTEL.DAT here is another user's" "$T/home7"
echo "my maze" > "$T/open/VORTEL.DAT"
chmod 1777 "$T/open"
launch "$T/open" HOME="$T/home7"
played_elsewhere "others can write in this directory" "$T/home7"
if command -v setpriv > /dev/null; then
    # As a user who owns the maze but cannot write beside it.
    mkdir "$T/locked" "$T/home8" "$T/ranby"
    echo "my maze" > "$T/locked/VORTEL.DAT"
    chown -R 2001 "$T/locked" "$T/home8"
    chmod 555 "$T/locked"
    chmod 777 "$T/ranby"
    chmod 755 "$E2E_DIR" "$T" "$T/bin" "$T/lib"
    RAN=$T/ranby/ran AS="setpriv --reuid=2001 --regid=2001 --clear-groups --" \
        launch "$T/locked" HOME="$T/home8" RAN="$T/ranby/ran"
    RAN=$T/ranby/ran played_elsewhere "the record cannot be kept here" "$T/home8"

    # A directory of mode 2775 whose group has another member counts as
    # shared; one whose group is the player's alone does not.
    if command -v useradd > /dev/null || [ "${VORTEL_E2E_REQUIRE_TOOLS:-0}" = 1 ]; then
        e2e_group_of_two
        mkdir "$T/team" "$T/home9"
        echo "my maze" > "$T/team/VORTEL.DAT"
        chown -R "${E2E_MEMBERS[0]}:$E2E_GROUP" "$T/team" "$T/home9"
        chmod 2775 "$T/team"
        as_member="setpriv --reuid=${E2E_MEMBER_UIDS[0]} --regid=$E2E_GROUP --clear-groups --"
        RAN=$T/ranby/ran AS=$as_member launch "$T/team" HOME="$T/home9" RAN="$T/ranby/ran"
        RAN=$T/ranby/ran played_elsewhere "other members of its group can write in this directory" "$T/home9"
        userdel "${E2E_MEMBERS[1]}"
        RAN=$T/ranby/ran AS=$as_member launch "$T/team" HOME="$T/home9" RAN="$T/ranby/ran"
        [ "$(RAN=$T/ranby/ran ran_in)" = "$T/team" ] && [ -z "$ERR" ] ||
            fail "a group of the player's alone: ran in $(RAN=$T/ranby/ran ran_in), '$ERR'"
    fi
fi


# Killed by a signal: the same for whoever started the command.
launch "$T/own" HOME="$T/home" SIGNAL=TERM
[ "$STATUS_SEEN" = 143 ] || fail "status $STATUS_SEEN after a terminate signal, not 143"

# Anywhere else: the player's own directory, made and given the maze.
mkdir "$T/empty"
launch "$T/empty" HOME="$T/home" STATUS=255
play=$T/home/.local/share/vortel
[ "$STATUS_SEEN" = 255 ] || fail "status $STATUS_SEEN, not 255"
[ "$(ran_in)" = "$play" ] || fail "ran in $(ran_in), not in $play"
cmp -s "$play/VORTEL.DAT" "$T/lib/VORTEL.DAT" || fail "the maze was not copied"
[ -z "$OUT$ERR" ] || fail "the launcher said something: '$OUT' '$ERR'"
[ -z "$(ls -A "$T/empty")" ] || fail "files left where it was started: $(ls -A "$T/empty")"
[ "$(ls -A "$play")" = VORTEL.DAT ] || fail "the play directory holds $(ls -A "$play")"

# A maze already there is the player's: never overwritten.
echo "edited" > "$play/VORTEL.DAT"
launch "$T/empty" HOME="$T/home"
[ "$(cat "$play/VORTEL.DAT")" = edited ] || fail "the player's maze was overwritten"
rm "$play/VORTEL.DAT"
ln -s "$T/nowhere" "$play/VORTEL.DAT"
launch "$T/empty" HOME="$T/home"
[ -L "$play/VORTEL.DAT" ] && [ ! -e "$T/nowhere" ] || fail "a broken link of the player's was replaced"
rm "$play/VORTEL.DAT"

# XDG_DATA_HOME when absolute; a relative one is ignored.
launch "$T/empty" HOME="$T/home" XDG_DATA_HOME="$T/xdg"
[ "$(ran_in)" = "$T/xdg/vortel" ] || fail "ran in $(ran_in), not under XDG_DATA_HOME"
launch "$T/empty" HOME="$T/home2" XDG_DATA_HOME=relative
[ "$(ran_in)" = "$T/home2/.local/share/vortel" ] || fail "a relative XDG_DATA_HOME was used"
[ ! -e "$T/empty/relative" ] || fail "a relative XDG_DATA_HOME was made"

# Another user's XDG_DATA_HOME, or its vortel folder, or one others can
# write: the player's own directory under HOME instead, said in one line.
mkdir -p "$T/xdg-theirs/vortel" "$T/xdg-open/vortel"
echo "their maze" > "$T/xdg-theirs/vortel/VORTEL.DAT"
chown -R 2002 "$T/xdg-theirs"
chmod 777 "$T/xdg-open/vortel"
for case in "$T/xdg-theirs:another user owns $T/xdg-theirs" \
    "$T/xdg-open:others can write in $T/xdg-open/vortel"; do
    launch "$T/empty" HOME="$T/home10" XDG_DATA_HOME="${case%%:*}"
    [ "$(ran_in)" = "$T/home10/.local/share/vortel" ] || fail "${case%%:*}: ran in $(ran_in): $ERR"
    [ "$ERR" = "vortel: XDG_DATA_HOME is not yours alone (${case#*:}), so the game plays in $T/home10/.local/share/vortel" ] ||
        fail "${case%%:*}: standard error reads '$ERR'"
done
[ "$(cat "$T/xdg-theirs/vortel/VORTEL.DAT")" = "their maze" ] || fail "their maze was touched"
# The player's own directory itself shared: nowhere to play, said.
chmod 777 "$T/home10/.local/share/vortel"
launch "$T/empty" HOME="$T/home10"
[ "$STATUS_SEEN" = 1 ] && [ ! -e "$RAN" ] || fail "played in a shared own directory: status $STATUS_SEEN"
[ "$ERR" = "vortel: others can write in $T/home10/.local/share/vortel, so there is no directory of yours alone to play in: $T/home10/.local/share/vortel" ] ||
    fail "a shared own directory: standard error reads '$ERR'"

# Paths of any shape, and a CDPATH that would make cd talk.
odd=$T/$'-a b\n$(touch pwned)*\'"\\'
launch "$T/empty" HOME="$odd" CDPATH="$T"
[ "$STATUS_SEEN" = 0 ] || fail "status $STATUS_SEEN with an odd HOME: $ERR"
[ -f "$odd/.local/share/vortel/VORTEL.DAT" ] || fail "no maze under the odd HOME"
[ ! -e "$T/empty/pwned" ] && [ ! -e pwned ] || fail "a path was run as a command"
[ -z "$OUT$ERR" ] || fail "the launcher said something: '$OUT' '$ERR'"
# A relative HOME is refused, as a relative XDG_DATA_HOME is ignored.
launch "$T/empty" HOME=relative CDPATH="$T/empty"
[ "$STATUS_SEEN" = 1 ] && [ ! -e "$RAN" ] || fail "ran with a relative HOME: status $STATUS_SEEN"
[ "$ERR" = "vortel: HOME is not an absolute path, so there is no directory to play in: relative" ] ||
    fail "with a relative HOME standard error reads '$ERR'"
[ ! -e "$T/empty/relative" ] || fail "a relative HOME was made"
launch "$T/empty" HOME=relative XDG_DATA_HOME="$T/xdg2"
[ "$(ran_in)" = "$T/xdg2/vortel" ] || fail "an absolute XDG_DATA_HOME needs no HOME: ran in $(ran_in)"

# No directory to play in: said on standard error, the program not run.
touch "$T/file"
launch "$T/empty" HOME="$T/file"
[ "$STATUS_SEEN" != 0 ] || fail "a directory that cannot be made ended with status 0"
[ ! -e "$RAN" ] || fail "the program ran without a directory to play in"
grep -q "^vortel: cannot create the directory to play in: $T/file/.local/share/vortel$" \
    "$T/err" || fail "standard error reads '$ERR'"
[ -z "$OUT" ] || fail "the launcher wrote '$OUT' on standard output"
launch "$T/empty" -u HOME -u XDG_DATA_HOME
[ "$STATUS_SEEN" != 0 ] && [ ! -e "$RAN" ] || fail "ran without HOME"
[ "$ERR" = "vortel: HOME is not set, so there is no directory to play in" ] ||
    fail "without HOME standard error reads '$ERR'"

# A staged tree runs its own program and copies its own maze, though the
# paths it was installed with hold others; a copy of the command elsewhere
# falls back to those paths; so does one started by a relative name.
install_tree "$T/stage" /nonexistent
printf 'the staged maze\r\n' > "$T/stage/lib/VORTEL.DAT"
install_tree "$T/stage2" "$T/stage"
LAUNCHER=$T/stage2/bin/vortel
rm "$T/stage2/lib/program" "$T/stage2/lib/VORTEL.DAT"
launch "$T/empty" HOME="$T/home4"
[ "$(sed -n 2p "$RAN")" = "$T/stage/lib/program" ] || fail "ran $(sed -n 2p "$RAN"), not the installed path"
grep -q staged "$T/home4/.local/share/vortel/VORTEL.DAT" || fail "not the installed maze"
LAUNCHER=$T/stage/bin/vortel
launch "$T/empty" HOME="$T/home5"
[ "$(sed -n 2p "$RAN")" = "$T/stage/bin/../lib/program" ] || fail "ran $(sed -n 2p "$RAN"), not the staged one"
grep -q staged "$T/home5/.local/share/vortel/VORTEL.DAT" || fail "not the staged maze"
LAUNCHER=./vortel
launch "$T/stage/bin" HOME="$T/home6"
[ "$(sed -n 2p "$RAN")" = "$T/stage/bin/../lib/program" ] || fail "ran $(sed -n 2p "$RAN") by a relative name"
[ "$(ran_in)" = "$T/home6/.local/share/vortel" ] || fail "ran in $(ran_in) by a relative name"
unset LAUNCHER

# No installed maze to copy: an error, and no half copy left behind.
mv "$T/lib/VORTEL.DAT" "$T/lib/away"
launch "$T/empty" HOME="$T/home3"
[ "$STATUS_SEEN" != 0 ] && [ ! -e "$RAN" ] || fail "ran without a maze"
grep -q "^vortel: cannot copy $T/lib/VORTEL.DAT into $T/home3/.local/share/vortel$" \
    "$T/err" || fail "standard error reads '$ERR'"
[ -z "$(ls -A "$T/home3/.local/share/vortel")" ] || fail "a partial copy was left"
echo "PASS"
