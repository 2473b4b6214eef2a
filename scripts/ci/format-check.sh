#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the style in .clang-format (clang-format
# 14); with --fix it reformats them instead (the build target "format" does that).
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/cmake/')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  echo "format: ${#files[@]} files formatted"
else
  clang-format --dry-run --Werror "${files[@]}"
  echo "format-check: ${#files[@]} files follow .clang-format"
fi
