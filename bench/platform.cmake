# The platform's message queue: the empty look the macro player makes between steps, and a
# post-and-dispatch round trip.
add_executable(platform_bench ${CMAKE_CURRENT_LIST_DIR}/platform_bench.cpp)
target_link_libraries(platform_bench PRIVATE veldram_platform benchmark::benchmark)
