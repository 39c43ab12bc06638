# The end-to-end cases of sumpair. Each runs the program once with its standard input from a
# file and compares its standard output, its standard error and its exit code with what the
# dialogue must give, byte for byte. A failure report's address is looked up with addr2line
# (where one is given), which must name the source line of the statement that failed, or, for a
# fault raised inside the library, the library's function and source file.
#
#   cmake -DPROGRAM=<sumpair> -DCASE=<case> [-DEMULATOR=<command>] [-DADDR2LINE=<addr2line>]
#         [-DOBJDUMP=<objdump>] [-DLIBRARY=<the library's archive>] -P cases.cmake
#   cmake -DSETTINGS=<a file that sets those> -DCASE=<case> -P cases.cmake
#
# The cases: dialogue, not_a_number, end_of_input, overflow, conversion_overflow.
cmake_minimum_required(VERSION 3.25)

if(SETTINGS)
  include(${SETTINGS})
endif()
if(NOT PROGRAM OR NOT CASE)
  message(FATAL_ERROR "usage: cmake -DPROGRAM=<sumpair> -DCASE=<case> -P cases.cmake")
endif()
get_filename_component(module ${PROGRAM} NAME)
set(source ${CMAKE_CURRENT_LIST_DIR}/main.cpp)

# A text with its control bytes made visible, for the messages.
function(visible text out)
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Sets `out` to the bytes of `file`, every one of them: a plain file(READ), like
# execute_process's variables, drops the CR of a CR LF.
function(read_bytes file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  set(text "")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 2 pair)
    math(EXPR value "0x${pair}")
    string(ASCII ${value} byte)
    string(APPEND text "${byte}")
    math(EXPR at "${at} + 2")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Runs the program on the bytes `input`; sets `out`, `err` and `code`.
macro(run input)
  set(files ${CMAKE_CURRENT_BINARY_DIR}/sumpair-${CASE})
  file(WRITE ${files}.input "${input}")
  execute_process(COMMAND ${EMULATOR} ${PROGRAM}
                  INPUT_FILE ${files}.input
                  OUTPUT_FILE ${files}.output
                  ERROR_FILE ${files}.error
                  RESULT_VARIABLE code)
  read_bytes(${files}.output out)
  read_bytes(${files}.error err)
  file(REMOVE ${files}.input ${files}.output ${files}.error)
endmacro()

# Compares the bytes of two texts.
function(expect what actual wanted)
  string(HEX "${actual}" actual_bytes)
  string(HEX "${wanted}" wanted_bytes)
  if(NOT actual_bytes STREQUAL wanted_bytes)
    visible("${actual}" actual)
    visible("${wanted}" wanted)
    message(FATAL_ERROR "${CASE}: ${what} is\n  ${actual}\ninstead of\n  ${wanted}")
  endif()
endfunction()

# Checks that standard error holds exactly the failure report of `class` with `message`; sets
# `out` to what `addr2line -f` answers for its address (the function, a newline, file:line), or
# to nothing where no addr2line is given.
function(report_location class message out)
  set(${out} "" PARENT_SCOPE)
  set(pattern "^Exception ${class} in module ([^\r\n]+) at ([0-9A-F]+)\\.\r\n([^\r\n]*)\r\n\r\n$")
  if(NOT err MATCHES "${pattern}")
    visible("${err}" shown)
    message(FATAL_ERROR "${CASE}: standard error is not a report of ${class}:\n  ${shown}")
  endif()
  set(reported_module "${CMAKE_MATCH_1}")
  set(address ${CMAKE_MATCH_2})
  set(reported_message "${CMAKE_MATCH_3}")
  expect("the report's module" "${reported_module}" "${module}")
  expect("the report's message" "${reported_message}" "${message}")
  string(LENGTH "${address}" digits)
  expect("the number of the address's digits" "${digits}" 8)
  if(NOT ADDR2LINE)
    # CI sets CONSOLE_TESTS_REQUIRE_ALL: there, the address must be looked up.
    if(NOT "$ENV{CONSOLE_TESTS_REQUIRE_ALL}" STREQUAL "" AND
       NOT "$ENV{CONSOLE_TESTS_REQUIRE_ALL}" STREQUAL "0")
      message(FATAL_ERROR "${CASE}: no addr2line given, and CONSOLE_TESTS_REQUIRE_ALL is set")
    endif()
    message(STATUS "${CASE}: no addr2line given; the address ${address} is not looked up")
    return()
  endif()
  # A Windows program's address counts from its image base, which addr2line wants added.
  set(base 0)
  if(OBJDUMP)
    execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers ERROR_QUIET)
    if(headers MATCHES "\nImageBase[ \t]+([0-9a-fA-F]+)")
      set(base 0x${CMAKE_MATCH_1})
    endif()
  endif()
  math(EXPR lookup "0x${address} + ${base}" OUTPUT_FORMAT HEXADECIMAL)
  execute_process(COMMAND ${ADDR2LINE} -f -C -e ${PROGRAM} ${lookup}
                  OUTPUT_VARIABLE location OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE " \\(discriminator [0-9]+\\)$" "" location "${location}")
  visible("${location}" shown)
  message(STATUS "${CASE}: addr2line -f -e ${module} ${lookup}: ${shown}")
  set(${out} "${location}" PARENT_SCOPE)
endfunction()

