#!/bin/bash
# The first atlas search of a run: what one place query adds to a zodikon-cli
# script that opens the place window and looks nothing up, in CPU time and in
# peak resident memory.  The three runs go in turn, RUNS times each:
#   bare    - the window opened, no query
#   cold    - one query with an empty cache folder (the index is built)
#   cached  - one query with the index in the cache folder
# The medians are printed, and the query's share (run minus bare).
#
#   bench/atlas_first_search.sh [BUILD_DIR] [RUNS] [CLI]
# CLI: another zodikon-cli to measure (an older build, say).
set -euo pipefail
source "$(dirname "$0")/common.sh"

build=${1:-build}
runs=${2:-9}
cli=${3:-$(cd "$build" && pwd)/zodikon-cli}
[ -x "$cli" ] || { echo "no $cli: build zodikon-cli first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'place\n' > "$work/bare.zk"
printf 'place\nset frmPlace.txtQuery plov\nprint frmPlace.lstPlaces\n' > "$work/query.zk"

# "user+system seconds" and "peak kB" of one run: the CPU from the child's
# resource usage (wait4, to the microsecond), the peak from GNU time, whose
# small fork is all that precedes the program.
measure() {  # cache-folder script
    ( cd "$work" && XDG_CACHE_HOME="$1" python3 -c '
import os, sys
pid = os.fork()
if pid == 0:
    fd = os.open(os.devnull, os.O_WRONLY)
    os.dup2(fd, 1); os.dup2(fd, 2)
    os.execv("/usr/bin/time", ["time", "-f", "%M", "-o", sys.argv[1]] + sys.argv[2:])
_, status, ru = os.wait4(pid, 0)
print("%.6f %s" % (ru.ru_utime + ru.ru_stime, open(sys.argv[1]).read().split()[-1]))
' "$work/t" "$cli" "$2" )
}


mkdir -p "$work/warm"
measure "$work/warm" query.zk >/dev/null  # builds the index the cached runs read
: > "$work/bare"; : > "$work/cold"; : > "$work/cached"
for ((i = 0; i < runs; i++)); do
    measure "$work/warm" bare.zk >> "$work/bare"
    rm -rf "$work/empty"; mkdir "$work/empty"
    measure "$work/empty" query.zk >> "$work/cold"
    measure "$work/warm" query.zk >> "$work/cached"
done

printf 'median of %d interleaved runs of %s\n' "$runs" "$cli"
printf '%-8s %10s %10s %14s %14s\n' "" "CPU (s)" "peak (MB)" "query CPU (s)" "query (MB)"
bare_cpu=$(cut -d' ' -f1 "$work/bare" | median)
bare_mb=$(cut -d' ' -f2 "$work/bare" | median)
for run in bare cold cached; do
    cpu=$(cut -d' ' -f1 "$work/$run" | median)
    kb=$(cut -d' ' -f2 "$work/$run" | median)
    awk -v r="$run" -v c="$cpu" -v k="$kb" -v bc="$bare_cpu" -v bk="$bare_mb" \
        'BEGIN { printf "%-8s %10.4f %10.1f %14.4f %14.1f\n", r, c, k / 1024, c - bc, (k - bk) / 1024 }'
done
echo "(goal: the cached first query within 0.1 s of CPU and 10 MB)"
