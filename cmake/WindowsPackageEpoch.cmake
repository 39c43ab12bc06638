# Run by cpack before it makes the Windows zips (CPACK_PROJECT_CONFIG_FILE): CPack's archives give
# every entry the time SOURCE_DATE_EPOCH of the environment, which is set here as the Debian
# packages have it (SourceDateEpoch.cmake), so that one commit gives the same zip bytes in any
# folder and at any time.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
set(ENV{SOURCE_DATE_EPOCH} ${console_epoch})
