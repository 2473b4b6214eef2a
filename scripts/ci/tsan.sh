#!/usr/bin/env bash
# ThreadSanitizer check of the stand-in service: builds kestrix-service and its test programs
# with the preset tsan (build-tsan/, -fsanitize=thread), runs the tests labelled stand_in (which
# start the instrumented service) with the test preset tsan, and fails on any race report,
# whether it came from a test program or a service.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
build=build-tsan

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"

reports="$PWD/$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files (one per process), so that those of a service started by a test are seen
# too; the test preset adds its own options to these.
export TSAN_OPTIONS="log_path=$reports/race"
status=0
ctest --preset tsan -j "$jobs" || status=1

if compgen -G "$reports/race*" >/dev/null; then
  echo "ThreadSanitizer reports:"
  cat "$reports"/race*
  status=1
fi
[ $status = 0 ] && echo "tsan: no race reported"
exit $status
