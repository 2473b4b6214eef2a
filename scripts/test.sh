#!/usr/bin/env bash
# Builds everything and runs every test: the full build (unit, integration, gui, web), then a
# sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) of what needs no display with
# its unit and integration tests, then a short run of each benchmark program, then the
# ThreadSanitizer check of the stand-in service and a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

bash scripts/run-benchmarks.sh --quick build

bash scripts/ci/tsan.sh
bash scripts/fuzz.sh 20
