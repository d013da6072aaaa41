#!/usr/bin/env bash
# Builds the test programs that need no window with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan and runs them, the seeded fuzz
# loops included.  Any finding stops the program that made it and fails the
# run.  Not part of ./scripts/test.sh: it takes several minutes.
#
#   ./scripts/sanitize.sh               every tests/<folder> program but the window's
#   ./scripts/sanitize.sh test_cli ...  only these
#
# ZK_FUZZ_CASES=N runs N cases in each fuzz loop instead of its default.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  tests=("$@")
else
  tests=()
  for d in tests/*/; do
    name=$(basename "$d")
    case "$name" in ui|help) continue ;; esac             # need a window
    compgen -G "$d*.cpp" >/dev/null || continue           # support, data
    tests+=("test_$name")
  done
fi

sanitizers="address,undefined,float-cast-overflow"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZODIKON_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
ninja -C build-asan -j2 zodikon-cli zodikon_export "${tests[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=99${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=()
for t in "${tests[@]}"; do
  echo "=== $t"
  if ! "build-asan/tests/$t"; then failed+=("$t"); fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitizer run failed: ${failed[*]}"
  exit 1
fi
echo "sanitizer run: no finding in ${tests[*]}"
