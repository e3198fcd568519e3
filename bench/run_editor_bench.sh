#!/usr/bin/env bash
# The preset editor's benchmarks:
#  1. start to idle window: crp-editor on the demo database against a bare Qt
#     program that shows one window, run alternately in the same virtual
#     display; prints the medians and their ratio (target: at most 1.2).
#     Each program prints the moment its window became idle; the time from
#     the launch to the program's end is printed too (it adds the teardown,
#     where Qt has the bare window load the font configuration on its way
#     out, work the editor does during its start);
#     where dbus-run-session is installed, the same runs are repeated inside
#     a session bus of their own, as on a desktop: without one, the first
#     accessibility update of each program (the editor's first toolbar
#     button, the bare window's show) makes Qt's D-Bus library fork to look
#     for a bus, in the editor while the window is being built;
#  2. the save round trip on 10,000 presets and 1,000 units and registers
#     (target: at most 20 ms).
# Where valgrind is installed it also counts the instructions each program
# runs from its start to its end (one run each): a figure a busy machine does
# not move, for comparing start-ups across changes.
# Usage: bench/run_editor_bench.sh [build-dir] [runs]
# A build directory that exists is used as it is (configured with -DCRP_BUILD_BENCH=ON).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
runs="${2:-20}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRP_BUILD_BENCH=ON -DCRP_BUILD_TESTS=OFF >/dev/null
fi
ninja -C "$build" -j2 crp-editor bench_bare_window bench_save_roundtrip >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/app/crp-editor" --create-demo "$work/demo.db" >/dev/null
parametros="@Server=SQLITE;@DbName=$work/demo.db;@Usuario=admin;@Password=;@UsuarioLogeado=admin;@Caja=1;"

cat >"$work/startup.sh" <<SCRIPT
#!/usr/bin/env bash
set -euo pipefail
# Milliseconds from the launch to the moment the program printed "idle NS",
# and to its end (the end adds the program's teardown).
ms() {
  local a b idle
  a=\$(date +%s%N)
  idle=\$("\$@" 2>/dev/null | awk '/^idle [0-9]+\$/ { print \$2 }')
  b=\$(date +%s%N)
  echo \$(( (idle - a) / 1000 )) \$(( (b - a) / 1000 ))
}
# One warm-up run of each, then alternate.
ms "$build/bench/bench_bare_window" >/dev/null
CRP_EDITOR_QUIT_WHEN_IDLE=1 CRP_APP_FOLDER="$work" ms "$build/app/crp-editor" "$parametros" >/dev/null
for i in \$(seq $runs); do
  echo "bare \$(ms "$build/bench/bench_bare_window")"
  echo "editor \$(CRP_EDITOR_QUIT_WHEN_IDLE=1 CRP_APP_FOLDER="$work" ms "$build/app/crp-editor" "$parametros")"
done
SCRIPT
en_pantalla() { if [[ -n "${DISPLAY:-}" ]]; then "$@"; else xvfb-run -a "$@"; fi; }
en_pantalla bash "$work/startup.sh" >"$work/times"

# Median in milliseconds of column $3 (2: to idle, 3: to the end) of the rows of $2 in the file $1.
median() { grep "^$2 " "$1" | awk -v c="$3" '{print $c / 1000}' | sort -n | awk '{a[NR]=$1} END {printf "%.1f", (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
bare=$(median "$work/times" bare 2)
editor=$(median "$work/times" editor 2)
echo "start to idle window, median of $runs runs: bare Qt window ${bare} ms, crp-editor ${editor} ms"
awk -v e="$editor" -v b="$bare" 'BEGIN { printf "ratio %.2f (target at most 1.20)\n", e / b }'
bare_fin=$(median "$work/times" bare 3)
editor_fin=$(median "$work/times" editor 3)
echo "start to the program's end (adds the teardown after idle): bare Qt window ${bare_fin} ms, crp-editor ${editor_fin} ms"
awk -v e="$editor_fin" -v b="$bare_fin" 'BEGIN { printf "ratio to the end %.2f\n", e / b }'
if command -v dbus-run-session >/dev/null; then
  if en_pantalla dbus-run-session -- bash "$work/startup.sh" >"$work/times-bus" 2>"$work/bus.log"; then
    bare=$(median "$work/times-bus" bare 2)
    editor=$(median "$work/times-bus" editor 2)
    echo "start to idle window inside a session bus (as on a desktop), median of $runs runs: bare Qt window ${bare} ms, crp-editor ${editor} ms"
    awk -v e="$editor" -v b="$bare" 'BEGIN { printf "ratio with a session bus %.2f\n", e / b }'
  else
    echo "the runs inside a session bus failed:" >&2
    cat "$work/bus.log" >&2
  fi
fi

# Instructions executed (valgrind, when installed): the same work counted the
# same way however busy the machine is, to compare start-ups across changes.
if command -v valgrind >/dev/null; then
  # The program's own process: a child it forks reports the counts it
  # inherited at the fork again, so only the largest figure is kept.
  instrucciones() {
    valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      awk '/I *refs:/ { gsub(",", "", $NF); if ($NF + 0 > n) n = $NF + 0 } END { print n }'
  }
  cat >"$work/instr.sh" <<SCRIPT
#!/usr/bin/env bash
$(declare -f instrucciones)
echo "bare \$(instrucciones "$build/bench/bench_bare_window")"
echo "editor \$(CRP_EDITOR_QUIT_WHEN_IDLE=1 CRP_APP_FOLDER="$work" instrucciones "$build/app/crp-editor" "$parametros")"
SCRIPT
  if [[ -n "${DISPLAY:-}" ]]; then bash "$work/instr.sh" >"$work/instr"; else xvfb-run -a bash "$work/instr.sh" >"$work/instr"; fi
  awk '{ v[$1] = $2 } END { printf "instructions from start to the end of the program (a figure for comparing changes, not the target): bare Qt window %.1f M, crp-editor %.1f M\n", v["bare"] / 1e6, v["editor"] / 1e6 }' "$work/instr"
fi

"$build/bench/bench_save_roundtrip"
