# Reading the conversions file: the list and the lookup, on the shipped file and on a 10 MB one.
if(TARGET veldram_extras)
  add_executable(bench_extras_conversions ${CMAKE_CURRENT_LIST_DIR}/extras_conversions.cpp)
  target_link_libraries(bench_extras_conversions PRIVATE veldram_extras benchmark::benchmark)
  target_compile_definitions(bench_extras_conversions PRIVATE VELDRAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
