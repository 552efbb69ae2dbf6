#!/usr/bin/env bash
# Sets up, builds everything and runs the main job: the quoril tool solving an example model.
# Arguments, when given, go to quoril instead of the default example.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
QUORIL_WITH_R=0 "$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
if [ $# -eq 0 ]; then
  set -- --constraints "$root/examples/projects.lp"
fi
exec "$root/build/quoril" "$@"
