# Program Manager with many items: loading its groups, one command with its save, and bringing
# the desktop's menu in step.
if(TARGET veldram_progman)
  add_executable(progman_bench ${CMAKE_CURRENT_LIST_DIR}/progman_bench.cpp)
  target_link_libraries(progman_bench PRIVATE veldram_progman benchmark::benchmark)
endif()
