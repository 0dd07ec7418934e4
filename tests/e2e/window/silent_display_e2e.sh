#!/usr/bin/env bash
# vortel-window ends on its signals however far its opening has got, and
# gives up a display that never answers (see silent_display_e2e.py).
#
#   silent_display_e2e.sh VORTEL_WINDOW SOURCE_DIR
set -euo pipefail
program=${1:?usage: $0 VORTEL_WINDOW SOURCE_DIR}
source_dir=${2:?usage: $0 VORTEL_WINDOW SOURCE_DIR}
missing=()
for tool in Xvfb python3; do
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
source "$(dirname "$0")/../lib.sh"
program=$(e2e_runnable "$(realpath "$program")" "$work/emulated")
python3 "$(dirname "$0")/silent_display_e2e.py" "$program" "$(realpath "$source_dir")" "$work"
