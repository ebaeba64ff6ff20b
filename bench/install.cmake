# The installer's copy engine against cp -r on a 200 MB tree.
add_executable(copy_bench ${CMAKE_CURRENT_LIST_DIR}/copy_bench.cpp)
target_link_libraries(copy_bench PRIVATE veldram_install benchmark::benchmark)

# The uninstall on the longest log it accepts, and the refusal of a longer one.
add_executable(uninstall_bench ${CMAKE_CURRENT_LIST_DIR}/uninstall_bench.cpp)
target_link_libraries(uninstall_bench PRIVATE veldram_install benchmark::benchmark)
