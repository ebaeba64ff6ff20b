# The calculator's cold start and resident memory, measured on the real program under X.
find_package(X11)
if(TARGET veldram AND TARGET X11::X11)
  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(startup_bench PRIVATE benchmark::benchmark X11::X11)
  target_compile_definitions(startup_bench PRIVATE VELDRAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             VELDRAM_BINARY_DIR="${PROJECT_BINARY_DIR}" VELDRAM_EXE="$<TARGET_FILE:veldram>")
  add_dependencies(startup_bench veldram veldram_files)
  # The yardstick: a plain Qt program with a window like the calculator's. It is the one
  # program outside the platform that uses Qt, because Qt alone is what it measures.
  add_executable(startup_baseline ${CMAKE_CURRENT_LIST_DIR}/startup_baseline.cpp)
  target_link_libraries(startup_baseline PRIVATE Qt6::Widgets)
  target_compile_definitions(startup_bench PRIVATE BASELINE_EXE="$<TARGET_FILE:startup_baseline>")
  add_dependencies(startup_bench startup_baseline)
endif()

# Macro playback in the real window against the player alone, on the real program under X.
if(TARGET veldram)
  add_executable(playback_window_bench ${CMAKE_CURRENT_LIST_DIR}/playback_window_bench.cpp)
  target_link_libraries(playback_window_bench PRIVATE veldram_macros benchmark::benchmark)
  target_compile_definitions(playback_window_bench PRIVATE VELDRAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             VELDRAM_BINARY_DIR="${PROJECT_BINARY_DIR}" VELDRAM_EXE="$<TARGET_FILE:veldram>")
  add_dependencies(playback_window_bench veldram veldram_files)
endif()
