# Links the C++ runtime (libstdc++ and libgcc) into the executable. A run then maps and
# relocates only libc: the dynamic loader's symbol look-ups for libstdc++.so, which are most of
# a short run's instructions, go away. The program stays a position-independent executable
# with libc loaded dynamically, so dladdr still finds the program as the module of a code
# address and its load base.
#
# Sanitizer builds keep the shared runtime: AddressSanitizer must see operator new and delete,
# which a runtime linked into the executable would take over.
#
# A WebAssembly module always holds its whole C++ runtime.
function(link_cxx_runtime_statically target)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND NOT EMSCRIPTEN)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
