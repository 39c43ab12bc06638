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

# Sets `out` to the link flags, defined here once: link_cxx_runtime_statically gives them to a
# target, and the SDK's pkg-config file (ConsoleDialogueSdk.cmake) to a program built without
# CMake. Empty for WebAssembly.
function(console_static_cxx_runtime_flags out)
  set(link)
  if(NOT EMSCRIPTEN)
    set(link -static-libstdc++ -static-libgcc)
    if(WIN32)
      list(APPEND link -static)
    endif()
  endif()
  set(${out} ${link} PARENT_SCOPE)
endfunction()

function(link_cxx_runtime_statically target)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
  endif()
  console_static_cxx_runtime_flags(link)
  if(link)
    target_link_options(${target} PRIVATE ${link})
  endif()
endfunction()
