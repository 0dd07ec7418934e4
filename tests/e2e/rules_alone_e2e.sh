#!/usr/bin/env bash
# The rules' tests on a machine with a compiler and GoogleTest only: without
# the host, and with every lookup of curses, SDL and X11 hidden (their find
# modules answer "not found", their CMake configs and pkg-config files point
# at nothing), the game's and the machine model's tests configure, build and
# pass, and nothing they compile reads a header of those libraries.
source "$(dirname "$0")/lib.sh"
E2E_NEEDS="" e2e_init "$@"
# A cross-build's stage builds and runs the rules alone for armhf and riscv64
# already; a third build of them here, for arm64 on the machine's few cores,
# would only add minutes.
if e2e_emulated "skipped: the rules alone are the armhf and riscv64 builds of this stage"; then
    exit $E2E_SKIP_STATUS
fi

hide=$E2E_DIR/no-host-libraries
mkdir "$hide"
echo 'set(CURSES_FOUND FALSE)' > "$hide/FindCurses.cmake"
echo 'set(SDL2_FOUND FALSE)' > "$hide/FindSDL2.cmake"
echo 'set(X11_FOUND FALSE)' > "$hide/FindX11.cmake"
without=(-DCMAKE_MODULE_PATH="$hide" -DSDL2_DIR=/nonexistent -DCurses_DIR=/nonexistent
         -DX11_DIR=/nonexistent -DPKG_CONFIG_EXECUTABLE=/nonexistent
         -DCMAKE_DISABLE_FIND_PACKAGE_Curses=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON)
build=$E2E_DIR/rules
# Two jobs: the other checks run beside this one; Debug compiles quickest.
jobs=2

# The hiding holds: asked for the host, the same configure stops.
if PKG_CONFIG_LIBDIR=$hide PKG_CONFIG_PATH= cmake -S "$SOURCE_DIR" -B "$E2E_DIR/host" -G Ninja \
    "${without[@]}" > "$E2E_DIR/host.log" 2>&1; then
    fail "the host configured with curses, SDL and X11 hidden"
fi

PKG_CONFIG_LIBDIR=$hide PKG_CONFIG_PATH= cmake -S "$SOURCE_DIR" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DVORTEL_BUILD_HOST=OFF -DVORTEL_WERROR=ON "${without[@]}" \
    > "$E2E_DIR/configure.log" 2>&1 ||
    fail "the rules' tests did not configure without the host: $(cat "$E2E_DIR/configure.log")"
cmake --build "$build" -j "$jobs" > "$E2E_DIR/build.log" 2>&1 ||
    fail "the rules' tests did not build without the host: $(tail -40 "$E2E_DIR/build.log")"

# Neither a header nor a library of the host's came into the build.
deps=$(ninja -C "$build" -t deps)
if grep -E '/(SDL2|X11|ncursesw?)/|/n?curses[a-z]*\.h|/term\.h' <<< "$deps"; then
    fail "a rules' test compiled a header of curses, SDL or X11"
fi
if grep -E -- '-l(ncurses|SDL2|X11|tinfo)|libSDL2|libX11|libncurses' "$build/build.ninja"; then
    fail "a rules' test links curses, SDL or X11"
fi

# Every program of the rules' tests, and nothing of the host's.
programs=$(cd "$build/tests" && find . -maxdepth 1 -type f -perm -u+x -name '*_tests' | sort | tr '\n' ' ')
[ "$programs" = "./board_tests ./flow_tests ./gremlins_tests ./machine_tests ./sound_tests " ] ||
    fail "not the rules' test programs: $programs"
# The list read whole first: grep -q leaving a pipe early would cut ctest off.
listed=$(ctest --test-dir "$build" -N)
grep -q 'layers\.' <<< "$listed" || fail "the layer check is not among them"
if grep -q ' e2e\.' <<< "$listed"; then
    fail "an end-to-end check configured without the host"
fi
ctest --test-dir "$build" -j "$jobs" > "$E2E_DIR/ctest.log" 2>&1 ||
    fail "the rules' tests failed without the host: $(tail -40 "$E2E_DIR/ctest.log")"
summary=$(grep "tests passed" "$E2E_DIR/ctest.log") || fail "$(tail -5 "$E2E_DIR/ctest.log")"
echo "PASS without the host: $summary"
