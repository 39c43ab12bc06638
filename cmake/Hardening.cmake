# Hardening: the flags Debian builds its packages with.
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
#
#   console_harden(<target>)    one executable: console_add_program applies it to each program
#   console_harden_directory()  every target of the calling folder and below: the project's own
#                               build, so that its libraries and tests are built as the programs
#   console_hardening_flags(<compile> <optimised> <link>)
#   console_position_independent_flags(<compile> <link>)
#                               the same flags as plain lists, for a build without CMake (the
#                               SDK's pkg-config file)
#
# This file is installed with the library's CMake package (for console_add_program).
include_guard(GLOBAL)

# Sets `out` to whether this build's programs are hardened: the ELF programs are, as Debian's
# are. The Windows programs are linked as mingw-w64 links them (its linker has no -z options,
# and its stack protector needs a library of its own), and a WebAssembly module, which is no ELF
# file and has no such protections to ask for, as Emscripten links it: no flags for either.
function(_console_hardened out)
  if(WIN32 OR EMSCRIPTEN)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# The flags of Debian's ELF programs, defined here once, as plain lists: `compile_out` for every
# compile, `optimised_out` for the compile of an optimised build only (the fortified calls need
# the optimiser), `link_out` for the link. console_harden and console_harden_directory give them
# to CMake's targets, and the SDK's pkg-config file (ConsoleDialogueSdk.cmake) to a program built
# without CMake. Empty where the programs are not hardened (see _console_hardened).
function(console_hardening_flags compile_out optimised_out link_out)
  set(compile)
  set(optimised)
  set(link)
  _console_hardened(hardened)
  if(hardened)
    set(compile -fstack-protector-strong -Wformat -Wformat-security)
    set(optimised -D_FORTIFY_SOURCE=2)
    set(link -Wl,-z,relro -Wl,-z,now -Wl,--build-id=sha1)
  endif()
  set(${compile_out} ${compile} PARENT_SCOPE)
  set(${optimised_out} ${optimised} PARENT_SCOPE)
  set(${link_out} ${link} PARENT_SCOPE)
endfunction()

# The flags of a position-independent executable for a build without CMake: what CMake's
# POSITION_INDEPENDENT_CODE, which console_harden sets, gives an executable built by GCC or
# Clang. Empty where the programs are not hardened.
function(console_position_independent_flags compile_out link_out)
  _console_hardened(hardened)
  if(hardened)
    set(${compile_out} -fPIE PARENT_SCOPE)
    set(${link_out} -pie PARENT_SCOPE)
  else()
    set(${compile_out} "" PARENT_SCOPE)
    set(${link_out} "" PARENT_SCOPE)
  endif()
endfunction()

# The flags as CMake gives them to a target: those of an optimised build under a generator
# expression of the configuration, after a -U_FORTIFY_SOURCE, since the caller's flags may
# define the macro already (a distribution's defaults do) and a second definition is a warning.
# A sanitizer build goes without the fortified calls: the sanitizers check every access
# themselves and do not intercept them, and glibc warns about fortification without
# optimisation, which warnings as errors make fatal.
function(_console_hardening_options compile_out link_out)
  console_hardening_flags(compile optimised link)
  if(optimised AND NOT CMAKE_C_FLAGS MATCHES "-fsanitize"
     AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    set(when_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    list(APPEND compile "$<${when_optimised}:-U_FORTIFY_SOURCE>")
    foreach(flag IN LISTS optimised)
      list(APPEND compile "$<${when_optimised}:${flag}>")
    endforeach()
  endif()
  set(${compile_out} ${compile} PARENT_SCOPE)
  set(${link_out} ${link} PARENT_SCOPE)
endfunction()

# Position-independent executables need the linker's -pie, which CMake passes once it has
# checked that the linker takes it.
function(_console_check_pie)
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  list(FILTER languages INCLUDE REGEX "^(C|CXX)$")
  foreach(language IN LISTS languages)
    if(NOT DEFINED CACHE{CMAKE_${language}_LINK_PIE_SUPPORTED})
      include(CheckPIESupported)
      check_pie_supported(LANGUAGES ${languages})
      break()
    endif()
  endforeach()
endfunction()

function(console_harden target)
  _console_hardened(hardened)
  if(NOT hardened)
    return()
  endif()
  _console_check_pie()
  set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE ON)
  _console_hardening_options(compile link)
  target_compile_options(${target} PRIVATE ${compile})
  target_link_options(${target} PRIVATE ${link})
endfunction()

# Also needs CMAKE_POSITION_INDEPENDENT_CODE ON (the top-level CMakeLists.txt sets it), so that
# the executables are linked with -pie, not only compiled with -fPIE.
function(console_harden_directory)
  _console_hardened(hardened)
  if(NOT hardened)
    return()
  endif()
  _console_check_pie()
  _console_hardening_options(compile link)
  add_compile_options(${compile})
  add_link_options(${link})
endfunction()
