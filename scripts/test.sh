#!/usr/bin/env bash
# Sets up, builds everything and runs every test: a release build, then an
# AddressSanitizer + UndefinedBehaviorSanitizer build (leak checking on).
# Both stages always run; the script fails on any build error, test failure or
# sanitizer report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# R (r-base-core) is installed too, for the R package's tests; QUORIL_WITH_R=0 skips them.
export QUORIL_WITH_R=${QUORIL_WITH_R:-1}
"$root/scripts/setup.sh"
jobs=${QUORIL_JOBS:-$(nproc 2>/dev/null || echo 2)}
failed=()

echo "== release build"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
(cd "$root/build" && ctest --output-on-failure --no-tests=error -j "$jobs") || failed+=(release)

echo "== sanitizer build"
"$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIL_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-sanitize" && ctest --output-on-failure --no-tests=error -j "$jobs") || failed+=(sanitizer)

# The R package, installed into a scratch library from the release build's
# RQuorilAPI.so; each test script runs in its own Rscript.
if [ "$QUORIL_WITH_R" = 1 ] && command -v Rscript >/dev/null; then
  echo "== R package tests"
  rlib=$(mktemp -d)
  trap 'rm -rf "$rlib"' EXIT
  if QUORIL_LIB="$root/build/RQuorilAPI.so" R CMD INSTALL --no-docs -l "$rlib" "$root/bindings/R" \
      >"$rlib/install.log" 2>&1; then
    [ -d "$root/../shared/data" ] && export QUORIL_DATA_DIR="$root/../shared/data"
    for t in "$root"/bindings/R/tests/*.R; do
      (cd "$root/bindings/R/tests" && R_LIBS="$rlib" Rscript --vanilla "$t") || failed+=("R $(basename "$t")")
    done
  else
    cat "$rlib/install.log" >&2
    failed+=("R package install")
  fi
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "== tests failed in: ${failed[*]}" >&2
  exit 1
fi
echo "== all tests passed"
