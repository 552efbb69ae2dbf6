#!/usr/bin/env bash
# make_seeds.sh <data dir> <corpus dir>: seeds of the MPS fuzz target from the
# smaller test models (uncompressed; libFuzzer keeps inputs up to -max_len).
set -euo pipefail
data=$1
out=$2/mps_fuzz
mkdir -p "$out"
for f in "$data"/netlib/*.mps.gz "$data"/miplib3/*.mps.gz "$data"/infeasible/*.mps.gz; do
  [ -e "$f" ] || continue
  if [ "$(stat -c %s "$f")" -lt 20000 ]; then
    gzip -dc "$f" > "$out/$(basename "$f" .gz)"
  fi
done
echo "seeds: $(ls "$out" | wc -l) files in $out"
# The LP-format target starts from the small models kept beside it.
lp_out=$2/lp_fuzz
mkdir -p "$lp_out"
cp "$(dirname "$0")"/lp_seeds/*.lp "$lp_out"/
echo "seeds: $(ls "$lp_out" | wc -l) files in $lp_out"
