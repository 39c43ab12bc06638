# Cross-builds native Windows console programs for 32-bit x86 with mingw-w64 (Debian's
# g++-mingw-w64-i686-posix, whose long double is the x87 extended format). No program of this
# build is run here: wine runs 32-bit programs only where the kernel runs 32-bit code, so
# nothing is set to start them, and the build is checked by scripts/check-windows32 instead.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, the C++ runtime and the threads library included: a program needs no DLL
# beside the system's, wherever it is copied to.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
