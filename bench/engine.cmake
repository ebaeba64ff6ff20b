# DispatchKey throughput on a realistic key stream, with drawing off and allocations counted.
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE veldram_engine benchmark::benchmark)
