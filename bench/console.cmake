# The command-line front end (veldram --batch, --eval) against Debian's qalc, as processes.
if(TARGET veldram)
  add_executable(console_bench ${CMAKE_CURRENT_LIST_DIR}/console_bench.cpp)
  target_link_libraries(console_bench PRIVATE benchmark::benchmark)
  target_compile_definitions(console_bench PRIVATE VELDRAM_EXE="$<TARGET_FILE:veldram>")
  add_dependencies(console_bench veldram)
endif()
