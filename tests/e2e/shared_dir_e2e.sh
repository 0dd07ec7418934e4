#!/usr/bin/env bash
# The record in a directory other users share, and records that are hard to
# keep: another user's planted link is never written through, a temporary
# held by a game stopped in the middle of its save is never cleaned away, a
# record that cannot be read is never replaced unread, and two games saving
# at once keep the higher score. Other users are uids of their own, through
# setpriv (this needs the superuser).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_screen.sh"
e2e_init "$@"
WRITER=${VORTEL_E2E_RECORD_WRITER:?the record writer is needed}
PRELOAD=${VORTEL_E2E_THROW_ON_READ_LIB:?the failing read() library is needed}
e2e_need setpriv flock
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: other users' uids need the superuser"
    exit $E2E_SKIP_STATUS
fi
PLAYER=2001
OTHER=2002
# The players below must reach their directories, and the programs wherever
# the build lies: copies of them beside the directories.
chmod 755 "$E2E_DIR"
mkdir -m 755 "$E2E_DIR/bin"
cp "$E2E_BUILT" "$WRITER" "$E2E_DIR/bin/"
VORTEL=$E2E_DIR/bin/$(basename "$E2E_BUILT")
WRITER=$E2E_DIR/bin/$(basename "$WRITER")
# A cross-build's copies run through the emulator.
e2e_runnable_in_place "$VORTEL"
e2e_runnable_in_place "$WRITER"
as() {
    local uid=$1
    shift
    setpriv --reuid="$uid" --regid="$uid" --clear-groups -- "$@"
}
OLD_RECORD=$'01-02-2000,03:04:05,-5 \r\n'
HIGH_RECORD=$'01-02-2000,03:04:05, 5000 \r\n'

# The game as the player (uid 2001).
start_as_player() {
    cat > "$E2E_DIR/as-player.sh" <<SCRIPT
#!/bin/sh
exec setpriv --reuid=$PLAYER --regid=$PLAYER --clear-groups -- $(printf '%q' "$VORTEL")
SCRIPT
    chmod 755 "$E2E_DIR/as-player.sh"
    local real=$VORTEL
    VORTEL=$E2E_DIR/as-player.sh
    e2e_start "$@"
    VORTEL=$real
}

# The player's game in DIRECTORY, whose first ready screen saves: the save
# is refused with the error report, and the game ends with status 255.
refused_save_in() {
    PLAY=$1 start_as_player
    e2e_wait_for "Do you want the sound on(Y/n)? _" 20
    e2e_keys n
    e2e_wait_for "Permission denied in line 0 of module VORTEL" 20
    sleep 1
    e2e_keys Enter
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 255 ] || fail "$2: exit status $E2E_STATUS, not 255"
}

# In a sticky directory all can write, another user plants the maze and
# VORTEL.TOP as a link to the player's notes (which happen to read as a
# record below 0, so the first ready screen saves). The save is refused with
# the report and a note that says why; the notes and the player's other
# files stay as they were.
planted_link() {
    local home=$E2E_DIR/home shared=$E2E_DIR/shared
    mkdir "$home" "$shared"
    chmod 1777 "$shared"
    printf 'milk,eggs,-5 \r\n' > "$home/notes.txt"
    printf 'kept\n' > "$home/.notes.txt.abc123"
    touch -d '1 hour ago' "$home/.notes.txt.abc123"
    chown -R "$PLAYER:$PLAYER" "$home"
    cp "$SOURCE_DIR/data/VORTEL.DAT" "$shared/VORTEL.DAT"
    chown "$OTHER:$OTHER" "$shared/VORTEL.DAT"
    as "$OTHER" ln -s "$home/notes.txt" "$shared/VORTEL.TOP"
    refused_save_in "$shared" "planted link"
    [ "$(cat "$home/notes.txt")" = "$(printf 'milk,eggs,-5 \r\n')" ] ||
        fail "the player's notes became '$(cat -A "$home/notes.txt")'"
    [ -e "$home/.notes.txt.abc123" ] || fail "the player's own .notes.txt.abc123 was deleted"
    [ -L "$shared/VORTEL.TOP" ] || fail "the planted link was replaced"
    [ -z "$(find "$home" "$shared" -name '.VORTEL.TOP.*' -o -name '.notes.txt.??????' ! -name '*abc123')" ] ||
        fail "a temporary was left: $(find "$home" "$shared" -name '.*.??????')"
    grep -qF "VORTEL.TOP: Permission denied in $shared (not written through a symbolic link that another user (uid $OTHER) owns)" \
        "$E2E_DIR/stderr" || fail "planted link: standard error reads '$(e2e_stderr)'"
    e2e_check_terminal_restored
    echo "ok: another user's link refused, the player's notes and files as they were"
}

