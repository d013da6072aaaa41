#!/usr/bin/env bash
# Builds the test programs that need no window with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan and runs them, the seeded fuzz
# loops included.  Any finding stops the program that made it and fails the
# run.  Not part of ./scripts/test.sh: it takes several minutes.
#
#   ./scripts/sanitize.sh               every tests/<folder> program but the window's
#   ./scripts/sanitize.sh test_cli ...  only these
#
# ZK_FUZZ_CASES=N runs N cases in each fuzz loop instead of its default; the
# loops include copies of the ephemeris data files damaged at random
# (EphemerisData.RandomlyDamagedDataFilesGiveAChartOrAMessage in test_cli, 30
# copies by default) read by the sanitized zodikon-cli, and modules cut short at
# random places (ModuleLoader.ACutShortModuleIsRefusedBeforeItIsLoaded in
# test_core, 40 cuts by default) besides the FIFO and other-version cases.
#
# Then the mutation loop over old Jet files and the atlas's random queries run
# under valgrind (memcheck) in a plain build (./build), ZK_VALGRIND_CASES cases
# each (default 40): any error in the program or in the child process that
# reads each file fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  tests=("$@")
else
  tests=()
  for d in tests/*/; do
    name=$(basename "$d")
    case "$name" in ui|help|modules) continue ;; esac     # need a window (modules: preloaded into it)
    [ "$name" = support ] && continue                     # helpers of the other tests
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
# The atlas keeps its index in the cache folder: one of the run's own.
XDG_CACHE_HOME=$(mktemp -d)
export XDG_CACHE_HOME
trap 'rm -rf "$XDG_CACHE_HOME"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=99${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=()
for t in "${tests[@]}"; do
  echo "=== $t"
  if ! "build-asan/tests/$t"; then failed+=("$t"); fi
done

echo "=== test_records MdbFile.MutatedJetFilesGiveRowsOrAMessage under valgrind"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j2 test_records
# A child that valgrind finds at fault exits 99, which the program takes for a
# failed reading; the test counts those, so they are looked for in the log.
vglog=$(mktemp)
if ! ZK_FUZZ_CASES="${ZK_VALGRIND_CASES:-40}" valgrind -q --error-exitcode=99 --log-file="$vglog" \
     build/tests/test_records --gtest_filter='MdbFile.MutatedJetFilesGiveRowsOrAMessage' ||
   [ -s "$vglog" ]; then
  cat "$vglog"
  failed+=("test_records(valgrind)")
fi
rm -f "$vglog"

# GLib is not built with the sanitizers: what it reads of a query is watched
# by valgrind.
echo "=== test_atlas AtlasQuery.* under valgrind"
ninja -C build -j2 test_atlas
vglog=$(mktemp)
if ! ZK_FUZZ_CASES="${ZK_VALGRIND_CASES:-40}" valgrind -q --error-exitcode=99 --log-file="$vglog" \
     build/tests/test_atlas --gtest_filter='AtlasQuery.*' || [ -s "$vglog" ]; then
  cat "$vglog"
  failed+=("test_atlas(valgrind)")
fi
rm -f "$vglog"
if [ ${#failed[@]} -gt 0 ]; then
  echo "sanitizer run failed: ${failed[*]}"
  exit 1
fi
echo "sanitizer run: no finding in ${tests[*]}, nor under valgrind"
