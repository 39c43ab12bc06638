# Cross-builds native Windows console programs for 32-bit x86 with mingw-w64 (Debian's
# g++-mingw-w64-i686-posix) and runs what the build and CTest start under wine32
# (scripts/wine-run --win32, with a 32-bit wine prefix in the build folder): Debian's
# wine32:i386, on a kernel that runs 32-bit code.
set(CONSOLE_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

cmake_path(SET console_wine_run NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${console_wine_run} --win32 ${CMAKE_BINARY_DIR}/wine)
