#!/usr/bin/env bash
# The game installed under DESTDIR as a Debian game is laid out: the command
# in games/, the program in lib/games/vortel, the maze, the manual (readable
# with and without UTF-8) and the menu entry. The staged command, started
# in tmux from an empty directory with a fresh HOME, plays in
# ~/.local/share/vortel and keeps the record there; started beside a maze of
# one's own, it plays that one, there.
source "$(dirname "$0")/lib.sh"
E2E_NEEDS="tmux python3 man desktop-file-validate appstreamcli identify" e2e_init "$@"

build=$(dirname "$E2E_BUILT")
[ -f "$build/cmake_install.cmake" ] || fail "no install script in $build"
cache() { sed -n "s|^$1:[A-Z]*=||p" "$build/CMakeCache.txt"; }
prefix=$(cache CMAKE_INSTALL_PREFIX)
# Relative places, as the defaults are.
games=$(cache VORTEL_INSTALL_GAMESDIR)
programs=$(cache VORTEL_INSTALL_PROGRAMDIR)
data=$(cache VORTEL_INSTALL_DATADIR)
# GNUInstallDirs keeps these empty in the cache until they are set.
share=$(cache CMAKE_INSTALL_DATAROOTDIR)
share=${share:-share}
man=$(cache CMAKE_INSTALL_MANDIR)
man=${man:-$share/man}

stage=$E2E_DIR/stage
DESTDIR=$stage cmake --install "$build" > "$E2E_DIR/install.log" ||
    fail "the install failed: $(cat "$E2E_DIR/install.log")"
root=$stage$prefix
# The window's program comes along unless the build left it out.
window=${VORTEL_E2E_WINDOW:-1}
metainfo=$share/metainfo/org.example.vortel.metainfo.xml
files=("$games/vortel" "$programs/vortel" "$data/VORTEL.DAT" "$man/man6/vortel.6"
       "$share/applications/vortel.desktop" "$metainfo")
programs_installed=("$games/vortel" "$programs/vortel")
icon_sizes=(16 32 48 64)
if [ "$window" = 1 ]; then
    files+=("$games/vortel-window" "$programs/vortel-window" "$share/applications/vortel-window.desktop")
    programs_installed+=("$games/vortel-window" "$programs/vortel-window")
    for size in "${icon_sizes[@]}"; do
        files+=("$share/icons/hicolor/${size}x$size/apps/vortel.png")
    done
fi
for file in "${files[@]}"; do
    [ -f "$root/$file" ] || fail "not installed: $prefix/$file (installed: $(cd "$stage" && find . -type f))"
done
for program in "${programs_installed[@]}"; do
    [ -x "$root/$program" ] || fail "$prefix/$program is not executable"
done
cmp -s "$root/$data/VORTEL.DAT" "$SOURCE_DIR/data/VORTEL.DAT" || fail "the installed maze differs"
[ "$(find "$stage" -type f | wc -l)" = "${#files[@]}" ] || fail "other files installed: $(find "$stage" -type f)"

# The icon of each size is a PNG of that size.
if [ "$window" = 1 ]; then
    for size in "${icon_sizes[@]}"; do
        shape=$(identify -format '%m %wx%h' "$root/$share/icons/hicolor/${size}x$size/apps/vortel.png")
        [ "$shape" = "PNG ${size}x$size" ] || fail "the ${size}-pixel icon is a $shape"
    done
    # vortel-window's manual is vortel's.
    [ "$(readlink "$root/$man/man6/vortel-window.6")" = vortel.6 ] ||
        fail "vortel-window.6 is no link to vortel.6"
fi
appstreamcli validate --pedantic --no-net "$root/$metainfo" > "$E2E_DIR/metainfo.log" 2>&1 ||
    fail "the metainfo is not valid: $(cat "$E2E_DIR/metainfo.log")"
grep -q "Validation was successful\.$" "$E2E_DIR/metainfo.log" ||
    fail "the metainfo has remarks: $(cat "$E2E_DIR/metainfo.log")"

# The main menu entry is the window's; the terminal's one opens a terminal on
# the installed command, beside it.
if [ "$window" = 1 ]; then
    main_name="VORTEL" terminal_name="VORTEL (terminal)" main_entry=vortel-window.desktop
else
    main_name="" terminal_name="VORTEL" main_entry=vortel.desktop
fi
grep -qF "<launchable type=\"desktop-id\">$main_entry</launchable>" "$root/$metainfo" ||
    fail "the metainfo does not launch $main_entry"
entry=$root/$share/applications/vortel.desktop
grep -qx "Name=$terminal_name" "$entry" || fail "the terminal's entry is $(grep ^Name= "$entry")"
grep -qx "Terminal=true" "$entry" || fail "the menu entry does not ask for a terminal"
grep -qx "Categories=Game;ArcadeGame;" "$entry" || fail "the menu entry's categories"
grep -qx "Exec=$prefix/$games/vortel" "$entry" || fail "the menu entry runs $(grep ^Exec "$entry")"
entries=("$entry")
# The window's entry opens none, on its own command.
if [ "$window" = 1 ]; then
    window_entry=$root/$share/applications/vortel-window.desktop
    grep -qx "Terminal=false" "$window_entry" || fail "the window's menu entry asks for a terminal"
    grep -qx "Name=$main_name" "$window_entry" || fail "the window's entry is $(grep ^Name= "$window_entry")"
    grep -qx "Icon=vortel" "$entry" && grep -qx "Icon=vortel" "$window_entry" ||
        fail "the menu entries show no icon"
    grep -qx "Exec=$prefix/$games/vortel-window" "$window_entry" ||
        fail "the window's menu entry runs $(grep ^Exec "$window_entry")"
    entries+=("$window_entry")
