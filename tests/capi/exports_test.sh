#!/usr/bin/env bash
# exports_test.sh <shared library> <public header>
# The shared library's dynamic symbol table holds exactly the operations that
# the public header declares: nothing internal (no BLAS kernel names a host
# BLAS could bind to, no C++ symbols) and no declared operation left undefined.
set -euo pipefail
lib=$1
header=$2

exported=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtDdBbRrVWi]$/ {print $3}' |
  grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort -u)
# Declarations span lines; join them and take the name before the first '('.
declared=$(grep -v '^[[:space:]]*#' "$header" | tr '\n' ' ' | grep -oE 'QUORIL_API [^;(]*\(' |
  sed -E 's/.*[ *]([A-Za-z_][A-Za-z_0-9]*) *\($/\1/' | sort -u)

status=0
extra=$(comm -23 <(echo "$exported") <(echo "$declared"))
if [ -n "$extra" ]; then
  echo "exported but not declared in $(basename "$header"):" >&2
  echo "$extra" | sed 's/^/  /' >&2
  status=1
fi
missing=$(comm -13 <(echo "$exported") <(echo "$declared"))
if [ -n "$missing" ]; then
  echo "declared in $(basename "$header") but not exported:" >&2
  echo "$missing" | sed 's/^/  /' >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "exports_test: $(echo "$exported" | wc -l) symbols, all declared"
exit "$status"
