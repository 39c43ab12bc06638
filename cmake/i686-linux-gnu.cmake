# Cross-builds the programs for Linux on 32-bit x86 (Debian's g++-i686-linux-gnu): 32-bit sizes
# and pointers, and the x87 as the only floating-point unit (Debian's i386 baseline has no SSE2),
# so that long double is the x87 format, 12 bytes, and double expressions are evaluated in the
# x87's registers. The programs and tests run directly on this machine's processor where its
# kernel runs 32-bit code (cmake/CrossDirectRun.cmake finds out), else under qemu-i386.
set(CONSOLE_CROSS_PROCESSOR i686)
set(CONSOLE_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-under-qemu.cmake)
set(CONSOLE_CROSS_DIRECT_RUN_EXPECT "i386 32")
# Under qemu: the size of the address space qemu gives a 32-bit program, through which the
# memory tests limit it (to 32 MiB). A 64-bit program is loaded above that limit by qemu, so the
# other targets leave it unset.
set(CONSOLE_CROSS_ADDRESS_SPACE_VARIABLE QEMU_RESERVED_VA)