# A save stopped in the middle for over a minute holds its temporary (here
# a lock held from outside on an hour-old one): another game's save keeps
# it, and still clears the unheld one a killed save left.
held_temporary() {
    e2e_copy_data
    printf '%s' "$OLD_RECORD" > "$PLAY/VORTEL.TOP"
    echo held > "$PLAY/.VORTEL.TOP.Held01"
    echo left > "$PLAY/.VORTEL.TOP.Left01"
    touch -d '1 hour ago' "$PLAY/.VORTEL.TOP.Held01" "$PLAY/.VORTEL.TOP.Left01"
    flock "$PLAY/.VORTEL.TOP.Held01" sleep 60 &
    local holder=$!
    for _ in $(seq 50); do
        flock -n "$PLAY/.VORTEL.TOP.Held01" true || break
        sleep 0.1
    done
    e2e_start
    e2e_wait_for "Do you want the sound on(Y/n)? _" 20
    e2e_keys n
    e2e_wait_for "<< Press <ENTER> when ready >>" 30
    grep -q ', 0 ' "$PLAY/VORTEL.TOP" || fail "the record was not saved: '$(cat -A "$PLAY/VORTEL.TOP")'"
    [ -e "$PLAY/.VORTEL.TOP.Held01" ] || fail "the held temporary was cleaned away"
    [ ! -e "$PLAY/.VORTEL.TOP.Left01" ] || fail "the temporary a killed save left stayed"
    kill "$holder" 2>/dev/null || true
    e2e_keys Escape
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || fail "held temporary: exit status $E2E_STATUS, not 0"
    echo "ok: a held temporary kept through another game's save, a left one cleared"
}

# A record of 5000 that the player cannot read (mode 000): the game shows
# TOP SCORE 0 and says why at the end, the file untouched; a game that saves
# over it keeps it aside as VORTEL.TOP.unreadable, and the new record can
# be read back. A record whose reads fail (EIO) is kept the same way.
unreadable_record() {
    local mine=$E2E_DIR/mine
    mkdir "$mine"
    cp "$SOURCE_DIR/data/VORTEL.DAT" "$mine/VORTEL.DAT"
    printf '%s' "$HIGH_RECORD" > "$mine/VORTEL.TOP"
    chmod 000 "$mine/VORTEL.TOP"
    chown -R "$PLAYER:$PLAYER" "$mine"
    PLAY=$mine start_as_player
    e2e_wait_for "Do you want the sound on(Y/n)? _" 20
    e2e_keys n
    e2e_wait_for "<< Press <ENTER> when ready >>" 30
    e2e_expect_at 25 58 "[ TOP SCORE:      0 ]"
    e2e_keys Escape
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || fail "unreadable record: exit status $E2E_STATUS, not 0"
    [ "$(e2e_stderr)" = "vortel: VORTEL.TOP: could not be read (Permission denied) in $mine" ] ||
        fail "unreadable record: standard error reads '$(e2e_stderr)'"
    [ "$(stat -c %a "$mine/VORTEL.TOP")" = 0 ] && [ "$(cat "$mine/VORTEL.TOP")" = "$(printf '%s' "$HIGH_RECORD")" ] ||
        fail "the unreadable record was changed"

    # A game of 10 saving over it.
    as "$PLAYER" "$WRITER" "$mine" --game 10 0 2> "$E2E_DIR/writer.err" ||
        fail "the save over an unreadable record failed: $(cat "$E2E_DIR/writer.err")"
    [ "$(cat "$mine/VORTEL.TOP.unreadable")" = "$(printf '%s' "$HIGH_RECORD")" ] ||
        fail "the record of 5000 was not kept aside"
    grep -q ', 10 ' "$mine/VORTEL.TOP" || fail "the new record is '$(cat -A "$mine/VORTEL.TOP")'"
    as "$PLAYER" cat "$mine/VORTEL.TOP" > /dev/null || fail "the new record cannot be read back"
    grep -qF "VORTEL.TOP: could not be read (Permission denied), so it was kept as VORTEL.TOP.unreadable" \
        "$E2E_DIR/writer.err" || fail "the player was not told: $(cat "$E2E_DIR/writer.err")"

    local failing=$E2E_DIR/failing
    mkdir "$failing"
    printf '%s' "$HIGH_RECORD" > "$failing/VORTEL.TOP"
    LD_PRELOAD=$PRELOAD VORTEL_E2E_EIO_ON_READ=/VORTEL.TOP "$WRITER" "$failing" --game 10 0 \
        2> "$E2E_DIR/writer.err" || fail "the save over a failing record failed: $(cat "$E2E_DIR/writer.err")"
    [ "$(cat "$failing/VORTEL.TOP.unreadable")" = "$(printf '%s' "$HIGH_RECORD")" ] ||
        fail "the record whose reads fail was not kept aside"
    grep -qF "could not be read (Input/output error), so it was kept as VORTEL.TOP.unreadable" \
        "$E2E_DIR/writer.err" || fail "EIO: the player was not told: $(cat "$E2E_DIR/writer.err")"
    echo "ok: an unreadable record shown as 0, said, kept aside when saved over"
}

