# Small helpers shared by the folders' CMakeLists.

# Adds a folder of the tree when it has a CMakeLists.txt, so that the tree builds while
# subsystems are still arriving.
macro(veldram_add_folder dir)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_BINARY_DIR}/${dir})
  endif()
endmacro()

# The distribution disks DISK1, DISK2, ... that the build lays out (install/CMakeLists.txt).
set(VELDRAM_DIST_DIR ${PROJECT_BINARY_DIR}/dist)

# veldram_program(target): one of the programs a person runs (veldram, progman, winhelp). Each
# looks for the stand-in programs beside its own executable, so the build tree keeps them side
# by side in <build>/bin, as an installed tree keeps them in bin/ (cmake/Install.cmake).
function(veldram_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
endfunction()

# veldram_test(name SOURCES ... LIBS ... [GUI]): a GoogleTest program registered with CTest.
# GUI tests run with Qt's offscreen platform and a private prefix of their own.
function(veldram_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  # Every test gets private XDG directories beside its prefix (see tests/private_xdg.cpp).
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/private_xdg.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # One ENVIRONMENT value each: a list here would be split into separate properties.
  # A hung test (a modal loop nobody ends) fails in two minutes instead of holding CI.
  set(props TIMEOUT 120 ENVIRONMENT "VELDRAM_PREFIX=${CMAKE_CURRENT_BINARY_DIR}/${name}.prefix")
  if(T_GUI)
    list(APPEND props ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen")
  endif()
  gtest_discover_tests(${name} PROPERTIES ${props} DISCOVERY_TIMEOUT 60)
endfunction()

# veldram_fuzzer(name SOURCES ... [LIBS ...] [SECONDS n] [CORPUS dir]): a libFuzzer target, run
# briefly by CTest. Sources are compiled for coverage; LIBS are linked as they are.
function(veldram_fuzzer name)
  if(NOT VELDRAM_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  set(seeds "")
  if(F_CORPUS)
    set(seeds ${F_CORPUS})
  endif()
  file(MAKE_DIRECTORY ${work})
  add_test(NAME ${name}
           COMMAND $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -rss_limit_mb=2048 ${work} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
