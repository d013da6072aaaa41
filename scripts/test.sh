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
# A web engine helper process that outlives the test program which started it
# keeps the test's output pipe open, and ctest would wait on it for ever after
# every test has ended: such orphans are ended while the tests run.
(
  while sleep 15; do
    for pid in $(pgrep -f 'QtWebEngineProcess.*--application-name=zodikon_test' || true); do
      parent=$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ' || true)
      [ -n "$parent" ] || continue
      case "$(ps -o comm= -p "$parent" 2>/dev/null || true)" in
        test_*|QtWebEngineProc*|zodikon*) ;;
        *) kill "$pid" 2>/dev/null || true ;;
      esac
    done
  done
) &
orphan_watch=$!
trap 'kill "$orphan_watch" 2>/dev/null || true' EXIT
ctest --output-on-failure -j2
