#!/usr/bin/env bash
# Checks that every tracked C++ file is as clang-format (.clang-format at the
# root) would write it; lists the files that are not and exits 1. Fix them with
# clang-format -i FILE.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing (Debian: apt-get install clang-format)." >&2
    exit 1
fi
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; then
    echo "Some C++ files are not formatted; run clang-format -i on the files named above." >&2
    exit 1
fi
echo "Every C++ file is formatted." >&2
