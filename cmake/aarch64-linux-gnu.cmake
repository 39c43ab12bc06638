# Cross-builds the programs for Linux on aarch64 (Debian's g++-aarch64-linux-gnu), run under
# qemu-aarch64.
set(CONSOLE_CROSS_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-under-qemu.cmake)
