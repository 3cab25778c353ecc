#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UBSan, runs every test.
# GUI tests run under a 24-bit virtual X screen. FOLVIO_JOBS caps build and test jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FOLVIO_TEST_BUILD:-$root/build/asan}"

bash "$root/scripts/deps.sh"

# No include may reach up a layer (the build refuses one too, with a less direct message).
bash "$root/scripts/check_layers.sh" "$root"
# Every source file is as .clang-format writes it.
bash "$root/scripts/check_format.sh" "$root"

# The benchmarks are built too, so that none stops compiling unseen; ctest knows none of them.
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DFOLVIO_SANITIZE=ON -DFOLVIO_BUILD_TESTS=ON -DFOLVIO_BUILD_BENCH=ON \
  -DFOLVIO_WERROR=ON
cmake --build "$build" -j "${FOLVIO_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The GTK stack leaks at exit on its own; the file names only system libraries.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

# The print tests print to a cups-pdf queue.
source "$root/scripts/print_queue.sh"
trap print_queue_stop EXIT
print_queue_start

cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j "${FOLVIO_JOBS:-$(nproc)}" --timeout 300
