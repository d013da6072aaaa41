#!/bin/bash
# 100,000 random birth records (1900-2099, places worldwide, fixed seed) as
# one CSV file for `zodikon-cli --table`, against one swetest process fed the
# same moments for what a row holds: longitudes, latitudes and speeds (the
# retrograde mark) of the ten bodies, and houses (-fPlbs, as
# bench/batch_vs_swetest.sh asks).
# The two run interleaved; the medians give the CPU and the wall-time ratios
# (zodikon-cli / swetest, so below 1 means zodikon-cli is the cheaper).
#
#   bench/table_vs_swetest.sh [BUILD_DIR] [RUNS] [RECORDS] [TABLE OPTIONS]...
#
# ZK_BENCH_CLI=PROGRAM measures another zodikon-cli (an older build, say).
set -euo pipefail

build=${1:-build}
runs=${2:-5}
records=${3:-100000}
shift $(($# < 3 ? $# : 3))
source "$(dirname "$0")/common.sh"
bench_programs "$build"

bench_work_folder "$build" bench-table

# Park-Miller generator: the same records with any awk.  Longitude and zone
# east negative, the zone in whole hours, as the fields take them; the swetest
# moments are the same instants as Julian Days of Universal Time.
awk -v n="$records" -v table="$work/births.csv" -v moments="$work/moments.txt" "$bench_random_awk"'
BEGIN {
    state = 20270103
    print "name,year,month,day,time,zone,longitude,latitude" > table
    for (i = 0; i < n; i++) {
        random_birth()
        printf "N%d,%d,%d,%d,%02d.%02d,%d,%s%d.%02d,%s%d.%02d\n", i, y, m, d, hh, mi, zone, \
            lon < 0 ? "-" : "", lon_d < 0 ? -lon_d : lon_d, lon_m, \
            lat_d < 0 ? "-" : "", lat_d < 0 ? -lat_d : lat_d, lat_m > table
        printf "j%.8f\n", jd(y, m, d, hh + mi / 60 + zone) > moments
        if (i == 0) { first_lon = -lon; first_lat = lat }
    }
    print "." > moments
    printf "%.4f,%.4f\n", first_lon, first_lat > (moments ".place")
}'
place=$(cat "$work/moments.txt.place")
swetest_args=(-p0123456789 -house"$place",T -fPlbs -head -eswe -ut)

# Both must do the whole work: a row for every record, every moment computed.
[ "$("$cli" --table "$work/births.csv" "$@" | grep -c $',\r$')" -eq "$records" ]
[ "$(swetest "${swetest_args[@]}" <"$work/moments.txt" | grep -c '^house  1')" -eq "$records" ]

measure() {
    local TIMEFORMAT='%R %U %S' out
    out=$({ time "$@" >/dev/null 2>/dev/null; } 2>&1)
    awk '{ printf "%s %.3f\n", $1, $2 + $3 }' <<<"$out"
}
run_cli() { measure "$cli" --table "$work/births.csv" "$@"; }
run_swetest() { measure swetest "${swetest_args[@]}" <"$work/moments.txt"; }

: >"$work/cli.times"
: >"$work/swetest.times"
for ((r = 1; r <= runs; r++)); do
    run_cli "$@" >>"$work/cli.times"
    run_swetest >>"$work/swetest.times"
done

cli_wall=$(cut -d' ' -f1 "$work/cli.times" | median)
cli_cpu=$(cut -d' ' -f2 "$work/cli.times" | median)
swe_wall=$(cut -d' ' -f1 "$work/swetest.times" | median)
swe_cpu=$(cut -d' ' -f2 "$work/swetest.times" | median)
echo "$records records, $runs interleaved runs, medians (swetest houses at $place)"
printf '  zodikon-cli --table %s  wall %6.3f s  CPU %6.3f s\n' "$*" "$cli_wall" "$cli_cpu"
printf '  swetest              wall %6.3f s  CPU %6.3f s\n' "$swe_wall" "$swe_cpu"
awk -v a="$cli_cpu" -v b="$swe_cpu" 'BEGIN { printf "CPU ratio  (zodikon-cli / swetest): %.2f\n", a / b }'
awk -v a="$cli_wall" -v b="$swe_wall" 'BEGIN { printf "wall ratio (zodikon-cli / swetest): %.2f\n", a / b }'
