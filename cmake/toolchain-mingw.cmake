# SPDX-License-Identifier: MIT
# What the 64-bit and 32-bit Windows cross builds share; the toolchain file of each sets
# CMAKE_SYSTEM_PROCESSOR and QUORVEL_MINGW_PREFIX, then includes this one.
# The posix-threads compilers: the win32-threads ones lack std::mutex and std::thread. The C
# and C++ runtimes and winpthreads are linked in statically, so tirnash.dll and
# quorvel-cli.exe need no DLL besides Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUORVEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVEL_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# Tests run the programs under Wine, through the 64-bit loader itself: once wine32 is
# installed, the `wine` launcher picks the 32-bit loader, which cannot start 64-bit programs.
find_program(QUORVEL_WINE_LOADER NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QUORVEL_WINE_LOADER NAMES wine64 wine)
set(QUORVEL_WINE ${QUORVEL_WINE_LOADER})
if(QUORVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVEL_WINE})
endif()
