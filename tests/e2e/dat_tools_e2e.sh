#!/usr/bin/env bash
# The data file's editing tools: tools/dat2utf8 and tools/utf82dat give back
# the very same bytes, and utf82dat refuses a character code page 437 lacks.
# Arguments: the game's binary (unused here) and the source directory.
set -euo pipefail
src=${2:?usage: dat_tools_e2e.sh VORTEL_BINARY SOURCE_DIR}
dat2utf8=$src/tools/dat2utf8
utf82dat=$src/tools/utf82dat
source "$(dirname "$0")/lib.sh"
e2e_need python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The shipped file: text with LF line ends only, the first maze row 80 box
# characters, and back to the same bytes.
"$dat2utf8" "$src/data/VORTEL.DAT" > "$tmp/vortel.txt"
if grep -q $'\r' "$tmp/vortel.txt"; then fail "dat2utf8 left a CR in the text"; fi
row15=$(sed -n 15p "$tmp/vortel.txt")
[ "${#row15}" -eq 80 ] || fail "maze row 1 is ${#row15} characters as text, not 80"
[ "${row15:0:1}" = "╔" ] || fail "maze row 1 does not start with ╔: ${row15:0:1}"
"$utf82dat" "$tmp/vortel.txt" > "$tmp/VORTEL.DAT"
cmp "$src/data/VORTEL.DAT" "$tmp/VORTEL.DAT" || fail "the shipped file does not survive a round trip"

# The same text saved by an editor with CR LF line ends gives the same bytes.
sed 's/$/\r/' "$tmp/vortel.txt" > "$tmp/vortel-crlf.txt"
"$utf82dat" "$tmp/vortel-crlf.txt" | cmp - "$src/data/VORTEL.DAT" || fail "CR LF text converts differently"

# Every byte, lone CR and LF bytes, LF CR, and no line end at the very end.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) + b"\r\n\r\rx\n\n\r\r\n\rend")' \
    > "$tmp/all.bin"
"$dat2utf8" "$tmp/all.bin" > "$tmp/all.txt"
"$utf82dat" "$tmp/all.txt" > "$tmp/all-back.bin"
cmp "$tmp/all.bin" "$tmp/all-back.bin" || fail "the 256 bytes do not survive a round trip"
# The glyph forms of the control bytes and 127, the player, gremlins, ghost,
# dot and box lines.
python3 -c 'import sys; sys.stdout.buffer.write(bytes([1, 2, 15, 21, 127, 176, 205, 186, 234, 249]))' \
    > "$tmp/glyphs.bin"
glyphs=$("$dat2utf8" "$tmp/glyphs.bin")
[ "$glyphs" = "☺☻☼§⌂░═║Ω∙" ] || fail "bytes 1 2 15 21 127 176 205 186 234 249 show as '$glyphs'"

# A character without a byte: a failure naming the line and column, and no output.
printf 'fine\nbad \xe2\x82\xac\n' > "$tmp/bad.txt"
if "$utf82dat" "$tmp/bad.txt" > "$tmp/bad.out" 2> "$tmp/bad.err"; then
    fail "utf82dat accepted the euro sign"
fi
[ ! -s "$tmp/bad.out" ] || fail "utf82dat wrote output for a text it refused"
grep -q "line 2, column 5" "$tmp/bad.err" || fail "no position in: $(cat "$tmp/bad.err")"
# Text that is not UTF-8 at all is refused too.
printf 'caf\xe9\n' > "$tmp/latin1.txt"
if "$utf82dat" "$tmp/latin1.txt" > /dev/null 2>&1; then fail "utf82dat accepted text that is not UTF-8"; fi

echo "data file tools: round trips and refusals as expected"
