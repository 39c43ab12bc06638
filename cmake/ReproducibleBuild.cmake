# Builds that do not depend on the folder they are made in: one commit built in two checkouts
# gives the same program bytes.
#
# Included from the top-level CMakeLists.txt before the targets are defined.
#
# The compiler writes the source and build folders into the line tables, the compilation
# folder and __FILE__. Source files are named relative to the top of the source tree
# (sphere/spherevar/main.cpp) and the compilation folder is ".", so that addr2line prints a
# report's address as ./sphere/spherevar/main.cpp:LINE and gdb, run in a source tree, finds the
# file. The end-to-end tests resolve those names against the source tree.
#
# The compilation folder must map to "." exactly: addr2line and gdb put it in front of a
# relative file name. GCC takes the map given last among those that match, so the folders a
# compiler runs in (the build tree's top for Ninja, the target's folder for Makefiles) come
# after the source tree, which holds them when the build tree is inside it. Clang 14 picks
# among matching maps by name, not by order, and is told the compilation folder directly.

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=."
    "-ffile-prefix-map=$<TARGET_PROPERTY:BINARY_DIR>=.")
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=."
    -fdebug-compilation-dir=.)
endif()

# A Windows program's header holds the time of its link unless the linker is told otherwise.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
