# Cross-builds native Windows x86-64 console programs with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix, whose long double is the x87 extended format) and runs what the
# build and CTest start under wine (scripts/wine-run, with a wine prefix in the build folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, the C++ runtime and the threads library included: a program needs no DLL
# beside the system's, wherever it is copied to.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

cmake_path(SET console_wine_run NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
set(CMAKE_CROSSCOMPILING_EMULATOR ${console_wine_run} ${CMAKE_BINARY_DIR}/wine)