# The player's own link ~/bashrc_link -> ~/dot/bashrc, hard-linked by
# another user as VORTEL.TOP into a sticky directory all can write, where
# hard links to others' files are allowed (fs.protected_hardlinks=0): the
# link is the player's, but someone else put it there. The game refuses to
# write through it and says why; the link and the player's file stay.
hard_linked_link() {
    e2e_with_sysctl fs.protected_hardlinks 0 hard_linked_link_unprotected
}
hard_linked_link_unprotected() {
    local home=$E2E_DIR/home shared=$E2E_DIR/shared
    mkdir -p "$home/dot" "$shared"
    chmod 1777 "$shared"
    printf 'milk,eggs,-5 \r\n' > "$home/dot/bashrc"
    ln -s "$home/dot/bashrc" "$home/bashrc_link"
    chown -hR "$PLAYER:$PLAYER" "$home"
    cp "$SOURCE_DIR/data/VORTEL.DAT" "$shared/VORTEL.DAT"
    chown "$OTHER:$OTHER" "$shared/VORTEL.DAT"
    as "$OTHER" ln -P "$home/bashrc_link" "$shared/VORTEL.TOP" ||
        fail "another user could not hard-link the player's link"
    [ "$(stat -c %u "$shared/VORTEL.TOP")" = "$PLAYER" ] || fail "the hard link is not the player's link"
    refused_save_in "$shared" "hard-linked link"
    [ "$(cat "$home/dot/bashrc")" = "$(printf 'milk,eggs,-5 \r\n')" ] ||
        fail "the player's file became '$(cat -A "$home/dot/bashrc")'"
    [ -L "$shared/VORTEL.TOP" ] && [ -L "$home/bashrc_link" ] || fail "a link was replaced"
    grep -qF "VORTEL.TOP: Permission denied in $shared (not written through a symbolic link in a directory that others can write, sticky or not)" \
        "$E2E_DIR/stderr" || fail "hard-linked link: standard error reads '$(e2e_stderr)'"
    e2e_check_terminal_restored
    echo "ok: the player's link hard-linked into a shared directory refused, the player's file as it was"
}

# A directory of mode 2775 whose group has another member: while the
# player's game waits on its ready screen, that member renames the player's
# own VORTEL.DAT link (to ~/mazes/my.dat) to VORTEL.TOP. The save refuses to
# write through it; my.dat stays as it was.
group_writable() {
    local home=$E2E_DIR/home dir=$E2E_DIR/team
    local player=${E2E_MEMBER_UIDS[0]} member=${E2E_MEMBER_UIDS[1]}
    mkdir -p "$home/mazes" "$dir"
    cp "$SOURCE_DIR/data/VORTEL.DAT" "$home/mazes/my.dat"
    chown -R "$player:$E2E_GROUP" "$home" "$dir"
    chmod 2775 "$dir"
    as_member() {
        local uid=$1
        shift
        setpriv --reuid="$uid" --regid="$E2E_GROUP" --clear-groups -- "$@"
    }
    as_member "$player" ln -s "$home/mazes/my.dat" "$dir/VORTEL.DAT"
    (
        sleep 1
        as_member "$member" mv "$dir/VORTEL.DAT" "$dir/VORTEL.TOP"
    ) &
    local renamer=$! status=0
    as_member "$player" "$WRITER" "$dir" --game 10 2500 2> "$E2E_DIR/writer.err" || status=$?
    wait "$renamer" || fail "the other member could not rename the player's link"
    [ "$status" = 255 ] || fail "group-writable: the save ended with $status, not 255: $(cat "$E2E_DIR/writer.err")"
    cmp -s "$home/mazes/my.dat" "$SOURCE_DIR/data/VORTEL.DAT" || fail "the player's my.dat was written"
    [ -L "$dir/VORTEL.TOP" ] || fail "the renamed link was replaced"
    grep -qF "VORTEL.TOP: Permission denied in the current directory (not written through a symbolic link in a directory that other members of its group can write)" \
        "$E2E_DIR/writer.err" || fail "group-writable: standard error reads '$(cat "$E2E_DIR/writer.err")'"
    # With the other member gone the group is the player's alone: the link
    # is theirs to write through.
    userdel "${E2E_MEMBERS[1]}"
    as_member "$player" "$WRITER" "$dir" --game 10 0 2> "$E2E_DIR/writer.err" ||
        fail "the player's own group: the save failed: $(cat "$E2E_DIR/writer.err")"
    grep -q ', 10 ' "$home/mazes/my.dat" || fail "the player's own group: my.dat is not the record"
    echo "ok: the player's link moved by another member of a group-writable directory refused, my.dat as it was; written through once the group is the player's alone"
}

