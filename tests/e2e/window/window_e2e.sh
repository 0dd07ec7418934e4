#!/usr/bin/env bash
# vortel-window under Xvfb: the title, the maze and the fields read back from
# the window's pixels, steering with the keypad through xdotool, the integer
# scaling, the blinking record, Esc and N, the close button with the record
# intact, no display; and the processor time, wake-ups and start-up time of a
# game in play.
#
#   window_e2e.sh VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR [CHECKS]
#
# CHECKS is the script of checks beside this one, window_e2e.py unless told.
set -euo pipefail
program=${1:?usage: $0 VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR}
screen_tool=${2:?usage: $0 VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR}
source_dir=${3:?usage: $0 VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR}
# A missing tool skips the check (status 77), or fails it under VORTEL_E2E_REQUIRE_TOOLS=1.
missing=()
for tool in Xvfb xdotool xwd convert python3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    why="needs ${missing[*]}, not installed here (scripts/install-deps installs it)"
    [ "${VORTEL_E2E_REQUIRE_TOOLS:-0}" = 1 ] && { echo "FAIL: $why" >&2; exit 1; }
    echo "SKIP: $why"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A cross-build's two programs run through the emulator.
source "$(dirname "$0")/../lib.sh"
program=$(e2e_runnable "$(realpath "$program")" "$work/emulated")
screen_tool=$(e2e_runnable "$(realpath "$screen_tool")" "$work/emulated")
python3 "$(dirname "$0")/${4:-window_e2e.py}" \
    "$program" "$screen_tool" "$(realpath "$source_dir")" "$work"
