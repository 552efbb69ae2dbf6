#!/usr/bin/env bash
# run_fuzz.sh <build dir> [seconds]: runs every fuzz target of a -DQUORIL_FUZZ=ON
# build for the given time (default 60 s) on its seed corpus; fails on a crash.
set -euo pipefail
build=$1
seconds=${2:-60}
cmake --build "$build" --target fuzz_seeds
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/fuzz/corpus/$name"
  mkdir -p "$corpus" "$build/fuzz/found/$name"
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/fuzz/found/$name/" "$corpus" || status=1
done
exit $status
