# Boost for a cross build. The exact-model tests use Boost.Multiprecision, which is header-only:
# the host's headers serve the target too. Only the boost folder is put on the include path,
# through a link in the build folder, never the folder that holds it (/usr/include), whose C
# library headers are the host's and not the target's. Sets Boost_FOUND and Boost::headers as
# find_package(Boost) does.
set(CONSOLE_BOOST_INCLUDE_DIR /usr/include
    CACHE PATH "The folder that holds the Boost headers' boost folder (Debian's libboost-dev)")
set(Boost_FOUND FALSE)
set(boost_version_header ${CONSOLE_BOOST_INCLUDE_DIR}/boost/version.hpp)
if(EXISTS ${boost_version_header})
  file(STRINGS ${boost_version_header} boost_version_line REGEX "^#define BOOST_VERSION [0-9]+")
  string(REGEX REPLACE "^#define BOOST_VERSION ([0-9]+).*" "\\1" boost_version
                       "${boost_version_line}")
  if(boost_version GREATER_EQUAL 107400)
    set(boost_link_dir ${PROJECT_BINARY_DIR}/boost-headers)
    file(MAKE_DIRECTORY ${boost_link_dir})
    file(CREATE_LINK ${CONSOLE_BOOST_INCLUDE_DIR}/boost ${boost_link_dir}/boost SYMBOLIC)
    if(NOT TARGET Boost::headers)
      # Imported: its headers are system headers, outside this project's warnings.
      add_library(Boost::headers INTERFACE IMPORTED)
      set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                      ${boost_link_dir})
    endif()
    set(Boost_FOUND TRUE)
  endif()
endif()
