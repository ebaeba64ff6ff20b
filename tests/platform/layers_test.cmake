# The include rule's check on small trees, one case each: the files of the case are written
# into a fresh tree, the check runs over it, and it must stop exactly on the cases that break
# the rule, naming the file. Run by CTest as `cmake -DCHECK=... -DWORK=... -P` this file.

# name | file written | its include | whether the check must stop
set(cases
  "kernel_upward|platform/kernel/a.cpp|platform/user/winuser.h|stop"
  "kernel_qt|platform/kernel/a.cpp|<QString>|stop"
  "public_header_qt|platform/user/a.h|<QWidget>|stop"
  "program_qt|calc/engine/a.cpp|<QString>|stop"
  "program_qt_edge|install/a.cpp|platform/user/qt/window_records.h|stop"
  "program_private|calc/a.cpp|platform/kernel/private/file_services.h|stop"
  "other_private|platform/user/a.cpp|platform/kernel/private/file_services.h|stop"
  "side_by_side|platform/dde/a.cpp|platform/print/printer.h|stop"
  "umbrella_inside|platform/user/a.cpp|platform/windows.h|stop"
  "gdi_upward|platform/gdi/a.cpp|platform/user/qt/window_records.h|stop"
  "downward_public|platform/user/a.cpp|platform/kernel/dos.h|pass"
  "downward_qt_edge|platform/dde/a.cpp|platform/user/qt/window_records.h|pass"
  "own_private|platform/user/a.cpp|platform/user/private/controls.h|pass"
  "qt_in_source|platform/user/a.cpp|<QWidget>|pass"
  "qt_in_edge|platform/gdi/qt/a.h|<QFont>|pass"
  "program_public|calc/a.cpp|platform/dde/dde.h|pass"
  "program_umbrella|install/a.cpp|platform/windows.h|pass"
  "programs_qt_edge|platform/programs/progman/a.cpp|platform/user/qt/window_records.h|pass")

set(failures "")
foreach(entry ${cases})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 include)
  list(GET fields 3 expected)
  set(tree ${WORK}/${name})
  file(REMOVE_RECURSE ${tree})
  if(include MATCHES "^<")
    file(WRITE ${tree}/${file} "#include ${include}\n")
  else()
    file(WRITE ${tree}/${file} "#include \"${include}\"\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -DSTAMP=${tree}/stamp -P ${CHECK}
                  RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
  if(expected STREQUAL "stop" AND (result EQUAL 0 OR NOT said MATCHES "${file}"))
    list(APPEND failures "${name}: ${file} including ${include} was let through")
  elseif(expected STREQUAL "pass" AND NOT result EQUAL 0)
    list(APPEND failures "${name}: ${file} including ${include} was stopped: ${said}")
  endif()
endforeach()
list(LENGTH cases total)
list(LENGTH failures failed)
math(EXPR passed "${total} - ${failed}")
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${passed} passed, ${failed} failed\n  ${text}")
endif()
message("${passed} passed, ${failed} failed")
