# The body of the toolchain files that cross-build the programs for Linux on another processor
# (aarch64-linux-gnu.cmake, s390x-linux-gnu.cmake, i686-linux-gnu.cmake,
# arm-linux-gnueabihf.cmake), which set CONSOLE_CROSS_PROCESSOR, CONSOLE_CROSS_TRIPLET where
# Debian's name for the target is not <processor>-linux-gnu, and CONSOLE_CROSS_QEMU where qemu
# names the processor otherwise, and include this: Debian's cross compiler for the target, and
# what the build and CTest start run under qemu's user-mode emulator (Debian's qemu-user), with
# the target's C library from its sysroot. Whether the extended format is the processor's own
# (the x87 of i686) or computed in software is decided by the processor's name
# (console/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CONSOLE_CROSS_PROCESSOR})

if(NOT DEFINED CONSOLE_CROSS_TRIPLET)
  set(CONSOLE_CROSS_TRIPLET ${CONSOLE_CROSS_PROCESSOR}-linux-gnu)
endif()
set(CMAKE_C_COMPILER ${CONSOLE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${CONSOLE_CROSS_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CONSOLE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# binfmt is not relied on: every target program is started through qemu explicitly. An emulator
# given as a cache setting is kept instead, an empty one included: a program built against the
# library runs as the library's own build runs its programs (scripts/check-sdk passes on that
# build's CONSOLE_TARGET_EMULATOR, which is empty where they run directly).
if(NOT DEFINED CONSOLE_CROSS_QEMU)
  set(CONSOLE_CROSS_QEMU qemu-${CONSOLE_CROSS_PROCESSOR})
endif()
if(NOT DEFINED CACHE{CMAKE_CROSSCOMPILING_EMULATOR})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONSOLE_CROSS_QEMU} -L ${CMAKE_FIND_ROOT_PATH})
endif()
