# The console-dialogue library for programs written outside this tree: `cmake --install` puts
# these under the prefix, as the install component `dev` (the Debian package
# consoledialogue-dev, the Windows SDK zip):
#
#   include/consoledialogue/console/...   console/dialogue.h and the headers it includes, directly
#                                         or through each other, and no other header; a program
#                                         includes "console/dialogue.h" as in this tree
#   LIBDIR/libconsoledialogue*.a          the library's layers
#   LIBDIR/consoledialogue/allocator.o    the memory manager's check, linked into each program
#   LIBDIR/cmake/ConsoleDialogue/         the CMake package: ConsoleDialogue::console,
#                                         ConsoleDialogue::allocator and console_add_program
#   LIBDIR/pkgconfig/consoledialogue.pc   for builds without CMake
#
# The installed targets carry the include folder, C++20 and the extended format's setting; not
# the warnings of this build (console_warnings is for the build tree only) nor any path of it.
#
# Included from the top-level CMakeLists.txt after the library's targets are defined.

include(CMakePackageConfigHelpers)

set(console_sdk_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/consoledialogue)
set(console_sdk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ConsoleDialogue)
set(console_sdk_allocator
    ${CMAKE_INSTALL_LIBDIR}/consoledialogue/allocator${CMAKE_CXX_OUTPUT_EXTENSION})

# --- Headers ----------------------------------------------------------------------------------

# Sets `out` to console/dialogue.h and every header of console/ that it includes, directly or
# through each other, as paths from the top of the tree. Every #include "console/..." counts,
# also one under a condition (the software extended type's header), so that the headers serve
# every build of the library. Configuring again follows a change of these includes.
function(console_dialogue_headers out)
  set(pending console/dialogue.h)
  set(found)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    set(path ${PROJECT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "${header}, included by the headers of console/dialogue.h, is missing")
    endif()
    list(APPEND found ${header})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"console/[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

console_dialogue_headers(console_sdk_headers)
foreach(header IN LISTS console_sdk_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${console_sdk_include_dir}/${folder}
          COMPONENT dev)
endforeach()

# --- Libraries and the CMake package -----------------------------------------------------------

# Installed names that say whose they are; inside the package the targets are
# ConsoleDialogue::base, ::conversions, ::os, ::streams and ::console.
set_target_properties(console PROPERTIES OUTPUT_NAME consoledialogue)
foreach(layer base conversions os streams)
  set_target_properties(console_${layer} PROPERTIES EXPORT_NAME ${layer})
  if(NOT layer STREQUAL "base")
    set_target_properties(console_${layer} PROPERTIES OUTPUT_NAME consoledialogue-${layer})
  endif()
endforeach()
install(TARGETS console_base console_conversions console_os console_streams console
        EXPORT ConsoleDialogueTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
install(EXPORT ConsoleDialogueTargets
        NAMESPACE ConsoleDialogue::
        DESTINATION ${console_sdk_cmake_dir}
        COMPONENT dev)

# The allocator's object file under a name of its own; the package's configuration file makes
# it the object library ConsoleDialogue::allocator.
install(FILES $<TARGET_OBJECTS:console_allocator> DESTINATION ${CMAKE_INSTALL_LIBDIR}/consoledialogue
        RENAME allocator${CMAKE_CXX_OUTPUT_EXTENSION} COMPONENT dev)

configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/ConsoleDialogueConfig.cmake.in
  ${PROJECT_BINARY_DIR}/sdk/ConsoleDialogueConfig.cmake
  INSTALL_DESTINATION ${console_sdk_cmake_dir}
  PATH_VARS console_sdk_allocator)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/sdk/ConsoleDialogueConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sdk/ConsoleDialogueConfig.cmake
              ${PROJECT_BINARY_DIR}/sdk/ConsoleDialogueConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/ConsoleAddProgram.cmake
              ${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake
              ${CMAKE_CURRENT_LIST_DIR}/StaticCxxRuntime.cmake
        DESTINATION ${console_sdk_cmake_dir}
        COMPONENT dev)

# --- pkg-config -------------------------------------------------------------------------------

# Installed under /usr (the Debian package), the file names its prefix plainly, so that
# pkg-config gives plain paths (-I/usr/include/consoledialogue). Anywhere else it finds the prefix
# from its own place, so that the tree can be installed or unpacked anywhere and moved.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(console_pc_prefix /usr)
else()
  file(RELATIVE_PATH console_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
  string(REGEX REPLACE "/$" "" console_pc_to_prefix "${console_pc_to_prefix}")
  set(console_pc_prefix "\${pcfiledir}/${console_pc_to_prefix}")
endif()
# The flags of a program's own compile and link, as console_add_program gives them to an
# optimised build; pkg-config hands them out as variables, not as the library's Cflags and Libs.
# C++20, optimised, with line tables; the hardening and the C++ runtime linked in from the
# lists that console_add_program applies (Hardening.cmake, StaticCxxRuntime.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/StaticCxxRuntime.cmake)
console_position_independent_flags(console_pc_pie_compile console_pc_pie_link)
console_hardening_flags(console_pc_hardening_compile console_pc_hardening_optimised
                        console_pc_hardening_link)
console_static_cxx_runtime_flags(console_pc_runtime_link)
set(console_pc_cxxflags -std=c++20 -O2 -g ${console_pc_pie_compile} ${console_pc_hardening_compile}
                        ${console_pc_hardening_optimised})
set(console_pc_ldflags ${console_pc_pie_link} ${console_pc_runtime_link}
                       ${console_pc_hardening_link})
list(JOIN console_pc_cxxflags " " console_pc_program_cxxflags)
list(JOIN console_pc_ldflags " " console_pc_program_ldflags)
set(console_pc_libs "-lconsoledialogue -lconsoledialogue-streams -lconsoledialogue-conversions -lconsoledialogue-os")
foreach(library IN LISTS CMAKE_DL_LIBS)
  string(APPEND console_pc_libs " -l${library}")
endforeach()
if(CONSOLE_SOFT_EXTENDED)
  set(console_pc_soft_extended 1)
else()
  set(console_pc_soft_extended 0)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/consoledialogue.pc.in
               ${PROJECT_BINARY_DIR}/sdk/consoledialogue.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/sdk/consoledialogue.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
