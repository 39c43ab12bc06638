# Cross-builds the programs for Linux on 32-bit ARM with hardware floating point, Debian's armhf
# (g++-arm-linux-gnueabihf), run under qemu-arm: 32-bit sizes and pointers, and no x87, so that
# the extended format is computed in software, its products and quotients of two words from
# their halves (GCC has no 128-bit integer for 32-bit targets).
set(CONSOLE_CROSS_PROCESSOR arm)
set(CONSOLE_CROSS_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-under-qemu.cmake)
# The size of the address space that qemu gives a 32-bit program, through which the memory
# tests limit it.
set(CONSOLE_CROSS_ADDRESS_SPACE_VARIABLE QEMU_RESERVED_VA)
