# Manual pages, the copyright and changelog files, the guide to writing programs, and the
# Debian packages.
#
# Included at the end of the top-level CMakeLists.txt, after the programs, which install
# themselves into ${CMAKE_INSTALL_BINDIR} (install component `programs`), and after
# ConsoleDialogueSdk.cmake, which installs the library (component `dev`). This file installs the
# manual pages into ${CMAKE_INSTALL_MANDIR}/man1 and the changelog and copyright file into
# share/doc/consoledialogue, for the programs, and the copyright file, the changelog and the
# guide docs/writing-programs.md into share/doc/consoledialogue-dev, for the library, compressed
# with gzip where Debian keeps them compressed; and it sets up CPack to build the Debian
# packages: `cpack` in the build directory, or the workflow preset `package`. They are the
# programs, stripped (consoledialogue); a -dbgsym package with their debug information under
# /usr/lib/debug/.build-id/; and the library for programs of one's own (consoledialogue-dev).


# The project itself maintains the package; the address is the one its commits are made under.
set(CONSOLE_PACKAGE_MAINTAINER
    "Console dialogue project <maintainers@users.noreply.c-seed-b60ad129.example>"
    CACHE STRING "Maintainer field of the Debian package")

# --- Compressed copies ------------------------------------------------------------------------

find_program(CONSOLE_GZIP gzip)

# Sets `out` to the file to install for `source`: a copy named `name`.gz in `build_dir`,
# compressed at build time, or `source` itself where gzip is missing. -n leaves out the name
# and time stamp, so that the same file gives the same bytes.
function(console_compressed source build_dir name out)
  if(NOT CONSOLE_GZIP)
    set(${out} ${source} PARENT_SCOPE)
    return()
  endif()
  add_custom_command(
    OUTPUT ${build_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${build_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${build_dir}/${name}
    COMMAND ${CONSOLE_GZIP} -9 -n -f ${build_dir}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${out} ${build_dir}/${name}.gz PARENT_SCOPE)
endfunction()

# --- Manual pages -----------------------------------------------------------------------------

set(console_man_pages)
foreach(program IN LISTS CONSOLE_PROGRAMS)
  console_compressed(${PROJECT_SOURCE_DIR}/man/${program}.1 ${PROJECT_BINARY_DIR}/man
                     ${program}.1 page)
  list(APPEND console_man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${console_man_pages})
install(FILES ${console_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)

# --- Copyright and changelog ------------------------------------------------------------------

# Each package has its documentation folder, with the copyright file and the changelog.
set(console_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
set(console_dev_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME}-dev)

# The copyright file in Debian's machine-readable format, made from LICENSE: its copyright line
# and, as the licence text, everything from the permission notice on.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE console_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT console_license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission is hereby granted.*)")
  message(FATAL_ERROR "LICENSE has no copyright line followed by the permission notice")
endif()
set(CONSOLE_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" console_license_text)
# Each line indented by one blank, an empty line as " .".
string(REGEX REPLACE "\n\n" "\n.\n" console_license_text "${console_license_text}")
string(REPLACE "\n" "\n " CONSOLE_LICENSE_TEXT " ${console_license_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in
               ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${console_doc_dir} COMPONENT programs)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${console_dev_doc_dir} COMPONENT dev)

# The package is native: the project packages itself, and its version (1.0.0) has no Debian
# revision. Its one changelog is therefore changelog.gz, not changelog.Debian.gz.
console_compressed(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${PROJECT_BINARY_DIR}/doc
                   changelog console_changelog)
install(FILES ${console_changelog} DESTINATION ${console_doc_dir} COMPONENT programs)
install(FILES ${console_changelog} DESTINATION ${console_dev_doc_dir} COMPONENT dev)

# --- The guide to writing programs ------------------------------------------------------------

console_compressed(${PROJECT_SOURCE_DIR}/docs/writing-programs.md ${PROJECT_BINARY_DIR}/doc
                   writing-programs.md console_guide)
install(FILES ${console_guide} DESTINATION ${console_dev_doc_dir} COMPONENT dev)
add_custom_target(package_docs ALL DEPENDS ${console_changelog} ${console_guide})

# --- Debian packages --------------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "${CONSOLE_PACKAGE_MAINTAINER}")

# One package for each install component: the programs, and the library.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${CPACK_PACKAGE_NAME})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${CPACK_PACKAGE_NAME}-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)

# Each description starts with its package's own summary line: CPack would put the one
# CPACK_PACKAGE_DESCRIPTION_SUMMARY in front of both.
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n\
Five console programs that each hold a short dialogue in Czech (without\n\
diacritics) on standard input and standard output: spherevar and sphereret\n\
print the volume of a sphere, meancalc the average of n numbers, greetecho\n\
and greetrelay echo a greeting. Reals are computed in x87 extended precision\n\
and written digit for digit the same on every machine; a failure ends a\n\
program with a report on standard error whose address addr2line turns into\n\
a source line.")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "console-dialogue library for more such programs\n\
The static libraries, headers, CMake package and pkg-config file of the\n\
console-dialogue library on which the consoledialogue programs are built:\n\
exact console input and output (blank-separated number tokens, fixed-point\n\
real fields in x87 extended precision, an I/O check after every statement)\n\
and the failure report. find_package(ConsoleDialogue) and\n\
console_add_program build a program as the project builds its own; the\n\
guide writing-programs.md says how such a program is written.")
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONSOLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The programs are stripped, and their debug information goes into the package
# consoledialogue-dbgsym as /usr/lib/debug/.build-id/NN/REST.debug, named by each program's
# build id, where addr2line and gdb find it for the installed program. Stripping removes no
# loaded byte: a failure report's address names the same statement in the stripped program.
# CPack strips the programs itself for this; its own stripping would leave nothing to split.
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_PROGRAMS_DEBUGINFO_PACKAGE ON)
# The library's static archives and object file lose their debug information in
# DebianPackageFinish.cmake, as Debian's static libraries do; there is no debug package for them.
set(CPACK_DEBIAN_DEV_DEBUGINFO_PACKAGE OFF)

# The shared libraries the programs link against, as dpkg-shlibdeps finds them; without it
# (dpkg-dev not installed), the libraries of a GCC build.
find_program(CONSOLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CONSOLE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6")
endif()

# The packages as cpack makes them are rebuilt for reproducible bytes and a complete -dbgsym
# package (see that script).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianPackageFinish.cmake)
set(CPACK_CONSOLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_CONSOLE_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)

include(CPack)
