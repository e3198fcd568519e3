#!/usr/bin/env bash
# Lookup list window on 100,000 article rows x 5 columns (or 1,000,000 with
# --million):
#  (a) time from start to the first paint of the window opened on a complete
#      statement, against a bare Qt window and the sqlite3 console printing
#      the same rows from an ordinary SQLite file;
#  (b) Busqueda per keystroke;
#  (c) peak memory of (a) against the bare window's peak plus a multiple of
#      the bytes of the rows' text (3 x on 100,000 rows, 1.5 x on a million).
# The targets on a million rows: first paint at most 2 x the console's time,
# p99 keystroke at most 16 ms, peak memory at most bare + 1.5 x text.
# Usage: bench/run_lookup_bench.sh [--million] [build-dir] [runs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rows=100000; mem_factor_x10=30
if [ "${1:-}" = "--million" ]; then rows=1000000; mem_factor_x10=15; shift; fi
export LOOKUP_BENCH_ROWS=$rows
build="${1:-$root/build-bench}"
runs="${2:-5}"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRP_BUILD_BENCH=ON -DCRP_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
ninja -C "$build" -j2 bench_lookup_window >/dev/null
bin="$build/bench/bench_lookup_window"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

"$bin" build "$work/suite.db" "$work/plain.sql" "$root/schema/suite_schema.sql"
sqlite3 "$work/plain.db" < "$work/plain.sql"
query="SELECT IDARTICULO, DESCRIPCION, IDFAMILIA, PUNTOPEDIDO, STOCK FROM MA_ARTICULOS"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p"; }

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
win_ms=(); bare_ms=(); con_ms=(); win_kb=(); bare_kb=(); empty_kb=()
for ((i = 0; i < runs; i++)); do
    t0=$(now); out=$("$bin" window "$work/suite.db")
    win_ms+=($(( ($(echo "$out" | field paint_ns) - t0) / 1000000 ))); win_kb+=($(echo "$out" | field maxrss_kb))
    text_bytes=$(echo "$out" | field text_bytes); rows=$(echo "$out" | field rows); store=$(echo "$out" | field store_bytes)
    # The same window on a statement that lists no rows: what the window
    # itself costs, before any row.
    empty_kb+=($(LOOKUP_BENCH_SQL="$query WHERE 1=0" "$bin" window "$work/suite.db" | field maxrss_kb))
    t0=$(now); out=$("$bin" bare)
    bare_ms+=($(( ($(echo "$out" | field paint_ns) - t0) / 1000000 ))); bare_kb+=($(echo "$out" | field maxrss_kb))
    t0=$(now); sqlite3 "$work/plain.db" "$query" > /dev/null; t1=$(now)
    con_ms+=($(( (t1 - t0) / 1000000 )))
done
w=$(printf '%s\n' "${win_ms[@]}" | median); b=$(printf '%s\n' "${bare_ms[@]}" | median); c=$(printf '%s\n' "${con_ms[@]}" | median)
wk=$(printf '%s\n' "${win_kb[@]}" | median); bk=$(printf '%s\n' "${bare_kb[@]}" | median)
ek=$(printf '%s\n' "${empty_kb[@]}" | median)
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "rows listed: $rows; bytes of the rows' text: $text_bytes; bytes of the list's store: $store"
echo "(a) window to first paint: ${w} ms; bare window: ${b} ms; sqlite3 console: ${c} ms (medians of $runs runs)"
echo "    window - bare = $((w - b)) ms; window / console = $(awk -v w="$w" -v c="$c" 'BEGIN {printf "%.2f", w / c}'); limit 2 x console = $((2 * c)) ms"
"$bin" search "$work/suite.db" | sed 's/^/(b) Busqueda per keystroke: /'
echo "    limit p99 16 ms"
limit_kb=$((bk + mem_factor_x10 * text_bytes / 10240))
echo "(c) peak memory: window ${wk} kB; bare window ${bk} kB; limit bare + $((mem_factor_x10 / 10)).$((mem_factor_x10 % 10)) x text = ${limit_kb} kB"
echo "    the same window listing no rows: ${ek} kB (the rows add $((wk - ek)) kB)"
