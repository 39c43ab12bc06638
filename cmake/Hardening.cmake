# Hardening of every build: the flags Debian builds its packages with, applied to every target
# of every preset, so that the programs the tests run are the programs the package ships.
#
# Included from the top-level CMakeLists.txt before the targets are defined.
#
#   - stack protector: a canary in every function with arrays or address-taken locals;
#   - fortified C library calls (_FORTIFY_SOURCE=2): buffer sizes the compiler knows are checked
#     in memcpy, read and their kin; only where the build optimises, which the checks need;
#   - full RELRO with immediate binding: the relocated data and the whole GOT are read-only
#     once the program starts;
#   - position-independent executables, so that a failure report's address is an offset in the
#     program file whatever address the program is loaded at;
#   - a build id in every program: the debug package files the programs' debug information
#     under /usr/lib/debug/.build-id/, where addr2line and gdb look it up.
#
# None of them moves a statement to another line or changes what a program writes: the
# end-to-end tests compare every byte and read the source line that a report's address names.

# The flags are those of Debian's ELF programs; the Windows programs are linked as mingw-w64
# links them (its linker has no -z options, and its stack protector needs a library of its own),
# and a WebAssembly module, which is no ELF file and has no such protections to ask for, as
# Emscripten links it.
if(WIN32 OR EMSCRIPTEN)
  return()
endif()

# CMAKE_POSITION_INDEPENDENT_CODE (set ON in the top-level CMakeLists.txt) then links the
# executables with -pie too, not only compiles them with -fPIE.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)

add_compile_options(-fstack-protector-strong -Wformat -Wformat-security)

# The sanitizers check every access themselves and do not intercept the fortified calls; glibc
# warns about fortification without optimisation, which -Werror turns into an error.
if(NOT CMAKE_C_FLAGS MATCHES "-fsanitize" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_compile_options(
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()

add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,--build-id=sha1)
