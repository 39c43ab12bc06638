# Manual pages and the Debian package.
#
# Included at the end of the top-level CMakeLists.txt, after the programs, which install
# themselves into ${CMAKE_INSTALL_BINDIR}. This file installs the manual pages into
# ${CMAKE_INSTALL_MANDIR}/man1, compressed with gzip as Debian keeps them, and sets up CPack to
# build a Debian package of the lot: `cpack` in the build directory.

include(GNUInstallDirs)

# --- Manual pages -----------------------------------------------------------------------------

find_program(CONSOLE_GZIP gzip)
set(console_man_build_dir ${PROJECT_BINARY_DIR}/man)
set(console_man_pages)
foreach(program IN LISTS CONSOLE_PROGRAMS)
  set(source ${PROJECT_SOURCE_DIR}/man/${program}.1)
  if(CONSOLE_GZIP)
    # -n leaves out the name and time stamp, so that the same page gives the same bytes.
    set(page ${console_man_build_dir}/${program}.1.gz)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${console_man_build_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${console_man_build_dir}/${program}.1
      COMMAND ${CONSOLE_GZIP} -9 -n -f ${console_man_build_dir}/${program}.1
      DEPENDS ${source}
      COMMENT "Compressing the manual page ${program}(1)"
      VERBATIM)
  else()
    set(page ${source})
  endif()
  list(APPEND console_man_pages ${page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${console_man_pages})
install(FILES ${console_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- Debian package ---------------------------------------------------------------------------

set(CONSOLE_PACKAGE_MAINTAINER "Console dialogue maintainers <maintainers@consoledialogue.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME consoledialogue)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Console dialogue developers")
set(CPACK_PACKAGE_CONTACT "${CONSOLE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small question-and-answer console programs in Czech")
set(CPACK_PACKAGE_DESCRIPTION
    "Five console programs that each hold a short dialogue in Czech (without\n\
diacritics) on standard input and standard output: spherevar and sphereret\n\
print the volume of a sphere, meancalc the average of n numbers, greetecho\n\
and greetrelay echo a greeting. Reals are computed in x87 extended precision\n\
and written digit for digit the same on every machine; a failure ends a\n\
program with a report on standard error whose address addr2line turns into\n\
a source line.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY consoledialogue)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CONSOLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The programs keep their line tables: the address in a failure report is read with addr2line
# on the installed program, which needs them.
set(CPACK_STRIP_FILES OFF)

# The shared libraries the programs link against, as dpkg-shlibdeps finds them; without it
# (dpkg-dev not installed), the libraries of a GCC build.
find_program(CONSOLE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(CONSOLE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
