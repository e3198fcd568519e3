#!/usr/bin/env bash
# Builds and runs the family-tree lookup benchmark (20,000 nodes over six
# levels on the embedded database): open to first paint, the load alone, and
# the time per keystroke of find-as-you-type (target: at most 5 ms).
# Usage: bench/run_arbol_bench.sh [build-dir] [benchmark options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
shift || true
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRP_BUILD_BENCH=ON -DCRP_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j2 bench_arbol_consulta
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bench/bench_arbol_consulta" "$@"
