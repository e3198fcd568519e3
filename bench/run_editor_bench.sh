#!/usr/bin/env bash
# The preset editor's benchmarks:
#  1. start to idle window: crp-editor on the demo database against a bare Qt
#     program that shows one window, run alternately in the same virtual
#     display; prints the medians and their ratio (target: at most 1.2);
#  2. the save round trip on 10,000 presets and 1,000 units and registers
#     (target: at most 20 ms).
# Where valgrind is installed it also counts the instructions each program
# runs from start to idle window (one run each): a figure a busy machine does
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
ms() { local a b; a=\$(date +%s%N); "\$@" >/dev/null 2>&1; b=\$(date +%s%N); echo \$(( (b - a) / 1000000 )); }
# One warm-up run of each, then alternate.
ms "$build/bench/bench_bare_window" >/dev/null
CRP_EDITOR_QUIT_WHEN_IDLE=1 CRP_APP_FOLDER="$work" ms "$build/app/crp-editor" "$parametros" >/dev/null
for i in \$(seq $runs); do
  echo "bare \$(ms "$build/bench/bench_bare_window")"
  echo "editor \$(CRP_EDITOR_QUIT_WHEN_IDLE=1 CRP_APP_FOLDER="$work" ms "$build/app/crp-editor" "$parametros")"
done
SCRIPT
if [[ -n "${DISPLAY:-}" ]]; then bash "$work/startup.sh" >"$work/times"; else xvfb-run -a bash "$work/startup.sh" >"$work/times"; fi

median() { grep "^$1 " "$work/times" | awk '{print $2}' | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
bare=$(median bare)
editor=$(median editor)
echo "start to idle window, median of $runs runs: bare Qt window ${bare} ms, crp-editor ${editor} ms"
awk -v e="$editor" -v b="$bare" 'BEGIN { printf "ratio %.2f (target at most 1.20)\n", e / b }'

# Instructions executed (valgrind, when installed): the same work counted the
# same way however busy the machine is, to compare start-ups across changes.
if command -v valgrind >/dev/null; then
  instrucciones() {
    valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      awk '/I *refs:/ { gsub(",", "", $NF); n += $NF } END { print n }'
  }
  cat >"$work/instr.sh" <<SCRIPT
#!/usr/bin/env bash
$(declare -f instrucciones)
echo "bare \$(instrucciones "$build/bench/bench_bare_window")"
echo "editor \$(CRP_EDITOR_QUIT_WHEN_IDLE=1 CRP_APP_FOLDER="$work" instrucciones "$build/app/crp-editor" "$parametros")"
SCRIPT
  if [[ -n "${DISPLAY:-}" ]]; then bash "$work/instr.sh" >"$work/instr"; else xvfb-run -a bash "$work/instr.sh" >"$work/instr"; fi
  awk '{ v[$1] = $2 } END { printf "instructions to idle window (a figure for comparing changes, not the target): bare Qt window %.1f M, crp-editor %.1f M\n", v["bare"] / 1e6, v["editor"] / 1e6 }' "$work/instr"
fi

"$build/bench/bench_save_roundtrip"
