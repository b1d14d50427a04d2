#!/usr/bin/env bash
# Installs, only where missing, the Debian packages that PQ-35 needs (tried on Debian 12). Safe to
# run again; needs no terminal and no standard input.
#
# Usage: tools/setup.sh            what building and running the program needs: the compiler,
#                                  CMake, Ninja and the curses library
#        tools/setup.sh test       the same, and what the tests, fuzzing, the benchmarks and the
#                                  checks need: GoogleTest, Google Benchmark, tmux, valgrind, clang
#                                  with its sanitizer and fuzzer runtime, the locales the tests
#                                  make, ACL tools, dpkg-dev and lintian for the Debian package,
#                                  clang-format
#        tools/setup.sh windows    the test set, and the Windows build: the mingw-w64 cross
#                                  compiler, Wine to run and test pq35.exe, GoogleTest's sources
#                                  to build the tests for Windows, groff for the manual page as
#                                  text
#        tools/setup.sh web        the test set, and the web build: emscripten, Node.js and npm,
#                                  Chromium, Firefox and a monospace font for the page's tests,
#                                  then the tests' npm packages at the versions
#                                  tests/web/package-lock.json pins (npm ci)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config make libncurses-dev)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev tmux valgrind clang locales acl time
  dpkg-dev file lintian clang-format
)

case "${1:-}" in
  "") ;;
  test)
    packages+=("${test_packages[@]}")
    ;;
  windows)
    packages+=("${test_packages[@]}" g++-mingw-w64-x86-64-posix wine wine64 googletest groff-base)
    ;;
  web)
    packages+=("${test_packages[@]}" emscripten chromium firefox-esr fonts-dejavu-core)
    # Node.js may come from elsewhere (a newer one with npm inside): Debian's only where none is.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *)
    echo "usage: $0 [test|windows|web]" >&2
    exit 2
    ;;
esac

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
updated=false

install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  if [ "$updated" = false ]; then
    "${sudo[@]}" apt-get update -q </dev/null
    updated=true
  fi
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

install_missing "${packages[@]}"

if [ -n "${1:-}" ]; then
  # The sanitizers' and libFuzzer's runtime comes in a package named for clang's major version:
  # the one that the release's clang, installed above, needs.
  clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
  if [ -z "$clang_major" ]; then
    echo "cannot tell clang's version from: $(clang --version | head -n 1)" >&2
    exit 1
  fi
  install_missing "libclang-rt-$clang_major-dev"

  # The tests run the program in a locale whose character set is not UTF-8.
  if ! locale -a 2>/dev/null | grep -qix 'en_US\.iso88591'; then
    echo "Making the locale en_US.ISO-8859-1"
    "${sudo[@]}" localedef -i en_US -f ISO-8859-1 en_US.ISO-8859-1
  fi
fi

if [ "${1:-}" = web ]; then
  # The browser tests drive Debian's Chromium: puppeteer-core downloads no browser of its own.
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund </dev/null)
fi