# Checks that standard error holds exactly the failure report of `class` with `message`, and
# that its address names the line of main.cpp that holds `statement`.
function(expect_report class message statement)
  report_location(${class} "${message}" location)
  if(location STREQUAL "")
    return()
  endif()
  if(NOT location MATCHES "\n(.*main\\.cpp):([0-9]+)$")
    message(FATAL_ERROR "${CASE}: addr2line names '${location}', not a line of main.cpp")
  endif()
  set(line ${CMAKE_MATCH_2})
  file(STRINGS ${source} lines)
  math(EXPR index "${line} - 1")
  list(GET lines ${index} text)
  message(STATUS "${CASE}: line ${line}: ${text}")
  string(FIND "${text}" "${statement}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${CASE}: line ${line} of main.cpp is not the statement with ${statement}")
  endif()
endfunction()

# Whether the library that the program was linked with carries line tables: whether any of its
# archives (LIBRARY and those beside it whose names begin as its name does) holds a .debug_line
# section, as objdump lists them. A library installed without debug information (the Debian
# package's, whose static libraries are shipped stripped of it, as Debian ships them) has none.
# Without LIBRARY or OBJDUMP, the library is taken to carry them.
function(library_has_line_tables out)
  set(${out} TRUE PARENT_SCOPE)
  if(NOT LIBRARY OR NOT OBJDUMP)
    return()
  endif()
  get_filename_component(folder "${LIBRARY}" DIRECTORY)
  get_filename_component(name "${LIBRARY}" NAME_WE)
  file(GLOB archives "${folder}/${name}*")
  if(NOT archives)
    message(FATAL_ERROR "${CASE}: the library ${LIBRARY} is not there")
  endif()
  foreach(archive IN LISTS archives)
    execute_process(COMMAND ${OBJDUMP} -h ${archive} OUTPUT_VARIABLE sections
                    RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${CASE}: ${OBJDUMP} cannot read ${archive}")
    endif()
    if(sections MATCHES "[ \t][.]debug_line[ \t]")
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Checks that standard error holds exactly the failure report of `class` with `message`, raised
# inside the library: its address names the library's `function` and a line of `file` (the
# library's sources are not installed, so the line's text is not read). A library without line
# tables leaves addr2line only the function to name.
function(expect_library_report class message function file)
  report_location(${class} "${message}" location)
  if(location STREQUAL "")
    return()
  endif()
  if(NOT location MATCHES "^([^\n]*)\n(.*):([0-9?]+)$")
    message(FATAL_ERROR "${CASE}: addr2line names '${location}', not a function and a line")
  endif()
  set(named_function "${CMAKE_MATCH_1}")
  set(named_file "${CMAKE_MATCH_2}")
  set(line ${CMAKE_MATCH_3})
  string(FIND "${named_function}" "${function}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${CASE}: addr2line names the function '${named_function}', not ${function}")
  endif()
  library_has_line_tables(with_lines)
  if(NOT with_lines)
    if(NOT named_file STREQUAL "??" OR NOT line STREQUAL "?")
      message(FATAL_ERROR "${CASE}: the library has no line tables, yet addr2line names "
                          "'${named_file}:${line}'")
    endif()
    message(STATUS "${CASE}: the library has no line tables: addr2line names the function alone")
    return()
  endif()
  string(LENGTH "${file}" suffix_length)
  string(LENGTH "${named_file}" named_length)
  math(EXPR suffix_at "${named_length} - ${suffix_length}")
  if(suffix_at LESS 0 OR line LESS 1)
    message(FATAL_ERROR "${CASE}: addr2line names '${named_file}:${line}', not a line of ${file}")
  endif()
  string(SUBSTRING "${named_file}" ${suffix_at} -1 named_suffix)
  if(NOT named_suffix STREQUAL file)
    message(FATAL_ERROR "${CASE}: addr2line names '${named_file}:${line}', not a line of ${file}")
  endif()
endfunction()

set(prompt "Zadej dve cisla:")
if(CASE STREQUAL "dialogue")
  # Both numbers on one line, the Enter that ends the program on the next.
  run("2.5 4\n\n")
  expect("standard output" "${out}" "${prompt}Soucet je 6.50\r\n")
  expect("standard error" "${err}" "")
  expect("the exit code" "${code}" 0)
elseif(CASE STREQUAL "not_a_number")
  # The second token is not a number: the statement still reads the line to its end, and its
  # CheckIo raises the I/O failure.
  run("2.5 abc\n\n")
  expect("standard output" "${out}" "${prompt}")
  expect_report(EInOutError "Invalid numeric input." "second = StoreDouble(ReadReal())")
  expect("the exit code" "${code}" 1)
elseif(CASE STREQUAL "end_of_input")
  # The input ends after one number: the second reads as zero, and the wait for Enter returns.
  run("7")
  expect("standard output" "${out}" "${prompt}Soucet je 7.00\r\n")
  expect("standard error" "${err}" "")
  expect("the exit code" "${code}" 0)
elseif(CASE STREQUAL "overflow")
  # The sum is beyond the double range: the store of the sum raises EOverflow.
  run("1e308 1e308\n\n")
  expect("standard output" "${out}" "${prompt}")
  expect_report(EOverflow "Floating point overflow." "sum = StoreDouble(ExtendedSum")
  expect("the exit code" "${code}" 1)
elseif(CASE STREQUAL "conversion_overflow")
  # The first number is beyond the extended range: its conversion raises EOverflow inside the
  # library, where the reader raises it.
  run("1e5000 1\n\n")
  expect("standard output" "${out}" "${prompt}")
  expect_library_report(EOverflow "Floating point overflow." ReadRealSlowPath
                        console/streams/number_readers.cpp)
  expect("the exit code" "${code}" 1)
else()
  message(FATAL_ERROR "no case ${CASE}")
endif()
