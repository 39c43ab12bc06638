# Sets console_epoch to the time, in seconds, that the packages give every file: the
# environment's SOURCE_DATE_EPOCH if set, else the time of the source tree's last commit, else
# the date of the latest entry of the changelog. Included by the scripts that cpack runs
# (DebianPackageFinish.cmake, WindowsPackageFinish.cmake), with these variables from
# CPackConfig.cmake: CPACK_CONSOLE_SOURCE_DIR, CPACK_CONSOLE_CHANGELOG.

set(console_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(console_epoch STREQUAL "")
  find_program(console_git git)
  if(console_git)
    execute_process(
      COMMAND ${console_git} -C ${CPACK_CONSOLE_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE console_epoch
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET
      RESULT_VARIABLE console_git_result)
    if(NOT console_git_result EQUAL 0)
      set(console_epoch "")
    endif()
  endif()
endif()
if(console_epoch STREQUAL "")
  # The trailer line of the first entry: " -- NAME <ADDRESS>  DATE".
  file(STRINGS ${CPACK_CONSOLE_CHANGELOG} console_trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" console_changelog_date "${console_trailer}")
  execute_process(
    COMMAND date -u -d "${console_changelog_date}" +%s
    OUTPUT_VARIABLE console_epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE console_date_result)
  if(NOT console_date_result EQUAL 0)
    message(FATAL_ERROR "no SOURCE_DATE_EPOCH: not a git checkout, and the changelog date "
                        "'${console_changelog_date}' cannot be read")
  endif()
endif()
if(NOT console_epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${console_epoch}' is not a number of seconds")
endif()