# Another user holds a lock on the player's directory and on every file in
# it they can open, and in a shared directory plants the lock file itself
# and holds it: each of 20 saves of the player's ends at once with the new
# record, and a game saves its record on its ready screen as ever.
foreign_lock() {
    local mine=$E2E_DIR/mine shared=$E2E_DIR/shared
    mkdir "$mine" "$shared"
    chmod 1777 "$shared"
    cp "$SOURCE_DIR/data/VORTEL.DAT" "$mine/VORTEL.DAT"
    printf '%s' "$OLD_RECORD" > "$mine/VORTEL.TOP"
    chown -R "$PLAYER:$PLAYER" "$mine"
    # A first save makes the player's lock file.
    as "$PLAYER" "$WRITER" "$mine" --game 1 0 || fail "the first save failed"
    as "$OTHER" sh -c 'printf "" > "$1/.VORTEL.lock"' - "$shared"
    local target
    HELD=()
    # Each lock held by one process of its own, ended with the case however it ends.
    # Waited for, not tried once: the look below takes each lock for a moment.
    trap 'kill "${HELD[@]}" 2> /dev/null; e2e_tmux kill-server 2> /dev/null || true' EXIT
    for target in "$mine" "$mine"/* "$mine"/.[!.]* "$shared" "$shared/.VORTEL.lock"; do
        setpriv --reuid="$OTHER" --regid="$OTHER" --clear-groups -- \
            sh -c 'exec 9< "$1" && flock 9 && exec sleep 600' - "$target" 2> /dev/null &
        HELD+=($!)
    done
    local locked=0
    for target in "$mine" "$mine/VORTEL.DAT" "$mine/VORTEL.TOP" "$shared" "$shared/.VORTEL.lock"; do
        for _ in $(seq 50); do
            flock -n "$target" true || break
            sleep 0.1
        done
        flock -n "$target" true && echo "not held: $target" || locked=$((locked + 1))
    done
    [ "$locked" = 5 ] || fail "another user holds only $locked of the 5 locks"
    local n began took worst=0 dir
    for dir in "$mine" "$shared"; do
        for n in $(seq 10); do
            began=$(date +%s%N)
            as "$PLAYER" "$WRITER" "$dir" --game $((100 + n)) 0 2> "$E2E_DIR/writer.err" ||
                fail "a save under another user's locks failed: $(cat "$E2E_DIR/writer.err")"
            took=$((($(date +%s%N) - began) / 1000000))
            [ "$took" -gt "$worst" ] && worst=$took
        done
        grep -q ', 110 ' "$dir/VORTEL.TOP" || fail "the record in $dir is '$(cat -A "$dir/VORTEL.TOP")'"
    done
    [ "$worst" -le 1000 ] || fail "a save under another user's locks took $worst ms"
    printf '%s' "$OLD_RECORD" > "$mine/VORTEL.TOP"
    chown "$PLAYER:$PLAYER" "$mine/VORTEL.TOP"
    PLAY=$mine start_as_player
    e2e_wait_for "Do you want the sound on(Y/n)? _" 20
    began=$SECONDS
    e2e_keys n
    e2e_wait_for "<< Press <ENTER> when ready >>" 30
    grep -q ', 0 ' "$mine/VORTEL.TOP" || fail "the game's record was not saved: '$(cat -A "$mine/VORTEL.TOP")'"
    e2e_keys Escape
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 0 ] || fail "under another user's locks the game ended with $E2E_STATUS: $(e2e_stderr)"
    echo "ok: another user's locks on the directory and its files: 20 saves, the longest $worst ms; the game saved its record"
}

# Two games in one directory answer Y together with 10 and 15: both read no
# record at their set-up, both save; the file keeps 15 every time.
concurrent_savers() {
    local trial lost=0
    for trial in $(seq 12); do
        mkdir "$E2E_DIR/pair$trial"
        "$WRITER" "$E2E_DIR/pair$trial" --game 10 200 &
        "$WRITER" "$E2E_DIR/pair$trial" --game 15 200 &
    done
    wait
    for trial in $(seq 12); do
        grep -q ', 15 ' "$E2E_DIR/pair$trial/VORTEL.TOP" || lost=$((lost + 1))
    done
    [ "$lost" = 0 ] || fail "two games saving at once lost the higher record $lost times in 12"
    echo "ok: two games saving at once kept the higher record 12 times in 12"
}

e2e_case link planted_link
e2e_case held held_temporary
e2e_case unreadable unreadable_record
e2e_case concurrent concurrent_savers
e2e_case hardlink hard_linked_link
e2e_group_of_two
e2e_case group group_writable
e2e_case lock foreign_lock
e2e_wait_cases
echo "PASS"
