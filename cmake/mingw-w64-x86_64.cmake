# Cross-builds a native 64-bit Windows program with Debian's mingw-w64 (posix thread model), the
# C and C++ runtimes linked in statically so that pq35.exe needs nothing installed beside it.
# Programs built here run on this machine under Wine (wine64), which the tests use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PQ35_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${PQ35_MINGW_TRIPLE}-gcc-posix ${PQ35_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${PQ35_MINGW_TRIPLE}-g++-posix ${PQ35_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${PQ35_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PQ35_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and GoogleTest's test discovery) run under Wine.
find_program(PQ35_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
if(PQ35_WINE)
  # The runner takes Wine from PQ35_WINE in the environment, or Debian's wine64.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/run_under_wine.sh)
endif()
