# Macro playback speed (see bench/playback_bench.cpp).
if(TARGET veldram_macros)
  add_executable(playback_bench ${CMAKE_CURRENT_LIST_DIR}/playback_bench.cpp)
  target_link_libraries(playback_bench PRIVATE veldram_macros benchmark::benchmark)
  if(TARGET veldram_window)
    target_compile_definitions(playback_bench PRIVATE VELDRAM_BENCH_WITH_WINDOWS)
  endif()
endif()
