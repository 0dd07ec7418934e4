#!/usr/bin/env bash
# vortel-window under Xvfb: the title, the maze and the fields read back from
# the window's pixels, steering with the keypad through xdotool, the integer
# scaling, the blinking record, Esc and N, the close button with the record
# intact, no display; and the processor time, wake-ups and start-up time of a
# game in play.
#
#   window_e2e.sh VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR
set -euo pipefail
program=${1:?usage: $0 VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR}
screen_tool=${2:?usage: $0 VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR}
source_dir=${3:?usage: $0 VORTEL_WINDOW WINDOW_SCREEN SOURCE_DIR}
for tool in Xvfb xdotool xwd convert python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is needed (scripts/install-deps)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A cross-build's two programs run through the emulator.
source "$(dirname "$0")/../lib.sh"
program=$(e2e_runnable "$(realpath "$program")" "$work/emulated")
screen_tool=$(e2e_runnable "$(realpath "$screen_tool")" "$work/emulated")
python3 "$(dirname "$0")/window_e2e.py" \
    "$program" "$screen_tool" "$(realpath "$source_dir")" "$work"
