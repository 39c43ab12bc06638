# Cross-builds the programs for Linux on 32-bit ARM with hardware floating point, Debian's armhf
# (g++-arm-linux-gnueabihf), run under qemu-arm: 32-bit sizes and pointers, and no x87, so that
# the extended format is computed in software, its products and quotients of two words from
# their halves (GCC has no 128-bit integer for 32-bit targets).
set(CONSOLE_CROSS_PROCESSOR arm)
set(CONSOLE_CROSS_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-under-qemu.cmake)
# The programs' memory is not limited under qemu-arm, so the memory tests are left out, as for
# the 64-bit targets: qemu-arm maps the kernel's helper page at 0xFFFF0F00 in every program, which
# an address space limited through QEMU_RESERVED_VA cannot hold (qemu 7.2 stops on an assertion),
# and it ignores a limit that the program sets itself.
