# Lays out the distribution disks: DISK1 with the installer, the setup file, the calculator's
# program, its printer drivers (loaded from beside the program), icon and read-me and the
# installer's installed copy (all of them installed); DISK2 with the help and conversions
# files. Files keep their dates (the installer gives the copies the dates of the disk's
# files). The setup file gets each file's size in place of its @NAME@ mark, and the sum as
# @TOTAL@.
#
# cmake -DDIST=<dir> -DINSTALLER=<install> -DCALCULATOR=<veldram> -DPRINTERS=<PRINTERS.DRV> -DFILES=<dir> -DINF=<appsetup.inf> -P make_disks.cmake
set(disk1 ${DIST}/DISK1)
set(disk2 ${DIST}/DISK2)
file(REMOVE_RECURSE ${disk1} ${disk2})
file(MAKE_DIRECTORY ${disk1} ${disk2})

file(COPY ${INSTALLER} DESTINATION ${disk1})
get_filename_component(installerName ${INSTALLER} NAME)
file(RENAME ${disk1}/${installerName} ${disk1}/install)
# The installer is installed too, as UNINSTAL.EXE, for the group's "Remove Veldram" item
# (it runs "UNINSTAL.EXE --uninstall"); the name's .EXE gives the copy its execute bits.
file(COPY_FILE ${disk1}/install ${disk1}/UNINSTAL.EXE)
file(COPY ${CALCULATOR} DESTINATION ${disk1})
get_filename_component(calculatorName ${CALCULATOR} NAME)
file(RENAME ${disk1}/${calculatorName} ${disk1}/VELDRAM.EXE)
file(COPY ${PRINTERS} ${FILES}/README.TXT ${FILES}/VELDRAM.ICO DESTINATION ${disk1})
foreach(name REGISTER.HLP VELDRAM.HLP VELDRAM.CNV)
  file(COPY ${FILES}/${name} DESTINATION ${disk2})
endforeach()

file(READ ${INF} text)
set(total 0)
foreach(entry DISK1/VELDRAM.EXE DISK1/PRINTERS.DRV DISK1/VELDRAM.ICO DISK1/README.TXT DISK1/UNINSTAL.EXE DISK2/REGISTER.HLP DISK2/VELDRAM.HLP DISK2/VELDRAM.CNV)
  file(SIZE ${DIST}/${entry} size)
  get_filename_component(name ${entry} NAME)
  string(REPLACE "@${name}@" "${size}" text "${text}")
  math(EXPR total "${total} + ${size}")
endforeach()
# The setup file is installed too (the uninstaller checks the install log against it), so its
# own size is in it: the size written changes the size, until it no longer does.
set(own 0)
foreach(round RANGE 3)
  string(REPLACE "@APPSETUP.INF@" "${own}" sized "${text}")
  math(EXPR sum "${total} + ${own}")
  string(REPLACE "@TOTAL@" "${sum}" sized "${sized}")
  string(LENGTH "${sized}" own)
endforeach()
file(WRITE ${disk1}/appsetup.inf "${sized}")
