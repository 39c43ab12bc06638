# Cross-builds native Windows x86-64 console programs with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix) and runs what the build and CTest start under wine
# (scripts/wine-run, with a wine prefix in the build folder).
set(CONSOLE_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

cmake_path(SET console_wine_run NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${console_wine_run} ${CMAKE_BINARY_DIR}/wine)
