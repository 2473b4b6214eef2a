#!/usr/bin/env bash
# Builds everything and runs every test: the full build (unit, integration, gui, web), then a
# sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) of the libraries that need no
# display with their unit tests, then a short run of each benchmark program, then the
# ThreadSanitizer check of the stand-in service and a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKX_GUI=OFF -DKX_SANITIZE=ON -DKX_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L unit --timeout 300

bash scripts/run-benchmarks.sh --quick build

bash scripts/ci/tsan.sh
bash scripts/fuzz.sh 20
