#!/usr/bin/env bash
# kestrix start time, until its login window is painted, against a bare Qt Widgets window
# (common/startup_ratio.sh); the settings file is the build's own, which a start only reads.
# Target: kestrix takes at most 1.5 times as long. Usage: shell_startup.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
exec bash "$(dirname "$0")/common/startup_ratio.sh" "$build" kestrix "$build/bin/kestrix" 1.5
