# The platform's message queue: the empty look the macro player makes between steps, and a
# post-and-dispatch round trip.
add_executable(platform_bench ${CMAKE_CURRENT_LIST_DIR}/platform_bench.cpp)
target_link_libraries(platform_bench PRIVATE veldram_platform benchmark::benchmark)

# The help viewer opening a help file of the largest size it reads whose one paragraph has
# no blank to wrap at.
if(TARGET veldram_winhelp_viewer)
  add_executable(help_viewer_bench ${CMAKE_CURRENT_LIST_DIR}/help_viewer_bench.cpp)
  target_link_libraries(help_viewer_bench PRIVATE veldram_winhelp_viewer benchmark::benchmark)
endif()
