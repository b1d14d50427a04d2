#!/usr/bin/env bash
# Fails, naming each place, where a C++ file of the project differs from what clang-format makes of
# it with the repository's .clang-format. Needs clang-format (tools/setup.sh test installs
# Debian's); format a file with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 clang-format --dry-run --Werror
