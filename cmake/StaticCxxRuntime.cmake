# Links the C++ runtime (libstdc++ and libgcc) into the executable. A run then maps and
# relocates only libc: the dynamic loader's symbol look-ups for libstdc++.so, which are most of
# a short run's instructions, go away. The program stays a position-independent executable
# with libc loaded dynamically, so dladdr still finds the program as the module of a code
# address and its load base.
#
# A Windows program is linked statically as a whole, the threads library of mingw-w64's C++
# runtime included, so that it needs no DLL beside the system's wherever it is copied to.
#
# Sanitizer builds keep the shared runtime: AddressSanitizer must see operator new and delete,
# which a runtime linked into the executable would take over. A WebAssembly module always holds
# its whole C++ runtime.
#
# This file is installed with the library's CMake package (for console_add_program).
include_guard(GLOBAL)

function(link_cxx_runtime_statically target)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize" OR EMSCRIPTEN)
    return()
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  if(WIN32)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()
