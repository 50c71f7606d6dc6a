#!/usr/bin/env bash
# The checking build: AddressSanitizer and UndefinedBehaviorSanitizer over the
# program and every test, in a build folder of its own (../brimvale-san beside
# the sources, or BRIMVALE_SAN_DIR), then the tests under CTest, headless.
# Arguments go to ctest, so a part can be run alone: scripts/sanitize.sh -R tst_dataset
# It is slow (a Debug build, every test under the sanitizers): run it before a
# release and after changes to memory handling, not at every commit.
set -euo pipefail
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
san_dir=${BRIMVALE_SAN_DIR:-$(dirname "$source_dir")/brimvale-san}

# It needs the packages scripts/setup.sh installs. The tests of the server engine
# skip unless BRIMVALE_TEST_PG names a test server (see scripts/test.sh).
cmake -S "$source_dir" -B "$san_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIMVALE_SANITIZE=ON >&2
cmake --build "$san_dir" -j2 >&2

# A leak or fault found at exit fails the test that met it; the reports name the source lines.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$san_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
