#!/usr/bin/env bash
# A packager's configure: without GoogleTest (its config pointed at nothing
# and its find module hidden), tests on stop with a one-line hint naming
# the packages and the option, tests off configure without it; warnings are
# errors only when asked for; the install places, given relative (with a
# type or without) or absolute, are taken as GNUInstallDirs takes its own.
source "$(dirname "$0")/lib.sh"
E2E_NEEDS="" e2e_init "$@"

hide=$E2E_DIR/no-googletest
mkdir "$hide"
echo 'set(GTest_FOUND FALSE)' > "$hide/FindGTest.cmake"
without=(-DGTest_DIR=/nonexistent -DCMAKE_MODULE_PATH="$hide")

if cmake -S "$SOURCE_DIR" -B "$E2E_DIR/on" -G Ninja "${without[@]}" > "$E2E_DIR/on.log" 2>&1; then
    fail "tests on configured without GoogleTest"
fi
hint=$(grep -F "GoogleTest" "$E2E_DIR/on.log") || fail "no hint: $(cat "$E2E_DIR/on.log")"
[ "$(wc -l <<< "$hint")" = 1 ] || fail "the hint is not one line: $hint"
for word in googletest libgtest-dev -DBUILD_TESTING=OFF; do
    grep -qF -- "$word" <<< "$hint" || fail "the hint does not name $word: $hint"
done

# With a packager's flags, which hold -Werror=format-security of their own.
CXXFLAGS="-g -O2 -Werror=format-security" \
    cmake -S "$SOURCE_DIR" -B "$E2E_DIR/off" -G Ninja -DBUILD_TESTING=OFF "${without[@]}" \
    > "$E2E_DIR/off.log" 2>&1 || fail "tests off did not configure: $(cat "$E2E_DIR/off.log")"
# The option itself, not the -Werror=format-security of a packager's flags.
werror='(^|[[:space:]])-Werror([[:space:]]|$)'
grep -qE -- "$werror" "$E2E_DIR/off/build.ninja" && fail "warnings are errors by default"
if grep -q "gtest\|benchmark" "$E2E_DIR/off/build.ninja"; then
    fail "a build without tests still uses GoogleTest or Google Benchmark"
fi
cmake -S "$SOURCE_DIR" -B "$E2E_DIR/off" -DVORTEL_WERROR=ON > /dev/null 2>&1 ||
    fail "VORTEL_WERROR=ON did not configure"
grep -qE -- "$werror" "$E2E_DIR/off/build.ninja" || fail "VORTEL_WERROR=ON does not make warnings errors"

# Install places as packagers write them: relative without a type or with
# one (relative to the prefix, not to where cmake ran), or absolute.
(cd "$E2E_DIR" && cmake -S "$SOURCE_DIR" -B places -G Ninja -DBUILD_TESTING=OFF "${without[@]}" \
    -DCMAKE_INSTALL_PREFIX=/opt/vortel -DVORTEL_INSTALL_GAMESDIR=bin \
    -DVORTEL_INSTALL_PROGRAMDIR:PATH=libexec/vortel -DVORTEL_INSTALL_DATADIR=/srv/vortel \
    > places.log 2>&1) || fail "the places did not configure: $(cat "$E2E_DIR/places.log")"
grep -qx "Exec=/opt/vortel/bin/vortel" "$E2E_DIR/places/dist/vortel.desktop" ||
    fail "the menu entry runs $(grep ^Exec "$E2E_DIR/places/dist/vortel.desktop")"
grep -qxF "[ -n \"\$here\" ] && [ -f \"\$program\" ] || program='/opt/vortel/libexec/vortel/vortel'" \
    "$E2E_DIR/places/dist/vortel" || fail "the command runs $(grep "program=" "$E2E_DIR/places/dist/vortel")"
grep -qF "installed_data='/srv/vortel/VORTEL.DAT'" "$E2E_DIR/places/dist/vortel" ||
    fail "the command's maze is $(grep "installed_data=" "$E2E_DIR/places/dist/vortel")"
grep -qF '/srv/vortel/VORTEL.DAT' "$E2E_DIR/places/build.ninja" ||
    fail "the game is not told of the maze at /srv/vortel/VORTEL.DAT"
echo "PASS"
