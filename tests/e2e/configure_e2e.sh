#!/usr/bin/env bash
# A packager's configure: without GoogleTest (its config pointed at nothing
# and its find module hidden), tests on stop with a one-line hint naming
# the packages and the option, tests off configure without it; warnings are
# errors only when asked for.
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
echo "PASS"
