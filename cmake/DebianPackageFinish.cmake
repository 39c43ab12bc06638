# Run by cpack after it has made the Debian packages (CPACK_POST_BUILD_SCRIPTS): rebuilds each
# one with dpkg-deb so that the same commit gives the same package bytes in any folder, at any
# time and under any umask, and so that the -dbgsym package is complete.
#
# For each package in CPACK_PACKAGE_FILES: its tree is unpacked, the programs lose their
# .comment section, the static libraries and the object file of the library lose their debug
# information and their .comment and .note sections (as dh_strip leaves Debian's), every folder gets mode 0755, every file 0644 (0755 under usr/bin), every
# entry the time SOURCE_DATE_EPOCH, the md5sums are written anew in name order, and dpkg-deb
# packs it again with root as owner, entries in name order and single-threaded xz. The -dbgsym package gets its documentation folder as a
# link to the main package's, as Debian's debug packages have it (which gives it the main
# package's copyright and changelog), and md5sums that name its files relative to the root.
#
# SOURCE_DATE_EPOCH is taken from the environment if set, else from the time of the source
# tree's last commit, else from the date of the latest entry of the changelog.
#
# Variables from CPackConfig.cmake: CPACK_PACKAGE_FILES, CPACK_TOPLEVEL_DIRECTORY,
# CPACK_CONSOLE_SOURCE_DIR, CPACK_CONSOLE_CHANGELOG.

find_program(console_dpkg_deb dpkg-deb)
if(NOT console_dpkg_deb)
  message(FATAL_ERROR "dpkg-deb is needed to finish the Debian packages")
endif()

find_program(console_objcopy objcopy)
if(NOT console_objcopy)
  message(FATAL_ERROR "objcopy is needed to finish the Debian packages")
endif()

# --- SOURCE_DATE_EPOCH ------------------------------------------------------------------------

include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
message(STATUS "Debian packages with SOURCE_DATE_EPOCH=${console_epoch}")

# --- Each package -----------------------------------------------------------------------------

function(console_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed: ${error}")
  endif()
endfunction()

function(console_finish_package package_file)
  get_filename_component(file_name ${package_file} NAME)
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/finish/${file_name})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  console_run(${console_dpkg_deb} --raw-extract ${package_file} ${tree})

  file(STRINGS ${tree}/DEBIAN/control package_line REGEX "^Package: ")
  string(REGEX REPLACE "^Package: " "" package "${package_line}")
  if(package MATCHES "^(.+)-dbgsym$")
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${CMAKE_MATCH_1} ${tree}/usr/share/doc/${package} SYMBOLIC)
  endif()

  # The compiler's version strings, which CPack's stripping leaves, go too, as with Debian's own
  # packages; the section is not loaded, so no address moves.
  file(GLOB programs ${tree}/usr/bin/*)
  foreach(program IN LISTS programs)
    console_run(${console_objcopy} --remove-section=.comment ${program})
  endforeach()
  # Debian ships static libraries without debug information, as dh_strip leaves them; a failure
  # report's address lies in the program's own code, whose line tables the program keeps, but
  # for the three raised inside the library, which addr2line then names by function alone.
  # (.note alone goes: .note.GNU-stack, which marks the stack not executable, stays.)
  file(GLOB_RECURSE archives ${tree}/usr/lib/*.a ${tree}/usr/lib/*.o)
  list(FILTER archives EXCLUDE REGEX "/usr/lib/debug/")
  foreach(archive IN LISTS archives)
    console_run(${console_objcopy} --enable-deterministic-archives --strip-debug
                --remove-section=.comment --remove-section=.note ${archive})
  endforeach()

  # Modes and md5sums. Links keep their own mode and are not summed.
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  list(SORT entries)
  set(md5sums "")
  foreach(entry IN LISTS entries)
    set(path ${tree}/${entry})
    if(IS_SYMLINK ${path})
      continue()
    elseif(IS_DIRECTORY ${path})
      set(mode 755)
    elseif(entry MATCHES "^usr/bin/")
      set(mode 755)
    else()
      set(mode 644)
    endif()
    console_run(chmod ${mode} ${path})
    if(NOT IS_DIRECTORY ${path} AND NOT entry MATCHES "^DEBIAN/")
      file(MD5 ${path} sum)
      string(APPEND md5sums "${sum}  ${entry}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
  console_run(chmod 644 ${tree}/DEBIAN/md5sums)
  console_run(chmod 755 ${tree})
  console_run(find ${tree} -exec touch --no-dereference --date=@${console_epoch} {} +)

  file(REMOVE ${package_file})
  console_run(${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${console_epoch}
              ${console_dpkg_deb} --root-owner-group -Zxz --threads-max=1 --build ${tree}
              ${package_file})
  file(REMOVE_RECURSE ${tree})
  message(STATUS "Finished ${file_name}")
endfunction()

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  console_finish_package(${package_file})
endforeach()
