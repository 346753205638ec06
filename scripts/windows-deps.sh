#!/usr/bin/env bash
# Cross-builds the Windows libraries (SDL2, zlib, libpng) from Debian's source packages, the
# versions Debian ships, into build-windows/deps/ (or $NAVERO_WINDOWS_DEPS). Does nothing when
# that folder is complete. Installs the cross compilers and Wine first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=${NAVERO_WINDOWS_DEPS:-$root/build-windows/deps}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
host=x86_64-w64-mingw32
jobs=$(nproc)
stamp=$prefix/complete-2

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine64 wine dpkg-dev cmake ninja-build make zlib1g-dev libpng-dev libsdl2-dev nlohmann-json3-dev)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq || true
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$stamp" ] && exit 0

# Source packages need deb-src entries: add them beside the binary ones, once.
if ! apt-cache showsrc zlib 2>/dev/null | grep -q '^Package: zlib'; then
  list=/etc/apt/sources.list.d/navero-deb-src.sources
  if [ ! -f "$list" ]; then
    echo "Adding Debian source entries in $list"
    $sudo tee "$list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  fi
  $sudo apt-get update -qq
fi

work=$prefix/src
rm -rf "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"

# The source package of the version the Linux build links, unpacked with Debian's patches;
# when the archive no longer has that one, the nearest version it has (newest first).
fetch() {
  local src installed versions v
  src=$(dpkg-query -W -f='${source:Package}' "$1")
  installed=$(dpkg-query -W -f='${source:Version}' "$1")
  versions=$(apt-cache showsrc "$src" | sed -n 's/^Version: //p' | sort -r -V)
  for v in "$installed" $versions; do
    if (cd "$work" && apt-get source -qq "$src=$v" >"$work/fetch.log" 2>&1); then
      echo "-- $src $v"
      return 0
    fi
    rm -rf "$work"/"$src"[-_]*
  done
  cat "$work/fetch.log" >&2
  echo "cannot fetch the source package $src" >&2
  exit 1
}
source_dir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -n 1; }

fetch zlib1g-dev
fetch libpng-dev
fetch libsdl2-dev

# zlib: the library's own files, compiled as its makefiles do (the source package has no
# Windows makefile).
echo "-- building zlib"
zlib=$(source_dir 'zlib-*')
mkdir -p "$work/build-zlib"
for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
    trees uncompr zutil; do
  $host-gcc-posix -O2 -D_LARGEFILE64_SOURCE=1 -c "$zlib/$f.c" -o "$work/build-zlib/$f.o"
done
$host-ar rcs "$prefix/lib/libz.a" "$work"/build-zlib/*.o
cp "$zlib/zlib.h" "$zlib/zconf.h" "$prefix/include/"

cmake_build() {
  local name=$1 src=$2
  shift 2
  cmake -S "$src" -B "$work/build-$name" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DNAVERO_WINDOWS_DEPS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$work/build-$name" -j"$jobs" >/dev/null
  cmake --install "$work/build-$name" >/dev/null
}

echo "-- building libpng"
cmake_build libpng "$(source_dir 'libpng1.6-*')" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

# SDL2 with what the editor uses: video, events, timers; the software renderer draws.
echo "-- building SDL2"
cmake_build sdl2 "$(source_dir 'libsdl2-*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF \
  -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF -DSDL_WASAPI=OFF

# nlohmann-json is header-only: Debian's headers and CMake files, relocated into the folder.
echo "-- nlohmann-json headers"
cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

# The licence texts of what the programs link in: Debian's copyright files of the sources and
# of the MinGW-w64 runtime (C and C++ runtime, threads).
mkdir -p "$prefix/licences"
cp "$zlib/debian/copyright" "$prefix/licences/zlib.txt"
cp "$(source_dir 'libpng1.6-*')/debian/copyright" "$prefix/licences/libpng.txt"
cp "$(source_dir 'libsdl2-*')/debian/copyright" "$prefix/licences/SDL2.txt"
cp /usr/share/doc/nlohmann-json3-dev/copyright "$prefix/licences/nlohmann-json.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$prefix/licences/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$prefix/licences/gcc-runtime.txt"

rm -rf "$work"
touch "$stamp"
echo "Windows libraries ready in $prefix"
