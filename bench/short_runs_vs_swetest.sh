#!/bin/bash
# Short runs of zodikon-cli against one swetest process computing exactly
# the moments the run asked the ephemeris for (logged through ZK_MOMENT_LOG):
# the ten bodies' longitudes and latitudes, which is what the program takes
# from the library (its houses are its own):
#   natal    one natal chart, listed (two moments: the chart and a day later)
#   status   a natal chart and the status T1-T2 over a year in 1200 steps,
#            transits and directions ("both"), 1,201 moments more
# The two run interleaved; each sample is REPEAT back-to-back runs, so the
# shell's millisecond timer resolves it.  Medians give the CPU ratio
# (zodikon-cli / swetest, so below 1 means zodikon-cli is the cheaper); one
# run of each under callgrind gives their instructions, which a busy machine
# does not change.
#
#   bench/short_runs_vs_swetest.sh [BUILD_DIR] [RUNS] [REPEAT]
#
# ZK_BENCH_CLI=PROGRAM measures another zodikon-cli on the same scripts and
# moments (an older build, say); the moments are logged with BUILD_DIR's.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=${1:-build}
runs=${2:-15}
repeat=${3:-20}
logger=$(cd "$build" && pwd)/zodikon-cli
cli=${ZK_BENCH_CLI:-$logger}
[ -x "$logger" ] || { echo "no $logger: build zodikon-cli first" >&2; exit 2; }
[ -x "$cli" ] || { echo "no $cli" >&2; exit 2; }
command -v swetest >/dev/null || { echo "swetest is not installed" >&2; exit 2; }

work=$(cd "$build" && pwd)/bench-short
rm -rf "$work"
mkdir -p "$work"
# The data files' verdicts are kept as a user's would be: the first run
# checks them, the measured ones only look up.
export XDG_CACHE_HOME="$work/cache"

natal='set name Bench
set year 1963
set month 3
set day 17
set time 05.07
set zone -2
set longitude -24.45
set latitude 42.09
NATAL
print natal
'
printf '%s' "$natal" >"$work/natal.zk"
printf '%s%s' "$natal" 'direct1t2
set Dialogt1t2.Text1 2024
set Dialogt1t2.Text6 2025
set Dialogt1t2.Text11 1200
set Dialogt1t2.Option3 1
'"$(for c in 4 5 6 7 8 9 10 11 12 13 14 15; do echo "set Dialogt1t2.Check$c 1"; done)"'
click Dialogt1t2.Command1
' >"$work/status.zk"
swetest_args=(-p0123456789 -fPlb -head -eswe)

measure() {  # CPU seconds (user + system) of REPEAT runs of "${@:2}" reading $1
    local TIMEFORMAT='%U %S' out input=$1
    shift
    out=$({ time for ((k = 0; k < repeat; k++)); do "$@" <"$input" >/dev/null 2>&1; done; } 2>&1)
    awk '{ printf "%.4f\n", $1 + $2 }' <<<"$out"
}

for case in natal status; do
    rm -f "$work/$case.moments"
    (cd "$work" && ZK_MOMENT_LOG="$work/$case.moments" "$logger" "$case.zk" >/dev/null 2>"$work/$case.err")
    [ ! -s "$work/$case.err" ] || { cat "$work/$case.err" >&2; exit 2; }
    echo "." >>"$work/$case.moments"
    moments=$(($(wc -l <"$work/$case.moments") - 1))
    # Both do the whole work.
    [ "$(swetest "${swetest_args[@]}" <"$work/$case.moments" | grep -c '^Moon ')" -eq "$moments" ]
    (cd "$work" && "$cli" "$case.zk" >/dev/null)
    : >"$work/$case.cli"
    : >"$work/$case.swe"
    for ((r = 1; r <= runs; r++)); do
        (cd "$work" && measure /dev/null "$cli" "$case.zk") >>"$work/$case.cli"
        measure "$work/$case.moments" swetest "${swetest_args[@]}" >>"$work/$case.swe"
    done
    a=$(median <"$work/$case.cli")
    b=$(median <"$work/$case.swe")
    awk -v c="$case" -v m="$moments" -v a="$a" -v b="$b" -v n="$repeat" -v r="$runs" 'BEGIN {
        printf "%-7s %5d moments  zodikon-cli %7.2f ms  swetest %7.2f ms  CPU ratio %.2f  (%d samples of %d runs)\n",
               c, m, 1000 * a / n, 1000 * b / n, a / b, r, n }'
    a=$(cd "$work" && instructions "$cli" "$case.zk" </dev/null)
    b=$(instructions swetest "${swetest_args[@]}" <"$work/$case.moments")
    [ -z "$a" ] || awk -v c="$case" -v a="$a" -v b="$b" \
        'BEGIN { printf "%-7s instructions  zodikon-cli %d  swetest %d  ratio %.2f\n", c, a, b, a / b }'
done
