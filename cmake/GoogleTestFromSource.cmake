# GoogleTest for a cross build, built from the sources of Debian's googletest package: there is
# no GoogleTest library for the target to find. Provides GTest::gtest and GTest::gtest_main as
# find_package(GTest) does for the host.
set(CONSOLE_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "The GoogleTest sources (Debian's googletest package)")
if(NOT EXISTS ${CONSOLE_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${CONSOLE_GOOGLETEST_SOURCE_DIR}: "
                      "install Debian's googletest package")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${CONSOLE_GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
