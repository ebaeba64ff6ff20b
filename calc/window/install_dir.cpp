/*
 * Looks the installation directory up in WIN.INI and hands it over only when it fits with its
 * terminator.
 */
#include "calc/window/install_dir.h"

#include "platform/kernel/profile.h"

#include <cstring>

bool ReadInstallDir(char (&dir)[INSTALL_DIR_SIZE])
{
    char value[256] = {};
    GetProfileString("VELDRAM", "Dir", DEFAULT_INSTALL_DIR, value, sizeof value);
    if (std::strlen(value) >= sizeof dir)
        return false;
    std::strcpy(dir, value);
    return true;
}
