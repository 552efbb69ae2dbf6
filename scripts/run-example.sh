#!/usr/bin/env bash
# Sets up, builds everything and runs the main job: the example program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
QUORIL_WITH_R=0 "$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
exec "$root/build/build_model" "$@"
