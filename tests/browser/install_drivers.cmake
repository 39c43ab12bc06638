# Installs the browser tests' drivers (playwright-core, puppeteer-core) with npm ci from the web
# page's package-lock.json, development packages included, into a folder of their own: the site
# itself is built with its runtime packages only. Run once, as the fixture of the browser tests;
# a second run with the same lockfile finds them installed.
#
#   cmake -DNPM=<npm> -DPACKAGE_DIR=<web/ of the source> -DDESTINATION=<folder> -P install_drivers.cmake
foreach(variable NPM PACKAGE_DIR DESTINATION)
  if(NOT ${variable})
    message(FATAL_ERROR "install_drivers.cmake: -D${variable}= is missing")
  endif()
endforeach()

set(stamp ${DESTINATION}/installed-from.package-lock.json)
file(MAKE_DIRECTORY ${DESTINATION})
if(EXISTS ${stamp} AND EXISTS ${DESTINATION}/node_modules/.package-lock.json)
  file(SHA256 ${stamp} installed)
  file(SHA256 ${PACKAGE_DIR}/package-lock.json wanted)
  if(installed STREQUAL wanted)
    message(STATUS "The browser drivers are installed in ${DESTINATION}")
    return()
  endif()
endif()
file(COPY ${PACKAGE_DIR}/package.json ${PACKAGE_DIR}/package-lock.json DESTINATION ${DESTINATION})
execute_process(
  COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
  WORKING_DIRECTORY ${DESTINATION}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ci of the browser drivers failed: ${result}")
endif()
file(COPY_FILE ${PACKAGE_DIR}/package-lock.json ${stamp})
message(STATUS "The browser drivers are installed in ${DESTINATION}")
