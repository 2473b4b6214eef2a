#!/usr/bin/env bash
# Checks the code style, then builds everything and runs every test: the full build (unit,
# integration, gui, web), the Debian packages made from it and tried on this machine (installed,
# run, purged; needs root), then a sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)
# of what needs no display with its unit and integration tests, then a short run of each benchmark
# program, then the ThreadSanitizer check of the stand-in service and a short run of each fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/ci/format-check.sh

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

# The Debian packages from the dev build: installed, tried and purged again.
bash scripts/package.sh build
bash scripts/ci/package-test.sh build/packages

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

bash scripts/run-benchmarks.sh --quick build

bash scripts/ci/tsan.sh
bash scripts/fuzz.sh 20
