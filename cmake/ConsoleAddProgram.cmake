# console_add_program(<name> <source>...)
#
# Adds the executable <name>, a console dialogue program: its sources hold the main block and a
# main() that runs it with console::RunProgram. The program is built as this project builds its
# own five programs:
#
#   - linked with ConsoleDialogue::console, and with ConsoleDialogue::allocator, the memory
#     manager's check, as an object file, so that it replaces operator new (exhausted memory
#     ends the program with the EOutOfMemory report) whatever the order of the link;
#   - C++20, as the library's headers need, without GNU extensions unless the project chose
#     CMAKE_CXX_EXTENSIONS;
#   - line tables in every configuration (-g where the configuration gives none), so that
#     addr2line turns a failure report's address into the source line of the failing statement
#     (the call-site markers that keep the address on that line come with the headers);
#   - the C++ runtime linked into the program (StaticCxxRuntime.cmake);
#   - on ELF targets, the hardening of Debian's programs (Hardening.cmake).
#
# Where the program is put and whether it is installed are the caller's choice.
#
# The project's own build uses this file from its source tree (cmake/ProjectProgram.cmake), a
# program written elsewhere from the installed CMake package (find_package(ConsoleDialogue)),
# which holds this file and the two it includes: one rule for both.
include_guard(GLOBAL)
cmake_policy(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/StaticCxxRuntime.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

function(console_add_program name)
  if(NOT ARGN)
    message(FATAL_ERROR "console_add_program(${name}): no source files given")
  endif()
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE ConsoleDialogue::console ConsoleDialogue::allocator)
  target_compile_features(${name} PRIVATE cxx_std_20)
  if(NOT DEFINED CMAKE_CXX_EXTENSIONS)
    set_property(TARGET ${name} PROPERTY CXX_EXTENSIONS OFF)
  endif()
  # Debug and RelWithDebInfo carry -g already; a second one could lower a -g3 of the caller's.
  target_compile_options(${name} PRIVATE "$<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-g>")
  link_cxx_runtime_statically(${name})
  console_harden(${name})
endfunction()
