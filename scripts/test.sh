#!/usr/bin/env bash
# Builds and runs every test: release and sanitizer builds, short fuzz runs, then the Windows
# build (MinGW-w64) with its tests under Wine.
# FUZZ_SECONDS sets the time per fuzzer (default 15).
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths under the tree are hashed relative to it, so another clone reuses the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
scripts/deps.sh test
# Every outside program the tests check against is installed now: a missing one fails its test
# (the smoke tests' window tools included) instead of skipping it.
export NAVERO_REQUIRE_TOOLS=1
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-15}

echo "== release build and tests"
cmake --preset release -DNAVERO_WERROR=ON -DNAVERO_BENCH=ON -DNAVERO_TESTS=ON >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

echo "== sanitizer build and tests"
cmake --preset asan -DNAVERO_WERROR=ON -DNAVERO_TESTS=ON >/dev/null
cmake --build --preset asan -j"$jobs"
UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j"$jobs"

echo "== fuzz targets (${fuzz_seconds}s each)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
mkdir -p build-fuzz/findings
for f in build-fuzz/bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  echo "-- $name"
  if ! "$f" "$work" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix=build-fuzz/findings/"$name"- >"$work.log" 2>&1; then
    tail -n 60 "$work.log"
    echo "fuzzer $name failed; the input is in build-fuzz/findings/"
    exit 1
  fi
  tail -n 1 "$work.log"
  rm -rf "$work" "$work.log"
done
echo "== Windows build (MinGW-w64) and its tests under Wine"
# The cross-built libraries are made once into build-windows/deps/ and kept there.
scripts/windows-deps.sh
cmake --preset windows -DNAVERO_WERROR=ON >/dev/null
cmake --build --preset windows -j"$jobs"
# Wine's own services start with the first program run and inherit its standard error: started
# here first, under a server kept alive until the tests end, their messages stay out of the
# outputs the tests compare.
export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all
wineserver -p || true
wineboot -u >/dev/null 2>&1 || true
status=0
NAVERO_WINDOWS_BIN="$PWD/build-windows/bin" \
  ctest --preset release -j"$jobs" -R '^windows_' --no-tests=error || status=$?
wineserver -k || true
[ "$status" -eq 0 ]

echo "== all tests passed"
