#!/usr/bin/env bash
# Pictures of the editor for the documentation, drawn from the synthetic test cartridge and
# save (no game data): scripts/screenshot.sh [TAB ...]   (default: Status)
# Writes docs/editor-<tab>.png (docs/editor-<tab>.bmp when ImageMagick is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/bin/navero-screenshot ]; then
  cmake --preset release -DNAVERO_BENCH=OFF >/dev/null
  cmake --build --preset release --target navero-screenshot
fi
mkdir -p docs
tabs=("$@")
[ ${#tabs[@]} -eq 0 ] && tabs=(Status)
for tab in "${tabs[@]}"; do
  name=$(printf '%s' "$tab" | tr '[:upper:]' '[:lower:]')
  bmp="docs/editor-$name.bmp"
  build/bin/navero-screenshot "$bmp" "$tab"
  if command -v convert >/dev/null; then
    convert "$bmp" -strip -define png:exclude-chunks=date,time "docs/editor-$name.png"
    rm -f "$bmp"
    echo "docs/editor-$name.png"
  else
    echo "$bmp"
  fi
done
