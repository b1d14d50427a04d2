#!/usr/bin/env bash
# Builds the web build (pq35.html and pq35-node.js) and tests it against the Linux build: the
# Node.js program in pipes, byte for byte, and the page in headless Chromium and Firefox, opened
# from disk and from a static server on 127.0.0.1. Needs `tools/setup.sh web`; needs no terminal
# and no standard input. The screenshots are kept in build/web-tests/.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "+ web build"
cmake --preset web
cmake --build --preset web

echo "+ the linux build to compare with"
cmake --preset debug >/dev/null
cmake --build --preset debug --target pq35

echo "+ pq35-node.js against the linux build"
node --test tests/web/node_pipe_test.mjs </dev/null

echo "+ pq35.html in headless chromium"
node --test tests/web/page_test.mjs </dev/null

echo "+ pq35.html as an app: offline, a screen reader, small and large screens (chromium)"
node --test tests/web/app_test.mjs </dev/null

echo "+ pq35.html in headless firefox: the worked examples and the exit statuses"
PQ35_BROWSER=firefox node --test tests/web/page_test.mjs </dev/null

echo "+ pq35.html as an app: heavy plans, two tabs, Shift with keys, its security policy"
node --test tests/web/page_worker_test.mjs </dev/null
