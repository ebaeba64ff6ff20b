# The installed tree, under CMAKE_INSTALL_PREFIX in the GNU layout (GNUInstallDirs):
#
#   bin/veldram, bin/progman, bin/winhelp   the programs, side by side: each finds progman and
#                                            winhelp beside its own executable, then on PATH
#   libexec/veldram/DISK1, DISK2            the distribution disks; `install` lives on DISK1 and
#                                            is never put on PATH under that name
#   share/doc/veldram/                      the read-me and the licence
#
# One section per kind of file. A part that ships more files adds its rule to the section of
# its kind, or a section of its own (manual pages under CMAKE_INSTALL_MANDIR, loadable modules
# under CMAKE_INSTALL_LIBDIR/veldram); nothing here names a path of the build tree but the
# files it copies.

# ---- Programs ------------------------------------------------------------------------------
foreach(program veldram progman winhelp)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# ---- Distribution disks --------------------------------------------------------------------
# Whole disks, as the build lays them out: the installer reads its setup file and the second
# disk relative to the first.
if(TARGET distribution)
  install(DIRECTORY ${VELDRAM_DIST_DIR}/DISK1 ${VELDRAM_DIST_DIR}/DISK2
          DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/veldram USE_SOURCE_PERMISSIONS)
endif()

# ---- Documentation -------------------------------------------------------------------------
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/veldram)
