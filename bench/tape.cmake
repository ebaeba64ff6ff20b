# What the tape costs macro playback (see bench/tape_bench.cpp).
if(TARGET veldram_tape)
  add_executable(tape_bench ${CMAKE_CURRENT_LIST_DIR}/tape_bench.cpp)
  target_link_libraries(tape_bench PRIVATE veldram_tape benchmark::benchmark)
endif()
