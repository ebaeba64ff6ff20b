#!/usr/bin/env bash
# Lays out a ready Veldram prefix from a build directory: the calculator's files in
# C:\VELDRAM and WIN.INI's [VELDRAM] Dir pointing at it.
#
# Usage: scripts/layout-prefix.sh [build-dir]     (default: build/ of this checkout)
# The prefix is $VELDRAM_PREFIX, or ~/.local/share/veldram ($XDG_DATA_HOME/veldram).
#
# An existing prefix is kept: saved macros and configuration are never touched, an existing
# WIN.INI keeps every entry (a missing [VELDRAM] Dir is added), and a shipped file that the
# user changed stays as it is. A shipped file still as this script last laid it out is
# brought up to date with the build, so a rebuilt calculator finds the files it expects.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$top/build"}
files="$build/calc/files"
prefix=${VELDRAM_PREFIX:-"${XDG_DATA_HOME:-$HOME/.local/share}/veldram"}

shipped=(README.TXT REGISTER.HLP VELDRAM.HLP VELDRAM.CNV)
for f in "${shipped[@]}"; do
  if [ ! -f "$files/$f" ]; then
    echo "layout-prefix: $files/$f is missing; build first (scripts/build.sh)" >&2
    exit 1
  fi
done

# The directory of a DOS path component, matched without regard to case as the calculator
# matches it; created with the given name when there is none.
dos_dir() {
  local parent=$1 name=$2 found
  found=$(find "$parent" -mindepth 1 -maxdepth 1 -type d -iname "$name" -print -quit 2>/dev/null || true)
  if [ -z "$found" ]; then
    found="$parent/$name"
    mkdir -p "$found"
  fi
  printf '%s\n' "$found"
}
dos_file() {
  local parent=$1 name=$2 found
  found=$(find "$parent" -mindepth 1 -maxdepth 1 -type f -iname "$name" -print -quit 2>/dev/null || true)
  printf '%s\n' "${found:-$parent/$name}"
}

mkdir -p "$prefix/drive_c"
install_dir=$(dos_dir "$prefix/drive_c" VELDRAM)
windows_dir=$(dos_dir "$prefix/drive_c" WINDOWS)
stamp_dir="$prefix/.layout"
mkdir -p "$stamp_dir"

for f in "${shipped[@]}"; do
  target=$(dos_file "$install_dir" "$f")
  last="$stamp_dir/$f"
  if [ ! -e "$target" ] || { [ -e "$last" ] && cmp -s "$target" "$last"; }; then
    cp "$files/$f" "$target.tmp.$$"
    mv "$target.tmp.$$" "$target"
    cp "$files/$f" "$last"
  fi
done

# WIN.INI: add Dir to [VELDRAM] unless that section already has one; everything else stays.
ini=$(dos_file "$windows_dir" WIN.INI)
if [ ! -e "$ini" ]; then
  printf '[VELDRAM]\r\nDir=C:\\VELDRAM\r\n' >"$ini"
else
  tmp="$ini.tmp.$$"
  awk '
    function flush() { if (insection && !hasdir) { printf "Dir=C:\\VELDRAM\r\n"; hasdir = 1 } }
    {
      line = $0; sub(/\r$/, "", line)
      if (line ~ /^[ \t]*\[/) {
        flush()
        name = line; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name)
        insection = (toupper(name) == "VELDRAM"); if (insection) seen = 1
      } else if (insection && line ~ /^[ \t]*[Dd][Ii][Rr][ \t]*=/) {
        hasdir = 1
      }
      print $0
    }
    END {
      flush()
      if (!seen) printf "\r\n[VELDRAM]\r\nDir=C:\\VELDRAM\r\n"
    }' "$ini" >"$tmp"
  if cmp -s "$ini" "$tmp"; then rm -f "$tmp"; else mv "$tmp" "$ini"; fi
fi

echo "Veldram prefix ready: $prefix"
