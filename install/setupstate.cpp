// ===== The installer's directories =====
#include "install/setupstate.h"

char DestDir[kDirSize];
char SourceDir[kDirSize];
