# The Windows programs as a zip (`cpack` in the build folder): the five .exe files in bin/ and
# their manual pages rendered as plain UTF-8 text with CR LF line ends in doc/, for readers without
# man. Beside it the SDK zip, the library for mingw-w64 builds of programs of one's own (install
# component `dev`, from ConsoleDialogueSdk.cmake): include/, lib/ with the CMake package and the
# pkg-config file, and in doc/ the guide writing-programs.md and the licence. Included instead of
# Packaging.cmake in a Windows build.

find_program(CONSOLE_GROFF groff)
set(console_text_pages)
if(CONSOLE_GROFF)
  set(text_dir ${PROJECT_BINARY_DIR}/doc)
  foreach(program IN LISTS CONSOLE_PROGRAMS)
    set(source ${PROJECT_SOURCE_DIR}/man/${program}.1)
    set(text ${text_dir}/${program}.txt)
    # Plain text, without overstriking or escape sequences.
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${text_dir}
      COMMAND sh -c "'${CONSOLE_GROFF}' -t -man -Tutf8 -P-cbou \"$0\" | sed 's/$/\\r/' >\"$1\""
              ${source} ${text}
      DEPENDS ${source}
      COMMENT "Rendering the manual page ${program}(1) as text"
      VERBATIM)
    list(APPEND console_text_pages ${text})
  endforeach()
  add_custom_target(text_pages ALL DEPENDS ${console_text_pages})
  install(FILES ${console_text_pages} DESTINATION doc COMPONENT programs)
else()
  message(WARNING "groff not found: the zip holds no manual pages")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/docs/writing-programs.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION doc COMPONENT dev)

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# One zip for each install component: the programs, and the SDK.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs dev)
set(CPACK_ARCHIVE_PROGRAMS_FILE_NAME
    ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_ARCHIVE_DEV_FILE_NAME
    ${CPACK_PACKAGE_NAME}-sdk-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
# Both unpack into the folder ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME}
# (windows-x86_64, or windows-i686 for 32-bit x86): the SDK's include/ and lib/ beside the
# programs' bin/, their documents together in doc/.

# The same commit gives the same zip bytes (the programs are linked without a time stamp, see
# ReproducibleBuild.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/WindowsPackageFinish.cmake)
set(CPACK_CONSOLE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_CONSOLE_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
# The programs keep their line tables, for the failure report's address (see the pages).
set(CPACK_STRIP_FILES OFF)
include(CPack)
