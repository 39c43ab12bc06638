# The software extended format beside the x87's long double, operation by operation.
add_executable(soft_extended_bench ${CMAKE_CURRENT_LIST_DIR}/soft_extended_bench.cpp)
target_link_libraries(soft_extended_bench PRIVATE console_soft_extended benchmark::benchmark)
