#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Folvio.
# Arguments are passed on to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FOLVIO_RUN_BUILD:-$root/build/release}"

bash "$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFOLVIO_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target Folvio

exec "$build/bin/Folvio" "$@"
