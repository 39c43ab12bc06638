# A cross build whose toolchain file sets CONSOLE_CROSS_DIRECT_RUN_EXPECT (the line that
# cmake/probes/runs_here.cpp prints for the target, "i386 32" for 32-bit x86) may run its
# programs and tests directly, on this machine's processor, where the kernel runs the target's
# code: an x86-64 kernel with IA32 emulation runs 32-bit x86 programs, the x87 included, with the
# target's C library and C++ runtime from the system (Debian's libc6:i386 and libstdc++6:i386).
#
# This finds out once, at configuration, by building the probe with the target's compiler and
# starting it, and prints the result; the probe says that what ran has the target's word size,
# on this machine's own processor. Where it runs and prints the line, nothing stands between
# the tests and the programs (CMAKE_CROSSCOMPILING_EMULATOR is emptied); otherwise the toolchain
# file's emulator stays, and the reason is printed. With CONSOLE_REQUIRE_DIRECT_RUN set in the
# environment (CI on machines known to run 32-bit code), falling back is a configuration error.
#
# Every cross build records how it runs its programs, CONSOLE_TARGET_EMULATOR in its cache (the
# emulator, or nothing where they run directly), for what builds a program against its library
# and runs it the same way (scripts/check-sdk).
include_guard(GLOBAL)

if(NOT CMAKE_CROSSCOMPILING OR NOT DEFINED CONSOLE_CROSS_DIRECT_RUN_EXPECT)
  if(CMAKE_CROSSCOMPILING)
    set(CONSOLE_TARGET_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE INTERNAL
        "How the programs of this build run: the emulator, or nothing where they run directly")
  endif()
  return()
endif()

set(probe_dir ${CMAKE_BINARY_DIR}/CMakeFiles/runs_here)
file(MAKE_DIRECTORY ${probe_dir})
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -O1 -o ${probe_dir}/runs_here
          ${CMAKE_CURRENT_LIST_DIR}/probes/runs_here.cpp
  RESULT_VARIABLE built OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
set(why "")
if(NOT built EQUAL 0)
  set(why "the probe did not build with ${CMAKE_CXX_COMPILER}: ${build_output}")
else()
  execute_process(COMMAND ${probe_dir}/runs_here
                  RESULT_VARIABLE ran OUTPUT_VARIABLE said ERROR_VARIABLE complaint
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE
                  TIMEOUT 30)
  if(NOT ran EQUAL 0)
    # "Exec format error": the kernel runs no such code. "No such file or directory": the
    # target's dynamic loader (/lib/ld-linux.so.2) is missing. A message from the loader: a
    # shared library of the target is missing.
    set(why "the kernel did not run it (${ran}${complaint})")
  else()
    string(REPLACE "\n" ";" said "${said}")
    list(GET said 0 built_for)
    list(LENGTH said lines)
    set(brand "")
    if(lines GREATER 1)
      list(GET said 1 brand)
    endif()
    # The processor that ran it must be the host's own: /proc/cpuinfo's model name, blanks
    # evened out, is the same brand string.
    set(host_brand "")
    if(EXISTS /proc/cpuinfo)
      file(STRINGS /proc/cpuinfo host_brand REGEX "^model name" LIMIT_COUNT 1)
      string(REGEX REPLACE "^model name[ \t]*:[ \t]*" "" host_brand "${host_brand}")
    endif()
    string(REGEX REPLACE "[ \t]+" " " brand "${brand}")
    string(STRIP "${brand}" brand)
    string(REGEX REPLACE "[ \t]+" " " host_brand "${host_brand}")
    string(STRIP "${host_brand}" host_brand)
    if(NOT built_for STREQUAL CONSOLE_CROSS_DIRECT_RUN_EXPECT)
      set(why "it ran but said \"${built_for}\", not \"${CONSOLE_CROSS_DIRECT_RUN_EXPECT}\"")
    elseif(NOT brand STREQUAL host_brand)
      string(CONCAT why "it ran on the processor \"${brand}\", not on this machine's "
             "\"${host_brand}\" (an emulator registered with the kernel runs such programs)")
    endif()
  endif()
endif()

list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
if(why STREQUAL "")
  message(STATUS "${CMAKE_SYSTEM_PROCESSOR}: this kernel runs the target's programs: "
                 "the tests run them directly, without an emulator")
  set(CMAKE_CROSSCOMPILING_EMULATOR "")
  # A program's memory is then limited as a native one's, by the address-space limit of its
  # process, not through the emulator.
  set(CONSOLE_CROSS_ADDRESS_SPACE_VARIABLE "")
  set(CONSOLE_CROSS_RUNS_DIRECTLY TRUE)
else()
  set(fallback "${CMAKE_SYSTEM_PROCESSOR}: the programs cannot run directly here: ${why}")
  if(NOT "$ENV{CONSOLE_REQUIRE_DIRECT_RUN}" STREQUAL "" AND
     NOT "$ENV{CONSOLE_REQUIRE_DIRECT_RUN}" STREQUAL "0")
    message(FATAL_ERROR "${fallback} (CONSOLE_REQUIRE_DIRECT_RUN is set: no fallback to "
                        "${emulator}; on Debian, libc6:i386 and "
                        "libstdc++6:i386 give the target's libraries)")
  endif()
  message(WARNING "${fallback}; the tests run them under ${emulator}")
  set(CONSOLE_CROSS_RUNS_DIRECTLY FALSE)
endif()
set(CONSOLE_TARGET_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE INTERNAL
    "How the programs of this build run: the emulator, or nothing where they run directly")
