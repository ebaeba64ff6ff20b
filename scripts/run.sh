#!/usr/bin/env bash
# Builds Veldram, lays out a ready prefix (the calculator's files in C:\VELDRAM, WIN.INI
# pointing there; an existing prefix and its saved files are left alone) and starts the
# calculator. The prefix is $VELDRAM_PREFIX, or ~/.local/share/veldram.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-deps.sh"
"$top/scripts/build.sh" "$top/build"
"$top/scripts/layout-prefix.sh" "$top/build"
exec "$top/build/bin/veldram"
