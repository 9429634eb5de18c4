# Cross-compiling the desktop program for 64-bit Windows with Debian's MinGW-w64 (make windows).
# The POSIX-threads compilers: with the win32 thread model std::thread and std::mutex do not
# compile. RIMEHOLT_WINDOWS_DEPS is the folder tools/windows/build-deps installed SDL2, libpng,
# zlib and GoogleTest into; programs built here run through Wine (tests, test discovery).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The folders of the sources and of the build are left out of the names the programs keep
# (__FILE__ in assertions), so that a build holds no path of the machine it was made on.
set(CMAKE_C_FLAGS_INIT "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")
# Every program links statically: libstdc++, libgcc and winpthreads go into the exe, which
# then needs no DLL but Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT RIMEHOLT_WINDOWS_DEPS AND DEFINED ENV{RIMEHOLT_WINDOWS_DEPS})
    set(RIMEHOLT_WINDOWS_DEPS $ENV{RIMEHOLT_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${RIMEHOLT_WINDOWS_DEPS})
set(CMAKE_PREFIX_PATH ${RIMEHOLT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under Wine through tools/windows/wine, in the caller's WINEPREFIX.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine)
