# The installer's copy engine against cp -r on a 200 MB tree.
add_executable(copy_bench ${CMAKE_CURRENT_LIST_DIR}/copy_bench.cpp)
target_link_libraries(copy_bench PRIVATE veldram_install benchmark::benchmark)
