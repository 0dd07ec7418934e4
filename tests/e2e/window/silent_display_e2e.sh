#!/usr/bin/env bash
# vortel-window ends on its signals however far its opening has got, and
# gives up a display that never answers (see silent_display_e2e.py).
#
#   silent_display_e2e.sh VORTEL_WINDOW SOURCE_DIR
set -euo pipefail
program=${1:?usage: $0 VORTEL_WINDOW SOURCE_DIR}
source_dir=${2:?usage: $0 VORTEL_WINDOW SOURCE_DIR}
source "$(dirname "$0")/../lib.sh"
# A missing tool skips the check (status 77), or fails it under VORTEL_E2E_REQUIRE_TOOLS=1.
e2e_need Xvfb python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$(e2e_runnable "$(realpath "$program")" "$work/emulated")
python3 "$(dirname "$0")/silent_display_e2e.py" "$program" "$(realpath "$source_dir")" "$work"
