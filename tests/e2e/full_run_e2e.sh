#!/usr/bin/env bash
# A whole run of the real program: the title and the sound question (N),
# the ready screen, a short game cancelled by Esc, the end screen, Y, the
# next ready screen celebrating and saving the record, a second game
# cancelled, and N. The screens' texts and colours where the board puts
# them, the record file's exact bytes, status 0 and the terminal as before.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_screen.sh"
e2e_init "$@"
e2e_copy_data

YELLOW="fg=11 bg=0"
WHITE="fg=15 bg=0"
END_SCREEN="fg=11 bg=4"

# The score a cancelled game ended with, from its status line.
final_score() {
    local field
    field=$(e2e_text_at 1 10 17)
    [[ $field =~ ^\[\ SCORE:\ +(-?[0-9,]+)\ \]$ ]] || fail "no SCORE field on row 1: '$field'"
    echo "${BASH_REMATCH[1]//,/}"
}

# The picture "##,###" of a score, right-aligned in six places.
picture() { printf '%6s' "$(printf "%'d" "$1")"; }

# Enter, a few frames of play, Esc: the end screen of a cancelled game.
play_and_cancel() {
    e2e_keys Enter
    e2e_wait_gone "when ready"
    e2e_wait_for "[ SCORE:"
    e2e_expect_at 25 70 "[ 0.250]"
    e2e_expect_style 1 12 "$YELLOW"
    e2e_expect_style 1 57 "$YELLOW"
    sleep 0.6
    e2e_keys Escape
    e2e_wait_for "Play again(Y/N)?"
    e2e_expect_at 25 10 " GAME CANCELED BY PLAYER! "
    e2e_expect_at 25 60 " Play again(Y/N)? "
    local ghosts
    ghosts=$(e2e_text_at 24 20 24)
    [[ $ghosts =~ ^YOU\ LEFT\ [0-9]+\ GHOSTS?\ BEHIND ]] || fail "row 24 reads '$ghosts'"
    e2e_expect_style 24 20 "$END_SCREEN"
    e2e_expect_style 25 12 "$END_SCREEN"
}

# Title: logo rows 5 to 13 from column 19, the strips on rows 3 and 15, the
# credits and the two prompts.
e2e_start
e2e_wait_for "Do you want the sound on(Y/n)? _"
e2e_expect_at 20 24 "Do you want the sound on(Y/n)? _"
e2e_expect_at 22 24 "   < Press <Esc> to quit! >"
e2e_expect_style 20 24 "$YELLOW"
# The logo's first and eighth lines as the data file holds them (the eighth
# quoted, the quotes not shown).
logo1=$("$SOURCE_DIR/tools/dat2utf8" "$PLAY/VORTEL.DAT" | sed -n 1p)
logo8=$("$SOURCE_DIR/tools/dat2utf8" "$PLAY/VORTEL.DAT" | sed -n 8p | sed 's/^"//; s/"$//')
e2e_expect_at 5 1 "                  $logo1"
e2e_expect_at 12 19 "$logo8"
e2e_expect_style 5 19 "$WHITE"
for row in 3 15; do
    strip=$(e2e_text_at "$row" 1 76)
    glyphs=${strip//[^☼]/}
    [ "${#glyphs}" = 19 ] || fail "row $row holds ${#glyphs} gremlins, not 19: '$strip'"
    e2e_expect_style "$row" "$(($(e2e_find_glyph ☼ | cut -d' ' -f2)))" "fg=10 bg=0"
done

e2e_keys n
e2e_wait_for "<< Press <ENTER> when ready >>"
# The first game of a run: nothing to celebrate, no record file yet.
e2e_expect_at 25 2 "[ BEST SCORE:      0 ]"
e2e_expect_at 25 26 "<< Press <ENTER> when ready >>"
e2e_expect_at 25 58 "[ TOP SCORE:      0 ]"
e2e_expect_style 25 60 "$YELLOW"
e2e_expect_style 25 28 "$WHITE"
[ ! -e "$PLAY/VORTEL.TOP" ] || fail "the first ready screen wrote VORTEL.TOP"
# Keys other than Enter and Esc leave the ready screen waiting.
e2e_keys a Up Space
sleep 0.5
e2e_expect_at 25 26 "<< Press <ENTER> when ready >>"

play_and_cancel
score1=$(final_score)
[ ! -e "$PLAY/VORTEL.TOP" ] || fail "the game's end wrote VORTEL.TOP"

before=$(date +%s)
e2e_keys y
if [ "$score1" -gt 0 ]; then
    # The game after the record saves it and celebrates in blinking yellow.
    e2e_wait_for " <  CONGRATULATIONS! > "
    e2e_expect_at 25 30 " <  CONGRATULATIONS! > "
    e2e_expect_style 25 32 "fg=11 bg=0 blink"
    after=$(date +%s)
    [ -e "$PLAY/VORTEL.TOP" ] || fail "no VORTEL.TOP while the record is celebrated"
    python3 - "$PLAY/VORTEL.TOP" "$score1" "$before" "$after" <<'PY' || fail "VORTEL.TOP is wrong"
import datetime, re, sys
path, score, before, after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
data = open(path, "rb").read()
m = re.fullmatch(rb"(\d\d)-(\d\d)-(\d{4}),(\d\d):(\d\d):(\d\d),([ -])(\d+) \r\n", data)
if not m:
    sys.exit(f"VORTEL.TOP holds {data!r}")
month, day, year, hour, minute, second = (int(g) for g in m.groups()[:6])
value = int(m.group(8)) * (-1 if m.group(7) == b"-" else 1)
if value != score:
    sys.exit(f"VORTEL.TOP holds the score {value}, not {score}")
written = datetime.datetime(year, month, day, hour, minute, second).timestamp()
if not before - 1 <= written <= after + 1:
    sys.exit(f"VORTEL.TOP was stamped {data[:19]!r}, not between the key and the celebration")
PY
    record=$(cat "$PLAY/VORTEL.TOP")
    e2e_wait_for "<< Press <ENTER> when ready >>"
    e2e_expect_at 25 58 "[ TOP SCORE: $(picture "$score1") ]"
    e2e_expect_style 25 60 "fg=11 bg=0 blink"
else
    echo "note: the first game ended at $score1, so there was no record to save"
    e2e_wait_for "<< Press <ENTER> when ready >>"
fi
e2e_expect_at 25 2 "[ BEST SCORE: $(picture "$(( score1 > 0 ? score1 : 0 ))") ]"

play_and_cancel
score2=$(final_score)
e2e_keys n
e2e_wait_exit
[ "$E2E_STATUS" = 0 ] || fail "exit status $E2E_STATUS, not 0"
e2e_check_terminal_restored
[ ! -s "$E2E_DIR/stderr" ] || fail "standard error: $(e2e_stderr)"
# The run ended at the play-again question: the last game's score is not saved.
if [ "$score1" -gt 0 ]; then
    [ "$(cat "$PLAY/VORTEL.TOP")" = "$record" ] || fail "VORTEL.TOP changed after the second game"
else
    [ ! -e "$PLAY/VORTEL.TOP" ] || fail "VORTEL.TOP written without a record"
fi
echo "PASS (games ended at $score1 and $score2)"
