# The body of the toolchain files that cross-build the programs for Linux on a processor without
# an x87 (aarch64-linux-gnu.cmake, s390x-linux-gnu.cmake), which set CONSOLE_CROSS_PROCESSOR and
# include this: Debian's cross compiler for <processor>-linux-gnu, the extended format computed
# in software, and what the build and CTest start run under qemu's user-mode emulator (Debian's
# qemu-user), with the target's C library from its sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CONSOLE_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${CONSOLE_CROSS_PROCESSOR}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${CONSOLE_CROSS_PROCESSOR}-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CONSOLE_CROSS_PROCESSOR}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# binfmt is not relied on: every target program is started through qemu explicitly.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CONSOLE_CROSS_PROCESSOR} -L ${CMAKE_FIND_ROOT_PATH})
