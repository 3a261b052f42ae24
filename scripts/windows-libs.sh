#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# Cross-builds the libraries of the Windows build (scripts/windows-libs.versions) as static
# mingw-w64 libraries, each once per machine, into
#   ${KORVALIN_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalin3d-cross}/mingw64/<package>-<version>/
# The sources come from Debian's own source packages, fetched with a private apt
# configuration (its own lists folder; the deb-src entry is a copy of the machine's own Debian
# entry, read from /etc/apt at run time), so the system's apt setup is never touched. apt
# checks the archive's signature and every file's hash; dpkg-source checks the .dsc's hashes
# again when unpacking. A library whose folder carries its stamp is not built again.
# Usage: scripts/windows-libs.sh        (prints the cache folder last)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
versions=$root/scripts/windows-libs.versions
toolchain=$root/cmake/mingw64.cmake
cache=${KORVALIN_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/korvalin3d-cross}
jobs=${KORVALIN_JOBS:-$(nproc)}
mkdir -p "$cache/mingw64" "$cache/sources"
# Two builds on one machine share the cache: one fills it, the other waits.
exec 9> "$cache/.lock"
flock 9

log() { echo "windows-libs: $*" >&2; }

# The folder name of a package's version: the epoch's colon does not belong in a path.
folder_of() { echo "$1-${2#*:}"; }

apt_dir=$cache/apt
apt_get() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
    -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d" \
    -o APT::Get::AllowUnauthenticated=false -o Acquire::AllowInsecureRepositories=false \
    -o Acquire::AllowDowngradeToInsecureRepositories=false "$@"
}

# The machine's own Debian entries (deb822 .sources and one-line sources.list), as deb-src.
write_source_entry() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/lists/partial" \
    "$apt_dir/cache/archives/partial"
  local out=$apt_dir/sources.list.d/debian-src.sources
  : > "$out"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ && /(^|\n)URIs:[^\n]*debian/ && !/(^|\n)Enabled: *no/ {
           n = split($0, lines, "\n"); block = ""
           for (i = 1; i <= n; i++) {
             if (lines[i] ~ /^#/) continue
             if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
             block = block lines[i] "\n"
           }
           printf "%s\n", block
         }' "$f" >> "$out"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$f" >> "${out%.sources}.list"
  done
  if [ ! -s "$out" ] && [ ! -s "${out%.sources}.list" ]; then
    log "no Debian archive found in /etc/apt; cannot fetch the sources"
    exit 1
  fi
}

lists_fresh=no
update_lists() {
  [ "$lists_fresh" = yes ] && return
  write_source_entry
  log "reading the archive's source lists"
  apt_get update >&2
  lists_fresh=yes
}

# Downloads and unpacks one source package at its pinned version; prints the unpacked folder.
fetch() {
  local package=$1 version=$2
  local dir=$cache/sources/$(folder_of "$package" "$version")
  if [ ! -e "$dir/.fetched" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    [ -n "$(ls -A "$apt_dir/lists" 2>/dev/null | grep -v '^partial$\|^lock$')" ] || update_lists
    if ! (cd "$dir" && apt_get source --download-only "$package=$version" >&2); then
      update_lists
      if ! (cd "$dir" && apt_get source --download-only "$package=$version" >&2); then
        unpack_upstream_only "$dir" "$package" "$version"
        touch "$dir/.fetched"
        echo "$dir/tree"
        return
      fi
    fi
    (cd "$dir" && dpkg-source --require-strong-checksums --no-copy -x ./*.dsc tree >&2)
    touch "$dir/.fetched"
  fi
  echo "$dir/tree"
}

# When a mirror serves the .dsc and the upstream tarball but not Debian's own changes (seen
# here: a 404 for libepoxy's .debian.tar.xz), the upstream tarball is built alone, only if its
# SHA-256 is the one the .dsc names (apt checked the .dsc against the archive's signed index).
# Debian's patches, if any, are then missing: the build's output says so.
unpack_upstream_only() {
  local dir=$1 package=$2 version=$3 dsc orig sum
  dsc=$(ls "$dir"/*.dsc 2>/dev/null | head -n 1)
  orig=$(ls "$dir"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n 1)
  if [ -z "$dsc" ] || [ -z "$orig" ]; then
    log "$package $version is not in the archive; change scripts/windows-libs.versions"
    exit 1
  fi
  sum=$(sha256sum "$orig" | cut -d' ' -f1)
  if ! sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | grep -q " $sum .* $(basename "$orig")$"; then
    log "$orig does not match the SHA-256 in $(basename "$dsc")"
    exit 1
  fi
  log "WARNING: the archive did not serve Debian's changes for $package $version;" \
    "building the upstream tarball $(basename "$orig") alone (its SHA-256 matches the .dsc)"
  mkdir -p "$dir/tree"
  tar -xf "$orig" -C "$dir/tree" --strip-components=1
}

cmake_build() {
  local src=$1 prefix=$2 work=$3; shift 3
  cmake -S "$src" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >&2
  cmake --build "$work" -j "$jobs" >&2
  cmake --install "$work" >&2
}

meson_cross_file() {
  local file=$cache/mingw64/cross.meson
  cat > "$file" <<MESON
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
cpp = 'x86_64-w64-mingw32-g++-posix'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'
pkgconfig = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
MESON
  echo "$file"
}

build_libsdl2() {
  cmake_build "$1" "$2" "$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_freetype() {
  # Only TrueType and OpenType files are read: no compressed or embedded-bitmap fonts.
  cmake_build "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_libjpeg-turbo() {
  cmake_build "$1" "$2" "$3" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm
}
build_libepoxy() {
  meson setup "$3" "$1" --cross-file "$(meson_cross_file)" --prefix "$2" --libdir lib \
    --buildtype release --default-library static \
    -Degl=no -Dglx=no -Dx11=false -Dtests=false -Ddocs=false >&2
  ninja -C "$3" -j "$jobs" install >&2
  # epoxy.pc requires "gl", which on Windows is opengl32 from the system, already in its Libs.
  cat > "$2/lib/pkgconfig/gl.pc" <<PC
Name: gl
Description: OpenGL of the system (opengl32.dll, named in epoxy.pc)
Version: 1.2
PC
}
build_glm() {
  mkdir -p "$2/include"
  cp -r "$1/glm" "$2/include/"
}
build_libstb() {
  mkdir -p "$2/include/stb"
  cp "$1"/*.h "$2/include/stb/"
}
build_googletest() {
  cmake_build "$1" "$2" "$3" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
}

build() {
  local package=$1 version=$2
  local prefix=$cache/mingw64/$(folder_of "$package" "$version")
  [ -e "$prefix/.built" ] && return
  local src
  src=$(fetch "$package" "$version")
  log "building $package $version"
  local start=$SECONDS work=$cache/mingw64/.work-$package
  # Installed straight into its final folder (pkg-config files and CMake packages keep that
  # path); the stamp, written last, tells a whole build from a broken one.
  rm -rf "$work" "$prefix"
  "build_$package" "$src" "$prefix" "$work" > "$cache/mingw64/$package.log" 2>&1 || {
    tail -n 40 "$cache/mingw64/$package.log" >&2
    log "$package failed; the whole log is $cache/mingw64/$package.log"
    exit 1; }
  rm -rf "$work"
  echo "$package $version built in $((SECONDS - start)) s" > "$prefix/.built"
  log "$package done in $((SECONDS - start)) s"
}

while read -r package version _; do
  case "$package" in ''|'#'*) continue ;; esac
  build "$package" "$version"
done < "$versions"
echo "$cache/mingw64"
