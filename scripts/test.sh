#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# The package tests unpack the package of this very build.
./scripts/package.sh build
# The number texts must not follow the desktop's locale; a test runs them under
# Bulgarian, which writes a decimal comma.
if ! locale -a 2>/dev/null | grep -qix 'bg_BG.utf8'; then
  localedef -i bg_BG -f UTF-8 bg_BG.UTF-8 || echo "bg_BG.UTF-8 locale not available: its test is skipped"
fi
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
cd build
ctest --output-on-failure -j2
