# The include rule of the platform's subsystems, checked at every build.
#
# A subsystem (platform/<name>) has three kinds of header: public ones at the top of its folder
# (for the programs), its Qt edge in qt/ (for the rest of the platform) and its private part in
# private/ (for itself alone). It includes the public and Qt-edge headers of its own and of the
# subsystems below it, and its own private ones; programs include public headers only.
# Nothing includes upward; dde and print stand side by side and include neither other. The
# kernel, the public headers and everything outside platform/ include no Qt. Tests and
# benchmarks may include anything.
#
# Included by the top-level CMakeLists, it defines veldram_check_layers(); run with -P, it is
# the check itself: every violation is listed with its file, and the build stops.

set(VELDRAM_LAYERS kernel=0 gdi=1 user=2 dde=3 print=3 main=4 programs=5)

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(entry ${VELDRAM_LAYERS})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 rank)
    set(rank_${name} ${rank})
  endforeach()

  # The subsystem a repository path belongs to: a platform subsystem, "umbrella" for
  # platform/windows.h and windowsx.h, or "program" outside platform/.
  function(subsystem_of path out)
    if(path MATCHES "^platform/([a-z]+)/")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    elseif(path MATCHES "^platform/")
      set(${out} umbrella PARENT_SCOPE)
    else()
      set(${out} program PARENT_SCOPE)
    endif()
  endfunction()

  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/platform/*.h ${ROOT}/platform/*.cpp ${ROOT}/calc/*.h
       ${ROOT}/calc/*.cpp ${ROOT}/install/*.h ${ROOT}/install/*.cpp)
  set(problems "")
  foreach(file ${files})
    subsystem_of(${file} from)
    set(public_header FALSE)
    if(file MATCHES "^platform/[a-z]+/[^/]+\\.h$" AND NOT file MATCHES "^platform/programs/")
      set(public_header TRUE)
    endif()
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)[>/]")
        if(from STREQUAL "kernel" OR from STREQUAL "program" OR public_header)
          list(APPEND problems "${file}: includes Qt (<${CMAKE_MATCH_1}>), which only the platform's sources and Qt-edge headers may")
        endif()
        continue()
      endif()
      if(NOT line MATCHES "#[ \t]*include[ \t]*\"(platform/[^\"]+)\"")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      subsystem_of(${target} to)
      if(to STREQUAL "umbrella")
        if(NOT from STREQUAL "program" AND NOT from STREQUAL "programs" AND NOT from STREQUAL "umbrella")
          list(APPEND problems "${file}: includes ${target}, the programs' header; a subsystem names what it uses")
        endif()
        continue()
      endif()
      if(target MATCHES "^platform/[a-z]+/private/" AND NOT from STREQUAL to)
        list(APPEND problems "${file}: includes ${target}, which is private to ${to}")
        continue()
      endif()
      if(from STREQUAL "program")
        if(target MATCHES "/qt/")
          list(APPEND problems "${file}: includes ${target}, which is the platform's own")
        endif()
        continue()
      endif()
      if(from STREQUAL "umbrella" OR from STREQUAL to)
        continue()
      endif()
      if(NOT DEFINED rank_${to} OR NOT DEFINED rank_${from} OR NOT rank_${to} LESS rank_${from})
        list(APPEND problems "${file}: includes ${target}: ${from} may use only the subsystems below it")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The platform's include rule (docs/architecture.md) is broken:\n  ${text}")
  endif()
  file(TOUCH ${STAMP})
  return()
endif()

# A target that checks the rule when any checked file changed; every library and program of
# platform/, calc/ and install/ waits for it, so a violation stops the build before they compile.
function(veldram_check_layers)
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp
       ${PROJECT_SOURCE_DIR}/calc/*.h ${PROJECT_SOURCE_DIR}/calc/*.cpp ${PROJECT_SOURCE_DIR}/install/*.h
       ${PROJECT_SOURCE_DIR}/install/*.cpp)
  set(stamp ${PROJECT_BINARY_DIR}/platform_layers.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp}
                             -P ${PROJECT_SOURCE_DIR}/cmake/PlatformLayers.cmake
                     DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/PlatformLayers.cmake
                     COMMENT "Checking the platform's include rule" VERBATIM)
  add_custom_target(veldram_layers DEPENDS ${stamp})
  veldram_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source ${target} SOURCE_DIR)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${source})
    if((type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE") AND where MATCHES "^(platform|calc|install)")
      add_dependencies(${target} veldram_layers)
    endif()
  endforeach()
endfunction()

# The targets defined in a source folder and the folders below it.
function(veldram_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    veldram_targets_below(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
