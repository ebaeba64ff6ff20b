# The calculator's cold start and resident memory, measured on the real program under X.
find_package(X11)
if(TARGET veldram AND TARGET X11::X11)
  add_executable(bench_window_start ${CMAKE_CURRENT_LIST_DIR}/window_start.cpp)
  target_link_libraries(bench_window_start PRIVATE benchmark::benchmark X11::X11)
  target_compile_definitions(bench_window_start PRIVATE VELDRAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             VELDRAM_BINARY_DIR="${PROJECT_BINARY_DIR}" VELDRAM_EXE="$<TARGET_FILE:veldram>")
  add_dependencies(bench_window_start veldram veldram_files)
endif()
