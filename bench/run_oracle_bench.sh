#!/usr/bin/env bash
# Builds and runs the script-runner and Oracle-translation benchmark; exits
# non-zero when the time per statement at 100,000 statements exceeds 1.5
# times that at 1,000. Usage: bench/run_oracle_bench.sh [build-dir] [limit]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
limit="${2:-1.5}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCRP_BUILD_BENCH=ON -DCRP_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" -j2 bench_oracle_script
time "$build/bench/bench_oracle_script" "$limit"
