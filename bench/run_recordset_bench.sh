#!/usr/bin/env bash
# Reading results: ado-sql against the sqlite3 console, and a static
# Recordset against a bare QtCore program.
#
# Builds its own data: 100,000 rows of three texts (13, 25 and 6
# characters), a decimal and an integer, loaded once through ado-sql into an
# embedded database and once through sqlite3 into an ordinary SQLite file.
# Then, in the same run, measures with /usr/bin/time -v:
#   ado-sql printing every row ordered by the 25-character column,
#   sqlite3 printing the same rows from the ordinary file (both to /dev/null),
#   a static Recordset opened on the same rows and walked to the end,
#   a program that only loads QtCore;
# each the least of three runs, and prints CPU times, peak memories and the
# ratios against the targets:
#   ado-sql CPU    <= 1.5 x the console's
#   ado-sql peak   <= the console's peak + 2 x the rows' text bytes
#   static peak    <= the bare QtCore peak + 3 x the rows' text bytes
# Exits 1 when a target is missed.
#
# Usage: bench/run_recordset_bench.sh [build-dir] [rows]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
rows="${2:-100000}"
command -v sqlite3 >/dev/null || { echo "sqlite3 (the console) is needed" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time (Debian package time) is needed" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRP_BUILD_BENCH=ON -DCRP_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 ado-sql recordset_static_peak bare_qtcore >/dev/null
adosql="$build/app/ado-sql"

# Arithmetic on decimals without bc.
calc() { awk "BEGIN { print $1 }"; }
now() { date +%s.%N; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The rows: texts of fixed length in mixed letter case (so the ordering's
# case-insensitive comparison does real work), a decimal with two places.
awk -v n="$rows" 'BEGIN {
    srand(20240229);
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (i = 1; i <= n; i++) {
        b = "";
        for (k = 0; k < 25; k++) b = b substr(letters, int(rand() * 52) + 1, 1);
        c = "";
        for (k = 0; k < 6; k++) c = c substr(letters, int(rand() * 26) + 1, 1);
        printf "INSERT INTO T VALUES (%cC%012d%c, %c%s%c, %c%s%c, %d.%02d, %d)\n", 39, i, 39, 39, b, 39, 39, c, 39, int(rand() * 100000), int(rand() * 100), i;
        if (i % 5000 == 0 && i < n) print "COMMIT TRANSACTION\nGO\nBEGIN TRANSACTION";
    }
}' > "$work/rows.sql"
text_bytes=$((rows * (13 + 25 + 6)))
create="CREATE TABLE T (A varchar(13) NOT NULL PRIMARY KEY, B varchar(25) NOT NULL, C varchar(6) NOT NULL, D decimal(12,2) NOT NULL, E int NOT NULL)"
query="SELECT A, B, C, D, E FROM T ORDER BY B"

start=$(now)
{ echo "$create"; echo "GO"; echo "BEGIN TRANSACTION"; cat "$work/rows.sql"; echo "COMMIT TRANSACTION"; echo "GO"; } |
    "$adosql" "Provider=SQLite;Data Source=$work/embedded.db;Mode=Create" > "$work/load.out"
load_embedded=$(calc "$(now) - $start")
grep -q '^error' "$work/load.out" && { echo "loading the embedded database failed:"; grep '^error' "$work/load.out" | head; exit 2; }
start=$(now)
{ echo "$create;"; echo "BEGIN;"; grep -v -e '^GO$' -e 'TRANSACTION$' "$work/rows.sql" | sed 's/$/;/'; echo "COMMIT;"; } |
    sqlite3 "$work/plain.db"
load_plain=$(calc "$(now) - $start")

# measure NAME COMMAND...: CPU seconds (user + system) and peak KiB, the
# least of three runs (other work on the machine only ever adds to them).
measure() {
    local name="$1"; shift
    local best_cpu="" best_peak=""
    for run in 1 2 3; do
        /usr/bin/time -v -o "$work/$name.time" "$@" > "$work/$name.out"
        local user sys peak cpu
        user=$(awk -F': ' '/User time/ {print $2}' "$work/$name.time")
        sys=$(awk -F': ' '/System time/ {print $2}' "$work/$name.time")
        peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$name.time")
        cpu=$(calc "$user + $sys")
        if [ -z "$best_cpu" ] || awk "BEGIN { exit !($cpu < $best_cpu) }"; then best_cpu=$cpu; fi
        if [ -z "$best_peak" ] || [ "$peak" -lt "$best_peak" ]; then best_peak=$peak; fi
    done
    eval "${name}_cpu=$best_cpu"
    eval "${name}_peak=$best_peak"
}

measure adosql sh -c "echo '$query' | '$adosql' 'Provider=SQLite;Data Source=$work/embedded.db'"
measure console sqlite3 "$work/plain.db" "$query"
measure static "$build/bench/recordset_static_peak" "$work/embedded.db"
measure bare "$build/bench/bare_qtcore"

# Both printed every row, in the same order of the texts (case ignored).
printed=$(($(wc -l < "$work/adosql.out") - 2))  # header and "records affected"
[ "$printed" -eq "$rows" ] || { echo "ado-sql printed $printed rows, not $rows"; exit 2; }
[ "$(wc -l < "$work/console.out")" -eq "$rows" ] || { echo "sqlite3 printed a different number of rows"; exit 2; }

fail=0
check() {  # check LABEL VALUE LIMIT
    if awk "BEGIN { exit !($2 <= $3) }"; then echo "  $1: $2 <= $3  ok"; else echo "  $1: $2 > $3  MISSED"; fail=1; fi
}
echo "rows: $rows, text bytes: $text_bytes ($(calc "$text_bytes / 1048576") MiB)"
echo "loading: ado-sql ${load_embedded}s (embedded, one INSERT per row), sqlite3 ${load_plain}s"
printf "%-34s %8s %12s\n" "" "CPU s" "peak KiB"
printf "%-34s %8s %12s\n" "ado-sql, ordered, to /dev/null" "$adosql_cpu" "$adosql_peak"
printf "%-34s %8s %12s\n" "sqlite3 console, same rows" "$console_cpu" "$console_peak"
printf "%-34s %8s %12s\n" "static Recordset, walked" "$static_cpu" "$static_peak"
printf "%-34s %8s %12s\n" "bare QtCore program" "$bare_cpu" "$bare_peak"
console_cpu_nonzero=$(calc "($console_cpu < 0.01) ? 0.01 : $console_cpu")
echo "ratios:"
echo "  ado-sql CPU / console CPU: $(calc "$adosql_cpu / $console_cpu_nonzero")"
echo "  ado-sql peak - console peak: $((adosql_peak - console_peak)) KiB = $(calc "($adosql_peak - $console_peak) * 1024 / $text_bytes") x text bytes"
echo "  static peak - bare QtCore peak: $((static_peak - bare_peak)) KiB = $(calc "($static_peak - $bare_peak) * 1024 / $text_bytes") x text bytes"
echo "targets:"
check "ado-sql CPU (s)" "$adosql_cpu" "$(calc "1.5 * $console_cpu")"
check "ado-sql peak (KiB)" "$adosql_peak" "$((console_peak + 2 * text_bytes / 1024))"
check "static Recordset peak (KiB)" "$static_peak" "$((bare_peak + 3 * text_bytes / 1024))"
exit $fail
