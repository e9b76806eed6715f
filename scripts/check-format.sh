#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format says (CI runs this).
# Usage: scripts/check-format.sh [--fix]   (--fix rewrites the files instead of checking them)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
else
    clang-format --dry-run --Werror "${files[@]}"
fi
