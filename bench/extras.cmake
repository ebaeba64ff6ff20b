# Reading the conversions file: the list and the lookup, on the shipped file and on a 10 MB one.
if(TARGET veldram_extras)
  add_executable(conversions_bench ${CMAKE_CURRENT_LIST_DIR}/conversions_bench.cpp)
  target_link_libraries(conversions_bench PRIVATE veldram_extras benchmark::benchmark)
  target_compile_definitions(conversions_bench PRIVATE VELDRAM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# Opening the Conversions dialog offscreen on a 100,000-line file: the list box's sorted fill.
if(TARGET veldram_extras AND TARGET veldram_resources)
  add_executable(conversions_dialog_bench ${CMAKE_CURRENT_LIST_DIR}/conversions_dialog_bench.cpp)
  target_link_libraries(conversions_dialog_bench PRIVATE veldram_extras
                        "$<LINK_LIBRARY:WHOLE_ARCHIVE,veldram_resources>" benchmark::benchmark)
endif()
