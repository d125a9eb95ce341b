#!/usr/bin/env bash
# Installs what the editor needs, builds it and starts it: scripts/run-editor.sh [MODEL.vlm]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
exec "$root/build/velunar" "$@"
