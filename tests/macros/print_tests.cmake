# The printed listing's suites (print_*_test.cpp): the real platform with its dialogs and
# message boxes offscreen, the macro library's window part and the dialog templates. Included
# by this folder's CMakeLists; a no-op without the window library.
if(VELDRAM_GUI AND TARGET veldram_window)
  file(GLOB print_suites CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/print_*_test.cpp)
  foreach(src ${print_suites})
    get_filename_component(name ${src} NAME_WE)
    add_executable(macros_${name} ${src})
    target_link_libraries(macros_${name} PRIVATE veldram_macros "$<LINK_LIBRARY:WHOLE_ARCHIVE,veldram_resources>"
                          GTest::gtest GTest::gtest_main)
    # One variable per property: a two-element ENVIRONMENT list does not survive discovery.
    gtest_discover_tests(macros_${name}
      PROPERTIES ENVIRONMENT "VELDRAM_PREFIX=${CMAKE_CURRENT_BINARY_DIR}/macros_${name}.prefix"
                 ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endif()
