# Cross-builds the programs for Linux on s390x, a big-endian processor (Debian's
# g++-s390x-linux-gnu), run under qemu-s390x.
set(CONSOLE_CROSS_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-under-qemu.cmake)
