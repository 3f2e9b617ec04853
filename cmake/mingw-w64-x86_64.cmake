# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain.
#
#   cmake -S . -B build-win \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#     -DVELO7_WINDOWS_DEPS=<prefix printed by scripts/windows-deps>
#
# The compilers are named with their "-posix" suffix on purpose: Debian ships
# two thread models side by side, and the unsuffixed names may point at the
# "win32" one, whose libstdc++ has no std::thread, std::mutex or
# std::condition_variable. The "posix" model gets them from winpthreads.
#
# VELO7_WINDOWS_DEPS (a cache variable, or the environment variable of the
# same name) is the folder where the Windows builds of SDL2, SDL2_ttf,
# FreeType and GoogleTest were installed. It becomes a root of every search
# for headers, libraries, CMake packages and pkg-config files, so nothing from
# the Linux host (/usr/include, /usr/lib) is picked up by mistake.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_velo7_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_velo7_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_velo7_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_velo7_triplet}-windres)
# The gcc wrappers of ar and ranlib load the LTO plugin, so archives of
# link-time-optimised objects keep a usable symbol index.
set(CMAKE_AR ${_velo7_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_velo7_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

# Programs carry the C++ runtime, winpthreads and every library inside the
# .exe: nothing needs installing beside them, and no DLL of another version
# found first on the PATH can be loaded in their place. This is the first
# value of CMAKE_EXE_LINKER_FLAGS in a new build folder's cache; one that
# sets that variable itself must keep -static in it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The cache is not read inside try_compile projects; the environment is, so
# the folder is handed on through it.
if(NOT VELO7_WINDOWS_DEPS AND DEFINED ENV{VELO7_WINDOWS_DEPS})
  set(VELO7_WINDOWS_DEPS "$ENV{VELO7_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${_velo7_triplet})
if(VELO7_WINDOWS_DEPS)
  set(ENV{VELO7_WINDOWS_DEPS} "${VELO7_WINDOWS_DEPS}")
  list(PREPEND CMAKE_FIND_ROOT_PATH "${VELO7_WINDOWS_DEPS}")
  list(APPEND CMAKE_PREFIX_PATH "${VELO7_WINDOWS_DEPS}")
  # Only the Windows .pc files, never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} "${VELO7_WINDOWS_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# Build tools run on the host; libraries, headers and packages come only from
# the roots above.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Windows test programs run under Wine on the host: CTest and GoogleTest's
# test discovery put this before each of them. Run them inside the rig of
# tests/windows/wine-rig, which gives Wine its private prefix and services.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VELO7_WINE wine NO_CMAKE_FIND_ROOT_PATH)
  if(VELO7_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VELO7_WINE}")
  endif()
endif()

# GoogleTest's test discovery runs each test program to list its tests. By
# default that happens right after the link, which would need Wine during the
# build; listed when CTest runs, inside the rig, the build needs no Wine.
if(NOT DEFINED CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE)
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
