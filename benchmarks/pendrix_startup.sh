#!/usr/bin/env bash
# Pendrix start time against a bare Qt Widgets window (common/startup_ratio.sh).
# Target: Pendrix takes at most 1.3 times as long. Usage: pendrix_startup.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
exec bash "$(dirname "$0")/common/startup_ratio.sh" "$build" Pendrix "$build/bin/app/Pendrix" 1.3
