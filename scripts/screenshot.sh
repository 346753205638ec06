#!/usr/bin/env bash
# Pictures of the editor for the documentation, drawn from the synthetic test cartridge and
# save (no game data).
#   scripts/screenshot.sh                          every picture the README shows
#   scripts/screenshot.sh NAME TAB [SETTING ...]   docs/editor-NAME.png of one tab, its page put
#                                                  in a state by settings such as entry=ts.box,
#                                                  tile=12808 palette=3 or province=5
#                                                  (build/bin/navero-screenshot lists them)
# Writes PNG files (BMP files when ImageMagick is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/bin/navero-screenshot ]; then
  cmake --preset release -DNAVERO_BENCH=OFF >/dev/null
  cmake --build --preset release --target navero-screenshot
fi
mkdir -p docs

shot() {
  local name=$1
  shift
  local bmp="docs/editor-$name.bmp"
  build/bin/navero-screenshot "$bmp" "$@"
  if command -v convert >/dev/null; then
    convert "$bmp" -strip -define png:exclude-chunks=date,time "docs/editor-$name.png"
    rm -f "$bmp"
    echo "docs/editor-$name.png"
  else
    echo "$bmp"
  fi
}

if [ $# -gt 0 ]; then
  [ $# -ge 2 ] || { echo "usage: scripts/screenshot.sh [NAME TAB [SETTING ...]]" >&2; exit 2; }
  shot "$@"
  exit 0
fi
shot status Status
shot characters Characters
shot provinces Provinces province=5
shot bitmaps Bitmaps frame=2 entry=map
shot bitmaps-raw Bitmaps tile=12808 width=8 height=8 palette=3 frame=1
