// Tests of the extras run in a prefix of their own: CTest gives each program one in
// VELDRAM_PREFIX, and a program started by hand gets a fresh temporary one, so no test ever
// touches the user's real prefix.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/kernel/dos.h"

inline void UsePrivatePrefix() {
    if (!std::getenv("VELDRAM_PREFIX")) {
        std::string dir = "/tmp/veldram-extras-test-XXXXXX";
        if (mkdtemp(dir.data())) setenv("VELDRAM_PREFIX", dir.c_str(), 1);
    }
    DosResetNamespace();
}
