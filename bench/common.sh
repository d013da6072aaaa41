# Sourced by the benchmarks against swetest: the two programs checked, a
# fresh work folder in the build, and the awk functions of the random charts.

# BUILD: sets `cli` to the zodikon-cli measured, ZK_BENCH_CLI when set (an
# older build, say, on the same scripts), else the build's; both programs
# must be there.  The work folders stay in BUILD either way.
bench_programs() {
    cli=${ZK_BENCH_CLI:-$(cd "$1" && pwd)/zodikon-cli}
    [ -x "$cli" ] || { echo "no $cli: build zodikon-cli first" >&2; exit 2; }
    command -v swetest >/dev/null || { echo "swetest is not installed" >&2; exit 2; }
}

# PROGRAM ARGS... (standard input passed on): the instructions one run
# executes, by callgrind, or nothing when valgrind is not installed.  Unlike
# the CPU time, the count is the same from run to run on a busy machine.
instructions() {
    command -v valgrind >/dev/null || return 0
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }'
}

# BUILD NAME: sets `work` to an empty folder NAME of the build (the ordinary
# disk, where natal$.txt is written on every chart).
bench_work_folder() {
    work=$(cd "$1" && pwd)/$2
    rm -rf "$work"
    mkdir -p "$work"
}

# Park-Miller generator (the same charts with any awk), the days of a month,
# the Julian Day of a Gregorian date and hour, and a random birth (1900-2099,
# places worldwide: the date and time y m d hh mi, the longitude and latitude
# in degrees and minutes and as decimal degrees lon and lat, as the fields
# take them (longitude east negative), and the whole-hour zone of the
# longitude, east negative too); put before an awk program.
bench_random_awk='
function rnd() { state = (state * 16807) % 2147483647; return state / 2147483647 }
function pick(lo, hi) { return lo + int(rnd() * (hi - lo + 1)) }
function days(m, y) {
    if (m == 2) return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28
    return (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31
}
function jd(y, m, d, h,   a, b) {
    if (m < 3) { y -= 1; m += 12 }
    a = int(y / 100); b = 2 - a + int(a / 4)
    return int(365.25 * (y + 4716)) + int(30.6001 * (m + 1)) + d + b - 1524.5 + h / 24
}
function random_birth() {
    y = pick(1900, 2099); m = pick(1, 12); d = pick(1, days(m, y))
    hh = pick(0, 23); mi = pick(0, 59)
    lon_d = pick(-179, 179); lon_m = pick(0, 59)
    lat_d = pick(-65, 65); lat_m = pick(0, 59)
    lon = lon_d + (lon_d < 0 ? -lon_m : lon_m) / 60
    lat = lat_d + (lat_d < 0 ? -lat_m : lat_m) / 60
    zone = int(lon / 15 + (lon < 0 ? -0.5 : 0.5))
}
'

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
