#!/usr/bin/env bash
# Builds and starts the editor: scripts/editor.sh [ROM [SRAM]] [--scale N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
# Only the build packages are installed here: no tests or benchmarks in this configuration.
cmake --preset release -DNAVERO_BENCH=OFF -DNAVERO_TESTS=OFF >/dev/null
cmake --build --preset release --target navero-editor navero
exec build/bin/navero-editor "$@"
