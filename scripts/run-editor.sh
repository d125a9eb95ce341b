#!/usr/bin/env bash
# Installs what the editor needs, builds only the editor and starts it: scripts/run-editor.sh [MODEL.vlm]
# The build tree is the one the tests use, with its build type unchanged; tests and benchmarks are not built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "${BUILD_JOBS:-$(nproc)}" --target velunar
exec "$root/build/velunar" "$@"
