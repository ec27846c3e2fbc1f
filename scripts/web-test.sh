#!/usr/bin/env bash
# Builds the browser version and runs its tests: the module headless in node
# and the page in Chromium (tests/web/). The native-versus-browser first-minute
# check is the ctest `web_determinism`, which runs once this build exists.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-build.sh
# playwright-core only: it drives the Chromium found on PATH and downloads no browser.
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
npm test --prefix tests/web
