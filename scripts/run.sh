#!/usr/bin/env bash
# Builds Veldram and starts the calculator.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh" "$top/build"
echo "The calculator window arrives with the main window; the engine and its tests are built."
