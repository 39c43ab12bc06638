# The body of the toolchain files that cross-build native Windows console programs with
# mingw-w64 (mingw-w64-x86_64.cmake, mingw-w64-i686.cmake), which set CONSOLE_MINGW_PROCESSOR
# and include this: Debian's g++-mingw-w64-<processor>-posix, whose long double is the x87
# extended format on both.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${CONSOLE_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${CONSOLE_MINGW_PROCESSOR}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${CONSOLE_MINGW_PROCESSOR}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${CONSOLE_MINGW_PROCESSOR}-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CONSOLE_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, the C++ runtime and the threads library included: a program needs no DLL
# beside the system's, wherever it is copied to.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