fi
desktop-file-validate "${entries[@]}" || fail "a menu entry is not valid"

# The manual names the installed paths and reads without warnings, in
# plain ASCII where the locale has no UTF-8.
page=$root/$man/man6/vortel.6
if grep -n "@[A-Z_]*@" "$page"; then fail "placeholders left in the manual"; fi
for locale in C C.UTF-8; do
    LANG=$locale LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" > "$E2E_DIR/man.txt" \
        2> "$E2E_DIR/man.err" || fail "man failed under $locale: $(cat "$E2E_DIR/man.err")"
    [ ! -s "$E2E_DIR/man.err" ] || fail "man warns under $locale: $(cat "$E2E_DIR/man.err")"
    grep -qF "$prefix/$data/VORTEL.DAT" "$E2E_DIR/man.txt" || fail "the manual lacks the maze's path"
    grep -qF "$prefix/$programs/vortel" "$E2E_DIR/man.txt" || fail "the manual lacks the program's path"
done
if LC_ALL=C grep -q '[^ -~]' "$E2E_DIR/man.txt"; then :; else
    fail "the UTF-8 manual shows no glyph"
fi
LANG=C LC_ALL=C MANWIDTH=80 man -l "$page" 2> /dev/null > "$E2E_DIR/man.txt"
if LC_ALL=C grep -n '[^ -~]' "$E2E_DIR/man.txt"; then fail "the ASCII manual holds other bytes"; fi
grep -q "Gremlins (&)" "$E2E_DIR/man.txt" || fail "the ASCII manual's gremlin is not the game's &"

# From the title: sound off, a game started and cancelled, and the next
# game's ready screen (which saves the record of the cancelled one) left
# with Esc.
play_a_cancelled_game() {
    e2e_keys n
    e2e_wait_for "<< Press <ENTER> when ready >>"
    e2e_keys Enter
    e2e_wait_for "[ 0.250]"
    e2e_keys Escape
    e2e_wait_for "GAME CANCELED BY PLAYER!"
    e2e_wait_for "Play again(Y/N)?"
    e2e_keys y
    e2e_wait_for "<< Press <ENTER> when ready >>"
    e2e_keys Escape
    e2e_wait_exit
}

# A cross-build's installed programs run through the emulator from here on.
for program in "${programs_installed[@]}"; do
    case $program in "$programs"/*) e2e_runnable_in_place "$root/$program" ;; esac
done

# From an empty directory: the player's own directory, made and played in.
home=$E2E_DIR/home
mkdir "$home"
VORTEL=$root/$games/vortel
e2e_start HOME="$home" XDG_DATA_HOME=
e2e_wait_for "Do you want the sound on(Y/n)?"
play_a_cancelled_game
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0: $(e2e_stderr)"
e2e_check_terminal_restored
[ ! -s "$E2E_DIR/stderr" ] || fail "unexpected standard error: $(e2e_stderr)"
own=$home/.local/share/vortel
[ -s "$own/VORTEL.TOP" ] || fail "no record in $own: $(ls -A "$own")"
cmp -s "$own/VORTEL.DAT" "$SOURCE_DIR/data/VORTEL.DAT" || fail "the maze was not copied whole"
[ -z "$(ls -A "$PLAY")" ] || fail "files left where it was started: $(ls -A "$PLAY")"
e2e_tmux kill-server

# Beside a maze of one's own: that maze, played where it is.
rm -f "$E2E_DIR/status" "$E2E_DIR/pid"
python3 - "$SOURCE_DIR/data/VORTEL.DAT" "$PLAY/VORTEL.DAT" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
assert b"mind the gremlins!" in data
open(sys.argv[2], "wb").write(data.replace(b"mind the gremlins!", b"MIND THE GREMLINS!"))
PY
e2e_start HOME="$home" XDG_DATA_HOME=
e2e_wait_for "Eat dots, grab prizes, and MIND THE GREMLINS!"
play_a_cancelled_game
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0: $(e2e_stderr)"
[ -s "$PLAY/VORTEL.TOP" ] || fail "no record beside the maze of one's own"
grep -q "MIND THE GREMLINS!" "$own/VORTEL.DAT" && fail "the player's directory got the other maze"

if [ "$window" = 1 ]; then
    # The window's command plays in the same places: from an empty directory it
    # makes the player's own and starts the window program there, which without
    # a display says so.
    window_home=$E2E_DIR/window-home
    mkdir "$window_home" "$E2E_DIR/empty"
    status=0
    (cd "$E2E_DIR/empty" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$window_home" XDG_DATA_HOME= \
        "$root/$games/vortel-window" 2> "$E2E_DIR/window.err") || status=$?
    [ "$status" = 1 ] || fail "the window's command without a display ended with $status, not 1"
    grep -q "vortel plays the game in a terminal" "$E2E_DIR/window.err" ||
        fail "the window's command says: $(cat "$E2E_DIR/window.err")"
    cmp -s "$window_home/.local/share/vortel/VORTEL.DAT" "$SOURCE_DIR/data/VORTEL.DAT" ||
        fail "the window's command did not set up the player's own directory"
fi
echo "PASS"
