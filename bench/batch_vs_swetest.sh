#!/bin/bash
# 1,000 random natal charts (1900-2099, places worldwide, fixed seed): one
# zodikon-cli script that sets, computes and lists each of them, against one
# swetest process computing the same moments with what a chart lists:
# longitudes, latitudes and speeds of the ten bodies, and houses (-fPlbs; the
# chart's right ascensions and declinations are turned from the ecliptic
# places, not asked of the library, so swetest is not asked for them either:
# its columns a and d would double its library calls).  The two run
# interleaved; the medians give the CPU and the wall-time ratios (zodikon-cli
# / swetest, so below 1 means zodikon-cli is the cheaper), and one run of each
# under callgrind their instructions.
#
#   bench/batch_vs_swetest.sh [BUILD_DIR] [RUNS] [CHARTS]
#
# ZK_BENCH_CLI=PROGRAM measures another zodikon-cli (an older build, say).
set -euo pipefail

build=${1:-build}
runs=${2:-7}
charts=${3:-1000}
source "$(dirname "$0")/common.sh"
bench_programs "$build"

# A folder on the ordinary disk (natal$.txt is written there on every chart).
bench_work_folder "$build" bench-batch

# Park-Miller generator: the same charts with any awk.  Longitude east
# negative and zone east negative in whole hours, as the fields take them; the
# swetest moments are the same instants as Julian Days of Universal Time.
awk -v n="$charts" -v script="$work/charts.zk" -v moments="$work/moments.txt" "$bench_random_awk"'
BEGIN {
    state = 20261216
    for (i = 0; i < n; i++) {
        random_birth()
        printf "set year %d\nset month %d\nset day %d\nset time %02d.%02d\nset zone %d\n", y, m, d, hh, mi, zone > script
        printf "set longitude %s%d.%02d\nset latitude %s%d.%02d\nNATAL\nprint natal\n", \
            lon < 0 ? "-" : "", lon_d < 0 ? -lon_d : lon_d, lon_m, \
            lat_d < 0 ? "-" : "", lat_d < 0 ? -lat_d : lat_d, lat_m > script
        printf "j%.8f\n", jd(y, m, d, hh + mi / 60 + zone) > moments
        if (i == 0) { first_lon = -lon; first_lat = lat }
    }
    print "." > moments
    printf "%.4f,%.4f\n", first_lon, first_lat > (moments ".place")
}'
place=$(cat "$work/moments.txt.place")
swetest_args=(-p0123456789 -house"$place",T -fPlbs -head -eswe -ut)

# Both must do the whole work: every chart listed, every moment computed.
[ "$(cd "$work" && "$cli" charts.zk | grep -c '^AS ')" -eq "$charts" ]
[ "$(swetest "${swetest_args[@]}" <"$work/moments.txt" | grep -c '^house  1')" -eq "$charts" ]

# "wall CPU" seconds of one run (CPU = user + system), by the shell's own timer.
measure() {
    local TIMEFORMAT='%R %U %S' out
    out=$({ time "$@" >/dev/null 2>/dev/null; } 2>&1)
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$out"
}
run_cli() { (cd "$work" && measure "$cli" charts.zk); }
run_swetest() { measure swetest "${swetest_args[@]}" <"$work/moments.txt"; }

: >"$work/cli.times"
: >"$work/swetest.times"
for ((r = 1; r <= runs; r++)); do
    run_cli >>"$work/cli.times"
    run_swetest >>"$work/swetest.times"
done

cli_wall=$(cut -d' ' -f1 "$work/cli.times" | median)
cli_cpu=$(cut -d' ' -f2 "$work/cli.times" | median)
swe_wall=$(cut -d' ' -f1 "$work/swetest.times" | median)
swe_cpu=$(cut -d' ' -f2 "$work/swetest.times" | median)
echo "$charts charts, $runs interleaved runs, medians (swetest houses at $place)"
printf '  zodikon-cli  wall %6.3f s  CPU %6.3f s\n' "$cli_wall" "$cli_cpu"
printf '  swetest      wall %6.3f s  CPU %6.3f s\n' "$swe_wall" "$swe_cpu"
awk -v a="$cli_cpu" -v b="$swe_cpu" 'BEGIN { printf "CPU ratio  (zodikon-cli / swetest): %.2f\n", a / b }'
awk -v a="$cli_wall" -v b="$swe_wall" 'BEGIN { printf "wall ratio (zodikon-cli / swetest): %.2f\n", a / b }'
cli_ins=$(cd "$work" && instructions "$cli" charts.zk)
swe_ins=$(instructions swetest "${swetest_args[@]}" <"$work/moments.txt")
[ -z "$cli_ins" ] || awk -v a="$cli_ins" -v b="$swe_ins" \
    'BEGIN { printf "instructions of one run: zodikon-cli %d, swetest %d, ratio %.2f\n", a, b, a / b }'
