# Cross-builds native Windows console programs for 32-bit x86 with mingw-w64 (Debian's
# g++-mingw-w64-i686-posix). No program of this build is run here: wine runs 32-bit programs
# only where the kernel runs 32-bit code, so nothing is set to start them, and
# scripts/check-windows32 checks the build instead.
set(CONSOLE_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
