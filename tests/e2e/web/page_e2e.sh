#!/usr/bin/env bash
# The page's checks in Debian's headless Chromium:
#   page_e2e.sh SITE_DIR SOURCE_DIR CHECKS_DIR [CHECKS_SCRIPT]
# (page_e2e.js unless another script of this folder is named)
# puppeteer-core is installed from npm by the lock file into CHECKS_DIR
# (once; again when the lock file changes); no browser is downloaded.
set -euo pipefail
site=$1 source_dir=$2 checks=$3 script=${4:-page_e2e.js}
here=$(cd "$(dirname "$0")" && pwd)

missing() {
  if [ "${VORTEL_E2E_REQUIRE_TOOLS:-0}" = 1 ]; then
    echo "FAILED: the page's checks need $1, which is not installed" >&2
    exit 1
  fi
  echo "SKIPPED: the page's checks need $1 (scripts/install-deps --test installs it)"
  exit 77
}
chromium=${VORTEL_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] || missing chromium
command -v node >/dev/null || missing node
command -v npm >/dev/null || missing npm
command -v python3 >/dev/null || missing python3
export VORTEL_CHROMIUM=$chromium

mkdir -p "$checks"
if ! cmp -s "$here/package-lock.json" "$checks/package-lock.json" || [ ! -d "$checks/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$checks/"
  # --ignore-scripts: nothing runs at install, so no browser is fetched.
  (cd "$checks" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vortel-page.XXXXXX")
trap 'rm -rf "$work"' EXIT
NODE_PATH=$checks/node_modules node "$here/$script" "$site" "$source_dir" "$work"
