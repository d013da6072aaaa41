#!/bin/bash
# The time tables and the transit graphs against swetest on the moments they
# compute.  For each command, PROCESSES zodikon-cli scripts each cast EACH
# random natal charts (1900-2099, places worldwide, a fixed seed) and run the
# command after each chart for a random date up to 90 years later (tables
# are printed).  A first, unmeasured run of each script with ZK_MOMENT_LOG
# set writes every moment it asked the ephemeris for; one swetest process per
# script is fed exactly those moments, for what the program takes from the
# library at each: the ten bodies' longitudes and latitudes (a table computes
# no houses at its moments, and the natal chart casts its own).  The
# moments are dynamical time, as swetest takes a `j` line without -ut.  The
# two sides run interleaved, every script of a side in one timed loop; the
# medians give the CPU ratio (zodikon-cli / swetest, so below 1 means
# zodikon-cli is the cheaper).
#
#   bench/time_tables_vs_swetest.sh [BUILD_DIR] [RUNS] [PROCESSES] [EACH] [COMMAND...]
#
# The defaults (7 runs, 40 processes of one chart and command each) time a
# command as a user runs it, start-up included; 1 process of 1000 gives the
# cost of the commands themselves.  COMMAND is any of dir_year prog_year
# prog_prog trans_year trans_trans year_trans ymon_trns yden_trans (all of
# them by default), NATAL: the charts alone, which every other line pays as
# well, or start: empty scripts against swetest given no moment.
#
# ZK_BENCH_CLI=PROGRAM measures another zodikon-cli (an older build, say) on
# the moments its own runs log.  ZK_BENCH_INSTRUCTIONS=1 adds, per command,
# the instructions of every script of each side under callgrind (millions)
# and their ratio, which a busy machine does not change; some fifty times
# the CPU time of one run.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
processes=${3:-40}
each=${4:-1}
shift $(($# < 4 ? $# : 4))
commands=("$@")
[ ${#commands[@]} -gt 0 ] ||
    commands=(start NATAL dir_year prog_year prog_prog trans_year trans_trans year_trans ymon_trns yden_trans)
source "$(dirname "$0")/common.sh"
bench_programs "$build"

# A folder on the ordinary disk for the scripts and moments, and in it the
# folder the runs work in (natal$.txt is written there on every chart, after
# a look through the folder's entries, so it holds nothing else).
bench_work_folder "$build" bench-tables
mkdir -p "$work/run"

# The scripts of one command, <command>.<p>.zk.  Park-Miller generator: the
# same charts and dates with any awk.  Longitude east negative and zone east
# negative in whole hours, as the fields take them.
write_scripts() {
    local command=$1 answer=$2
    awk -v n="$((processes * each))" -v each="$each" -v command="$command" -v answer="$answer" \
        -v base="$work/$command" "$bench_random_awk"'
BEGIN {
    state = 20270103
    for (i = 0; i < n; i++) {
        script = base "." int(i / each) ".zk"
        random_birth()
        if (command == "start") { print "# nothing" > script; continue }
        printf "set year %d\nset month %d\nset day %d\nset time %02d.%02d\nset zone %d\n", y, m, d, hh, mi, zone > script
        printf "set longitude %s%d.%02d\nset latitude %s%d.%02d\nNATAL\n", \
            lon < 0 ? "-" : "", lon_d < 0 ? -lon_d : lon_d, lon_m, \
            lat_d < 0 ? "-" : "", lat_d < 0 ? -lat_d : lat_d, lat_m > script
        ty = y + pick(0, 90); tm = pick(1, 12); td = pick(1, days(tm, ty))
        if (command == "NATAL") continue
        printf "set year %d\nset month %d\nset day %d\n%s%s\n", ty, tm, td, command, answer > script
        if (command !~ /_tr/ || command ~ /^trans/) print "print table" > script
    }
}'
}

answer_of() {
    case $1 in
    dir_year) echo " 1" ;;
    prog_year | prog_prog) echo " 365.25" ;;
    *) echo "" ;;
    esac
}

swetest_args=(-p0123456789 -fPlb -head -eswe)

# CPU seconds (user + system) of one loop over every script of a command.
run_cli() {
    local TIMEFORMAT='%U %S' out
    out=$({ time (cd "$work/run" && for ((p = 0; p < processes; p++)); do "$cli" "$work/$1.$p.zk" >/dev/null 2>&1; done); } 2>&1)
    awk '{ printf "%.4f\n", $1 + $2 }' <<<"$out"
}
run_swetest() {
    local TIMEFORMAT='%U %S' out
    out=$({ time (for ((p = 0; p < processes; p++)); do
        swetest "${swetest_args[@]}" <"$work/$1.$p.moments" >/dev/null 2>&1; done); } 2>&1)
    awk '{ printf "%.4f\n", $1 + $2 }' <<<"$out"
}

count=${ZK_BENCH_INSTRUCTIONS:-}
[ -z "$count" ] || command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
# Millions of instructions of every script of a command, zodikon-cli's and
# swetest's.
count_instructions() {
    local p a=0 b=0
    for ((p = 0; p < processes; p++)); do
        a=$((a + $(cd "$work/run" && instructions "$cli" "$work/$1.$p.zk" </dev/null)))
        b=$((b + $(instructions swetest "${swetest_args[@]}" <"$work/$1.$p.moments")))
    done
    awk -v a="$a" -v b="$b" 'BEGIN { printf " %10.1f %10.1f %7.2f", a / 1e6, b / 1e6, a / b }'
}

printf '%-12s %8s %10s %10s %7s' command moments "cli CPU s" "swe CPU s" ratio
[ -z "$count" ] || printf ' %10s %10s %7s' "cli Minstr" "swe Minstr" ratio
echo
for command in "${commands[@]}"; do
    write_scripts "$command" "$(answer_of "$command")"
    moments=0
    for ((p = 0; p < processes; p++)); do
        # The moments the script computes, and the check that both sides do
        # their whole work.
        log=$work/$command.$p.moments
        (cd "$work/run" && ZK_MOMENT_LOG="$log" "$cli" "$work/$command.$p.zk" >"$work/$command.out" 2>"$work/$command.err")
        [ ! -s "$work/$command.err" ] || { echo "$command: $(head -3 "$work/$command.err")" >&2; exit 1; }
        case $command in
        start | NATAL | *_tr*) ;;
        *) [ "$(grep -c '^\(Дирекции\|Прогресии\|Транзити\)' "$work/$command.out")" -ge "$each" ] ;;
        esac
        echo . >>"$log"
        n=$(($(wc -l <"$log") - 1))
        [ "$(swetest "${swetest_args[@]}" <"$log" | grep -c '^Moon ')" -eq "$n" ]
        moments=$((moments + n))
    done

    : >"$work/$command.cli"
    : >"$work/$command.swe"
    for ((r = 1; r <= runs; r++)); do
        run_cli "$command" >>"$work/$command.cli"
        run_swetest "$command" >>"$work/$command.swe"
    done
    cli_cpu=$(median <"$work/$command.cli")
    swe_cpu=$(median <"$work/$command.swe")
    awk -v c="$command" -v n="$moments" -v a="$cli_cpu" -v b="$swe_cpu" \
        'BEGIN { printf "%-12s %8d %10.4f %10.4f %7.2f", c, n, a, b, a / b }'
    [ -z "$count" ] || count_instructions "$command"
    echo
done
echo "($runs interleaved runs, medians; $processes processes of $each charts and commands each)"
