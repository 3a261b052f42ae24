# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Korvalin 3D developers
#
# CMake toolchain for the Windows build: mingw-w64 with the posix thread model (std::thread),
# a static executable that needs only Windows' own DLLs, the libraries that
# scripts/windows-libs.sh built into the cross cache. Tests run under wine.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The cache folder and the pinned versions, as scripts/windows-libs.sh has them.
if(DEFINED ENV{KORVALIN_CROSS_CACHE})
  set(korvalin_cross_cache $ENV{KORVALIN_CROSS_CACHE})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(korvalin_cross_cache $ENV{XDG_CACHE_HOME}/korvalin3d-cross)
else()
  set(korvalin_cross_cache $ENV{HOME}/.cache/korvalin3d-cross)
endif()
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-libs.versions korvalin_cross_pins
  REGEX "^[a-z]")
set(korvalin_cross_prefixes)
# The Debian source trees of the libraries the game links (their copyright files ship with it).
set(KORVALIN_CROSS_SHIPPED_SOURCES)
foreach(pin ${korvalin_cross_pins})
  string(REGEX REPLACE "^([^ ]+) +([0-9]+:)?([^ ]+).*$" "\\1-\\3" folder "${pin}")
  list(APPEND korvalin_cross_prefixes ${korvalin_cross_cache}/mingw64/${folder})
  if(NOT pin MATCHES " tests$")
    list(APPEND KORVALIN_CROSS_SHIPPED_SOURCES ${korvalin_cross_cache}/sources/${folder})
  endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${korvalin_cross_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the cross libraries, with what their static linking needs.
set(korvalin_pc_path)
foreach(prefix ${korvalin_cross_prefixes})
  list(APPEND korvalin_pc_path ${prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" korvalin_pc_path "${korvalin_pc_path}")
set(ENV{PKG_CONFIG_LIBDIR} "${korvalin_pc_path}")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static CACHE STRING "")

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
