#!/bin/bash
# The fixed cost of a batch run: zodikon-cli on an empty script against
# swetest's least run, one position (the Sun's longitude on one date, the
# data file opened for it), each started BATCH times in a row per sample, the
# two interleaved for RUNS samples.  Prints the medians per start, the ratios
# zodikon-cli / swetest (CPU = user + system of the children, by the shell's
# own timer) and the instructions of one start of each (callgrind).
# swetest has no run without a position: `-n0` is taken as its default
# listing, 20 days of 15 bodies, some twenty times the work of one position.
#
#   bench/start_vs_swetest.sh [BUILD_DIR] [RUNS] [BATCH]
#
# ZK_BENCH_CLI=PROGRAM measures another zodikon-cli (an older build, say).
set -euo pipefail

build=${1:-build}
runs=${2:-15}
batch=${3:-100}
source "$(dirname "$0")/common.sh"
bench_programs "$build"

work=$(mktemp -d)
export XDG_CACHE_HOME="$work/cache"
trap 'rm -rf "$work"' EXIT
: >"$work/empty.zk"
# Both must start and end cleanly.
(cd "$work" && "$cli" empty.zk >/dev/null)
swetest_args=(-b1.1.2000 -n1 -p0 -fPl -head -eswe)
[ "$(swetest "${swetest_args[@]}" | grep -c '^Sun ')" -eq 1 ]

# "wall CPU" seconds of BATCH starts.
measure() {
    local TIMEFORMAT='%R %U %S' out
    out=$({ time for ((i = 0; i < batch; i++)); do "$@" >/dev/null 2>&1; done; } 2>&1)
    awk -v n="$batch" '{ printf "%.6f %.6f\n", $1 / n, ($2 + $3) / n }' <<<"$out"
}

cd "$work"
measure "$cli" empty.zk >/dev/null  # warm the page cache
: >cli.times
: >swetest.times
for ((r = 1; r <= runs; r++)); do
    measure "$cli" empty.zk >>cli.times
    measure swetest "${swetest_args[@]}" >>swetest.times
done

cli_wall=$(cut -d' ' -f1 cli.times | median)
cli_cpu=$(cut -d' ' -f2 cli.times | median)
swe_wall=$(cut -d' ' -f1 swetest.times | median)
swe_cpu=$(cut -d' ' -f2 swetest.times | median)
echo "empty script against one position of swetest, $runs interleaved samples of $batch starts, medians per start"
awk -v w="$cli_wall" -v c="$cli_cpu" 'BEGIN { printf "  zodikon-cli  wall %6.2f ms  CPU %6.2f ms\n", w * 1000, c * 1000 }'
awk -v w="$swe_wall" -v c="$swe_cpu" 'BEGIN { printf "  swetest      wall %6.2f ms  CPU %6.2f ms\n", w * 1000, c * 1000 }'
awk -v a="$cli_cpu" -v b="$swe_cpu" 'BEGIN { printf "CPU ratio  (zodikon-cli / swetest): %.2f\n", a / b }'
awk -v a="$cli_wall" -v b="$swe_wall" 'BEGIN { printf "wall ratio (zodikon-cli / swetest): %.2f\n", a / b }'
cli_ins=$(instructions "$cli" empty.zk)
swe_ins=$(instructions swetest "${swetest_args[@]}")
[ -z "$cli_ins" ] || awk -v a="$cli_ins" -v b="$swe_ins" \
    'BEGIN { printf "instructions of one start: zodikon-cli %d, swetest %d, ratio %.2f\n", a, b, a / b }'
