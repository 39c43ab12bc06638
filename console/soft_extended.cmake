# The x87 extended format in software, for targets without an x87. It stands alone: it links
# nothing else of the console library, and the library does not depend on it.
add_library(console_soft_extended STATIC ${CMAKE_CURRENT_LIST_DIR}/soft_extended.cpp)
target_include_directories(console_soft_extended PUBLIC ${PROJECT_SOURCE_DIR})
