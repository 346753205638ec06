#!/usr/bin/env bash
# Builds and starts the editor: scripts/editor.sh [ROM [SRAM]] [--scale N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake --preset release -DNAVERO_BENCH=OFF >/dev/null
cmake --build --preset release --target navero-editor navero
exec build/bin/navero-editor "$@"
