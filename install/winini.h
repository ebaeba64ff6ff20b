// The settings the installer leaves behind: the WIN.INI entries listed in the setup file's
// [win.ini.sections], and Program Manager's window placement in progman.ini.
#pragma once

// The WIN.INI section whose key "Dir" names the installation directory (the calculator reads
// it there).
inline constexpr const char* kInstalledSection = "VELDRAM";

// The setup file's section that lists the WIN.INI sections to write.
inline constexpr const char* kWinIniSections = "win.ini.sections";

// For each line of [win.ini.sections]: "MAIN.SECTION" writes key "Dir" = DestDir into the
// WIN.INI section of field 2 (also when the copy went on without some file: the calculator
// finds what there is); any other field 1 names a setup section whose key=value lines
// are written there (a value between double quotes loses them; lines without "=" or with an
// empty key are skipped).
void WriteWinIniSections();

// The placement text for a screen of width x height pixels: a tenth of the screen from the
// left, top and right edges and a fifth from the bottom, then the show state 1
// ("64 48 576 384 1" on 640 x 480). text must hold 64 bytes.
void FormatProgmanWindow(int width, int height, char* text, int size);

// Writes that text for the shell's screen size into progman.ini, [Settings] Window.
void WriteProgmanWindowSetting();
