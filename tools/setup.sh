#!/usr/bin/env bash
# Installs, only where missing, every Debian package that building, testing and benchmarking
# PQ-35 needs. Safe to run again; needs no terminal and no standard input.
#
# Usage: tools/setup.sh            the Linux build, its tests and benchmarks
#        tools/setup.sh windows    the same, and the Windows build: the mingw-w64 cross compiler,
#                                  Wine to run and test pq35.exe, GoogleTest's sources to build
#                                  the tests for Windows, groff for the manual page as text
#        tools/setup.sh web        the same, and the web build: emscripten, Node.js and npm,
#                                  Chromium and a monospace font for the page's tests, then the
#                                  tests' npm packages at the versions tests/web/package-lock.json
#                                  pins (npm ci)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config make
  libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
  tmux valgrind clang libclang-rt-14-dev locales
)

case "${1:-}" in
  "") ;;
  windows)
    packages+=(g++-mingw-w64-x86-64-posix wine wine64 googletest groff-base)
    ;;
  web)
    packages+=(emscripten chromium fonts-dejavu-core)
    # Node.js may come from elsewhere (a newer one with npm inside): Debian's only where none is.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "usage: $0 [windows|web]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q </dev/null
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# The terminal's tests also run under an ISO-8859-1 locale, made from the locales package's
# definitions where it is missing (they skip it, with a message, where it is not there).
if ! locale -a 2>/dev/null | grep -qx 'en_US.iso88591'; then
  echo "Making the locale en_US.ISO-8859-1"
  if [ "$(id -u)" -ne 0 ]; then
    sudo localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1
  else
    localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1
  fi
fi

if [ "${1:-}" = web ]; then
  # The browser tests drive Debian's Chromium: puppeteer-core downloads no browser of its own.
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund </dev/null)
fi
