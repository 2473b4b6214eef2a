#!/usr/bin/env bash
# ThreadSanitizer check of the stand-in service: builds kestrix-service and its test programs in
# build-tsan with -fsanitize=thread, runs the service tests (which start the instrumented
# service), and fails on any race report, whether it came from a test program or a service.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)
build=build-tsan

cmake -S . -B "$build" -G Ninja -DKX_GUI=OFF -DKX_TSAN=ON -DKX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target kestrix-service service_logic_test service_store_test \
  service_http_test service_http_server_test

reports="$PWD/$build/tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files (one per process), so that those of a service started by a test are seen too.
export TSAN_OPTIONS="log_path=$reports/race second_deadlock_stack=1 history_size=4"
# The test names of the service's test programs (GoogleTest suites).
tests='^(WallClock|CommandValues|LogMasker|ReminderPlan|PasswordHasher|DemoContent|PageWriter|MarkupEscaping|ReplyWriter|Replies|StoreTest|ServiceSession|BusyService|ServiceRobustness|SmsService|ServiceFaults|HttpServerTest)\.'
status=0
ctest --test-dir "$build" -R "$tests" -E NOT_BUILT --output-on-failure -j "$jobs" --timeout 600 || status=1

if compgen -G "$reports/race*" >/dev/null; then
  echo "ThreadSanitizer reports:"
  cat "$reports"/race*
  status=1
fi
[ $status = 0 ] && echo "tsan: no race reported"
exit $status
