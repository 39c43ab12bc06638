# Run by cpack after it has installed the Windows zips' files into its staging folder and before
# it packs them (CPACK_PRE_BUILD_SCRIPTS), so that one commit gives the same zip bytes in any
# folder, at any time and under any umask:
#
#   - every folder of the staging tree gets mode 0755 (an install makes folders under the umask;
#     the files have their modes from the install rules);
#   - CPack's archives give every entry the time SOURCE_DATE_EPOCH of the environment, which is
#     set here as the Debian packages have it (SourceDateEpoch.cmake);
#   - a zip holds that time as a local time: it is taken in UTC, whatever the build's time zone.
#
# Variables from CPackConfig.cmake: CPACK_TOPLEVEL_DIRECTORY, CPACK_CONSOLE_SOURCE_DIR,
# CPACK_CONSOLE_CHANGELOG.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
set(ENV{SOURCE_DATE_EPOCH} ${console_epoch})
set(ENV{TZ} UTC)

file(GLOB_RECURSE console_entries LIST_DIRECTORIES true ${CPACK_TOPLEVEL_DIRECTORY}/*)
foreach(entry IN LISTS console_entries)
  if(IS_DIRECTORY ${entry} AND NOT IS_SYMLINK ${entry})
    file(CHMOD ${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
