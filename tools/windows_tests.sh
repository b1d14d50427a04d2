#!/usr/bin/env bash
# Builds the Windows program and tests it under Wine on this machine: the unit tests cross-built
# for Windows, then the Windows program against the Linux build (the worked examples in a pipe,
# byte for byte, and a typical run as a console program in an 80 x 25 tmux window), and the
# release zip. Needs `tools/setup.sh windows`. Wine's prefix is made once, in a temporary
# directory, and removed at the end; needs no terminal and no standard input.
set -euo pipefail
cd "$(dirname "$0")/.."

wine_loader=${PQ35_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine_loader")/wineserver
if [ ! -x "$wine_loader" ] || [ ! -x "$wineserver" ]; then
  echo "Wine is not installed (tools/setup.sh windows installs it)" >&2
  exit 1
fi

# Wine keeps Windows file names as Unix names in the locale's encoding; the manual's temporary
# name (U+00A0 ` ~ ^ ' U+00A0) needs one that holds it, whatever locale CI starts with.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Wine wants its prefix owned by the user who runs it (root in CI), so it is made here, by that
# user, under a fresh temporary directory.
work=$(mktemp -d)
export WINEPREFIX="$work/wine-prefix" WINEDEBUG=-all PQ35_WINE="$wine_loader"
stop_wine() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap stop_wine EXIT

echo "+ wine prefix $WINEPREFIX"
start=$SECONDS
mkdir "$WINEPREFIX"
"$wineserver" -p  # stays up for the whole stage, so each program starts at once
"$wine_loader" wineboot --init </dev/null >/dev/null 2>&1
echo "  made in $((SECONDS - start)) s"

echo "+ windows build"
cmake --preset windows
cmake --build --preset windows
(cd build/windows && cpack -G ZIP)

echo "+ windows unit tests under wine"
cmake --preset windows-tests
cmake --build --preset windows-tests
ctest --preset windows-tests -j "$(nproc)" </dev/null

# One at a time: the console run draws in a terminal while the piped runs share Wine's server.
echo "+ windows program against the linux build"
cmake --preset debug >/dev/null
cmake --build --preset debug
PQ35_WINDOWS_PROGRAM="$PWD/build/windows/pq35.exe" \
  ctest --preset debug -R '^Windows(Pipe|Console|File)RunTest\.' --no-tests=error -j1 </dev/null
